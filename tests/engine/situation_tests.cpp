#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../support/memory_host.h"
#include "sdyav/situation.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kFull = R"({"format": "sdyav-situation", "version": 1,
  "inputs": {"substance": "Хлор", "stability": "Изотермия", "wind_speed": 3,
             "storage": "Обвалованное", "terrain": "Закрытая",
             "distance": 2500, "quantity": 10000},
  "report": {"organisation": "ГУ МЧС", "object": "Склад № 2", "place": "Ж/д станция",
             "accident": "2024-02-29T23:59", "horizon_hours": 12,
             "made_by_name": "Иванов И. И.", "made_by_position": "инженер",
             "approved_by": "Петров П. П."},
  "map": {"image": "plan.png", "scale": {"from": [10, 20], "to": [110, 20], "metres": 1000},
          "north": {"from": [50, 90], "to": [50, 10]}},
  "source": [60, 40],
  "wind_from": 270,
  "main_object": "Завод «Восток»",
  "objects": [{"name": "Школа № 3", "at": [80.5, 45]},
              {"name": "Посёлок Лесной", "distance": 2500, "azimuth": 100}]})";

// As files were before they kept the inputs and the report: the facility's
// substance, storage and quantity alone.
const char* const kOlder = R"({"format": "sdyav-situation", "version": 1,
  "source": [0, 0], "wind_from": 90,
  "facility": {"substance": "Фосген", "storage": "Обвалованное", "quantity": 500}})";

TEST(Situation, ReadsEveryKeyOfTheFormat) {
  const Situation s = ReadSituation(kFull);
  EXPECT_EQ(s.Inputs.Choices,
            (std::array<std::optional<int>, kChoiceCount>{1, 1, 2, 1, 1}));
  EXPECT_EQ(s.Inputs.Distance, "2500");
  EXPECT_EQ(s.Inputs.Quantity, "10000");
  ASSERT_TRUE(s.Details);
  EXPECT_EQ(s.Details->Organisation, "ГУ МЧС");
  EXPECT_EQ(s.Details->Facility, "Склад № 2");
  EXPECT_EQ(s.Details->Place, "Ж/д станция");
  EXPECT_EQ(s.Details->AccidentTime, (ReportTime{2024, 2, 29, 23, 59}));
  EXPECT_EQ(s.Details->HorizonHours, 12);
  EXPECT_EQ(s.Details->MadeByName, "Иванов И. И.");
  EXPECT_EQ(s.Details->MadeByPosition, "инженер");
  EXPECT_EQ(s.Details->ApprovedBy, "Петров П. П.");
  ASSERT_TRUE(s.Map);
  EXPECT_EQ(s.Map->Image, "plan.png");
  EXPECT_EQ(s.Map->Scale, (PixelLine{{10, 20}, {110, 20}}));
  EXPECT_EQ(s.Map->Metres, 1000);
  ASSERT_TRUE(s.Map->North);
  EXPECT_EQ(s.Map->North->To, (PixelPoint{50, 10}));
  EXPECT_EQ(s.Source, (PixelPoint{60, 40}));
  EXPECT_EQ(s.WindFrom, 270);
  EXPECT_EQ(s.MainObject, "Завод «Восток»");
  ASSERT_EQ(s.Objects.size(), 2U);
  EXPECT_EQ(s.Objects[0].Name, "Школа № 3");
  EXPECT_EQ(s.Objects[0].At, (PixelPoint{80.5, 45}));
  EXPECT_FALSE(s.Objects[1].At);
  EXPECT_EQ(s.Objects[1].Distance, 2500);
  EXPECT_EQ(s.Objects[1].Azimuth, 100);
}

// An older file gives the three inputs it has and nothing more: the others
// and the report's details stay as the front end has them. Where a file
// has both, the inputs have the last word.
TEST(Situation, OlderFilesGiveTheFacilityAlone) {
  const Situation s = ReadSituation(kOlder);
  EXPECT_EQ(s.Inputs.Choices,
            (std::array<std::optional<int>, kChoiceCount>{
                2, std::nullopt, std::nullopt, 1, std::nullopt}));
  EXPECT_EQ(s.Inputs.Quantity, "500");
  EXPECT_FALSE(s.Inputs.Distance);
  EXPECT_FALSE(s.Details);
  EXPECT_EQ(s.MainObject, kMainObjectName);
  std::string both = kOlder;
  both.insert(both.rfind('}'),
              R"(, "inputs": {"substance": "Аммиак", "distance": null})");
  const Situation b = ReadSituation(both);
  EXPECT_EQ(b.Inputs.Choices[0], 0);
  EXPECT_EQ(b.Inputs.Choices[3], 1);
  EXPECT_EQ(b.Inputs.Quantity, "500");
  EXPECT_EQ(b.Inputs.Distance, "");  // an empty field
  // Written again, it is a file of today's keys.
  const std::string text = WriteSituation(s);
  EXPECT_THAT(text, Not(HasSubstr("facility")));
  EXPECT_EQ(ReadSituation(text), s);
}

TEST(Situation, LeavesOutWhatMayBeLeftOut) {
  const Situation s = ReadSituation(
      R"({"format": "sdyav-situation", "version": 1, "source": [0, 0],
          "wind_from": 0})");
  EXPECT_FALSE(s.Map);
  EXPECT_TRUE(s.Objects.empty());
  EXPECT_EQ(s.Inputs, SituationInputs{});
  EXPECT_FALSE(s.Details);
  // And a byte-order mark, as Notepad writes one.
  EXPECT_EQ(ReadSituation("\xEF\xBB\xBF" + WriteSituation(s)), s);
}

TEST(Situation, RoundTripKeepsEveryValue) {
  Situation s = ReadSituation(kFull);
  s.Objects.push_back(
      {"Дорога \"М-5\"\n", PixelPoint{0.1, 1e-7}, 0, 0, std::nullopt});
  s.Objects.push_back(
      {"Ферма", std::nullopt, 0.30000000000000004, 359.99, std::nullopt});
  s.Map->Image = "data:image/png;base64,iVBORw0KGgo=";
  const std::string text = WriteSituation(s);
  EXPECT_EQ(ReadSituation(text), s);
  EXPECT_EQ(WriteSituation(ReadSituation(text)), text);
  EXPECT_THAT(text, HasSubstr("\"wind_from\": 270"));
  EXPECT_THAT(text, HasSubstr("\"Школа № 3\""));
  EXPECT_THAT(text, HasSubstr("\"wind_speed\": 3"));
  EXPECT_THAT(text, HasSubstr("\"accident\": \"2024-02-29T23:59\""));
  s.Map.reset();
  s.Objects.resize(1);
  s.Objects[0].At.reset();
  // An empty field, the accident's time unknown, the default name.
  s.Inputs.Distance = "";
  s.Details->AccidentTime.reset();
  s.MainObject = kMainObjectName;
  const std::string again = WriteSituation(s);
  EXPECT_THAT(again, HasSubstr("\"distance\": null"));
  EXPECT_THAT(again, HasSubstr("\"accident\": null"));
  EXPECT_EQ(ReadSituation(again), s);
}

// The inputs as the host shows them: its positions and its fields' texts.
TEST(Situation, InputsAsTheHostShowsThem) {
  testing::MemoryHost host;
  host.positions = {3, 2, 5, 1, 0};
  host.distance = "";
  host.quantity = "00500";
  const SituationInputs in = InputsOf(host);
  EXPECT_EQ(in.Choices,
            (std::array<std::optional<int>, kChoiceCount>{3, 2, 5, 1, 0}));
  EXPECT_EQ(in.Distance, "");
  EXPECT_EQ(in.Quantity, "00500");
  Situation s;
  s.Inputs = in;
  const std::string text = WriteSituation(s);
  EXPECT_THAT(text, HasSubstr(R"("substance": "Сернистый ангидрид")"));
  EXPECT_THAT(text, HasSubstr(R"("wind_speed": 6)"));
  EXPECT_THAT(text, HasSubstr(R"("distance": null)"));
  EXPECT_THAT(text, HasSubstr(R"("quantity": 500)"));
  // Two hundred letters are a name, however many bytes they take.
  std::string name;
  for (int i = 0; i < 200; ++i) {
    name += "Ж";
  }
  s.Inputs.Quantity = "500";
  s.Details = ReportDetails{};
  s.Details->MadeByName = name;
  EXPECT_EQ(ReadSituation(WriteSituation(s)), s);
  // A selection field with nothing chosen gives nothing.
  host.positions[1] = -1;
  EXPECT_FALSE(InputsOf(host).Choices[1]);
}

struct Refusal {
  const char* what;
  std::string text;
  const char* message;  // a part of it: the key and the problem
};

std::string Replace(std::string text, const std::string& replace,
                    const std::string& by) {
  const std::size_t at = text.find(replace);
  EXPECT_NE(at, std::string::npos) << replace;
  text.replace(at, replace.size(), by);
  return text;
}

std::string With(const std::string& replace, const std::string& by) {
  return Replace(kFull, replace, by);
}

std::string Repeated(std::string_view text, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) {
    out += text;
  }
  return out;
}

// The file with so many typed objects, each named with 200 characters.
std::string ManyObjects(std::size_t count) {
  std::string objects;
  for (std::size_t i = 0; i < count; ++i) {
    objects += i == 0 ? "" : ", ";
    objects += R"({"name": ")" + Repeated("я", 200) +
               R"(", "distance": 1, "azimuth": 2})";
  }
  return R"({"format": "sdyav-situation", "version": 1, "source": [0, 0],
             "wind_from": 0, "objects": [)" +
         objects + "]}";
}

TEST(Situation, RefusesWhatIsNotValidNamingTheKeyAndTheProblem) {
  const Refusal refusals[] = {
      {"not JSON", "{\"format\": ", "файл обрывается"},
      {"a list", "[1, 2]", "нужен объект JSON, а не массив"},
      {"no format", With(R"("format": "sdyav-situation", )", ""),
       "«format»: ключа нет"},
      {"unknown format", With("sdyav-situation", "sdyav-lines"),
       "«format»: неизвестный формат «sdyav-lines»"},
      {"format a number", With(R"("sdyav-situation")", "1"),
       "«format»: нужна строка, а не число"},
      {"unknown version", With(R"("version": 1)", R"("version": 2)"),
       "«version»: версия 2 не поддерживается"},
      {"version as text", With(R"("version": 1)", R"("version": "1")"),
       "«version»: нужно число, а не строка"},
      {"NaN", With("270", "NaN"), "«wind_from»: NaN и бесконечность"},
      {"infinity", With("\"metres\": 1000", "\"metres\": -Infinity"),
       "«map.scale.metres»: NaN и бесконечность"},
      {"overflow", With("2500, \"azimuth", "1e400, \"azimuth"),
       "«objects[1].distance»: число вне допустимого диапазона"},
      {"wind as text", With("270", "\"З\""),
       "«wind_from»: нужно число, а не строка"},
      {"wind out of range", With("270", "360"),
       "«wind_from»: нужно целое число от 0 до 359, а не 360"},
      {"wind not whole", With("270", "270.5"), "«wind_from»: нужно целое"},
      {"no source", With(R"("source": [60, 40],)", ""), "«source»: ключа нет"},
      {"source of three", With("[60, 40]", "[60, 40, 1]"),
       "«source»: нужны две координаты"},
      {"source with text", With("[60, 40]", "[60, \"40\"]"),
       "«source[1]»: нужно число, а не строка"},
      {"scale of no length", With("[110, 20]", "[10, 20]"),
       "«map.scale»: точки «from» и «to» совпадают"},
      {"scale of no metres", With("\"metres\": 1000", "\"metres\": 0"),
       "«map.scale.metres»: нужно расстояние больше нуля"},
      {"no image", With(R"("image": "plan.png", )", ""),
       "«map.image»: ключа нет"},
      {"map as a list",
       Replace(With(R"(10]}},)", R"(10]}}],)"), R"("map": {)", R"("map": [{)"),
       "«map»: нужен объект, а не массив"},
      {"objects not a list",
       Replace(With(R"("objects": [)", R"("objects": {"a": [)"), "100}]}",
               "100}]}}"),
       "«objects»: нужен массив, а не объект"},
      {"object without name", With(R"("name": "Школа № 3", )", ""),
       "«objects[0].name»: ключа нет"},
      {"object of both kinds",
       With("[80.5, 45]", "[80.5, 45], \"distance\": 1"),
       "«objects[0]»: нужно одно из: «at», «coordinates» или «distance» и "
       "«azimuth»"},
      {"object without azimuth", With(", \"azimuth\": 100", ""),
       "«objects[1].azimuth»: ключа нет"},
      {"azimuth of 360", With("\"azimuth\": 100", "\"azimuth\": 360"),
       "«objects[1].azimuth»: нужен азимут от 0 до 360"},
      {"negative distance", With("2500, \"azimuth", "-1, \"azimuth"),
       "«objects[1].distance»: нужно расстояние не меньше нуля"},
      {"point without a map",
       R"({"format": "sdyav-situation", "version": 1, "source": [0, 0],
           "wind_from": 0, "objects": [{"name": "A", "at": [1, 1]}]})",
       "«objects[0].at»: точка на карте, а карты в файле нет"},
      {"unknown substance", Replace(kOlder, "Фосген", "Хлорин"),
       "«facility.substance»: «Хлорин» нет в списке"},
      {"quantity too large", Replace(kOlder, "500}", "100000}"),
       "«facility.quantity»: нужно целое число от 0 до 99999"},
      {"quantity as a boolean", Replace(kOlder, "500}", "true}"),
       "«facility.quantity»: нужно число, а не логическое значение"},
      {"unknown stability", With("Изотермия", "Штиль"),
       "«inputs.stability»: «Штиль» нет в списке"},
      {"wind of 7 m/s", With(R"("wind_speed": 3)", R"("wind_speed": 7)"),
       "«inputs.wind_speed»: нужно целое число от 1 до 6, а не 7"},
      {"wind by its text", With(R"("wind_speed": 3)", R"("wind_speed": "3")"),
       "«inputs.wind_speed»: нужно число, а не строка"},
      {"distance of six digits",
       With(R"("distance": 2500)", R"("distance": 100000)"),
       "«inputs.distance»: нужно целое число от 0 до 99999"},
      {"inputs a number", With(R"("inputs": {)", R"("inputs": 1, "x": {)"),
       "«inputs»: нужен объект, а не число"},
      {"a date that is not", With("2024-02-29", "2023-02-29"),
       "«report.accident»: нужны дата и время «ГГГГ-ММ-ДДTЧЧ:ММ», а не "
       "«2023-02-29T23:59»"},
      {"a time that is not", With("T23:59", "T24:00"),
       "«report.accident»: нужны дата и время"},
      {"a time with seconds", With("T23:59", "T23:59:00"),
       "«report.accident»: нужны дата и время"},
      {"a horizon of none",
       With(R"("horizon_hours": 12)", R"("horizon_hours": 0)"),
       "«report.horizon_hours»: нужно целое число от 1 до 72"},
      {"a name of a book", With("Иванов И. И.", std::string(201, 'x')),
       "«report.made_by_name»: текст длиннее 200 знаков"},
      {"a detail as a number", With(R"("ГУ МЧС")", "1"),
       "«report.organisation»: нужна строка, а не число"},
      {"no main object's name", With("Завод «Восток»", ""),
       "«main_object»: пустое имя"},
      {"invalid UTF-8 in a name", With("Школа", "\xD0\x28"),
       "«objects[0].name»: текст не в кодировке UTF-8"},
      {"an overlong form", With("Школа", "\xC0\xAF"),
       "«objects[0].name»: текст не в кодировке UTF-8"},
      {"too deep", std::string(100, '[') + std::string(100, ']'),
       "вложенность глубже 32"},
      {"bytes after the JSON", std::string(kFull) + " x",
       "после JSON лишние данные (строка 15, знак 78)"},
      {"a zero byte and bytes after the JSON",
       std::string(kFull) + std::string("\0garbage", 8),
       "после JSON лишние данные (строка 15, знак 77)"},
      {"a zero byte inside", With("Школа", std::string("Шк\0", 5)),
       "нулевой байт в тексте (строка 14, знак 27)"},
      {"a version just over 1",
       With(R"("version": 1)", R"("version": 1.0000000000000002)"),
       "«version»: версия 1.0000000000000002 не поддерживается, известна 1"},
      {"a name over 200 characters", With("Школа № 3", std::string(201, 'a')),
       "«objects[0].name»: имя длиннее 200 знаков (201)"},
      {"a name over 200 Russian letters", With("Школа № 3", Repeated("ж", 201)),
       "«objects[0].name»: имя длиннее 200 знаков (201)"},
      {"more than 2000 objects", ManyObjects(2001),
       "«objects»: больше 2000 объектов (2001)"},
  };
  for (const Refusal& r : refusals) {
    try {
      ReadSituation(r.text);
      ADD_FAILURE() << r.what << ": read";
    } catch (const SituationError& e) {
      EXPECT_THAT(e.what(), HasSubstr(r.message)) << r.what;
    }
  }
}

// What a file holds at most is read; a message quotes no more than the
// start of any value, however long.
TEST(Situation, TakesWhatIsWithinItsLimitsAndQuotesValuesCut) {
  const Situation most = ReadSituation(ManyObjects(2000));
  EXPECT_EQ(most.Objects.size(), 2000U);
  EXPECT_EQ(ReadSituation(WriteSituation(most)), most);
  const std::string huge = Repeated("формат", 2'000'000);
  for (const std::string& text :
       {With("sdyav-situation", huge), With("Хлор", huge),
        With(R"("source")", "\"" + huge + "\": NaN, \"source\"")}) {
    try {
      ReadSituation(text);
      ADD_FAILURE() << "read";
    } catch (const SituationError& e) {
      EXPECT_THAT(e.what(), HasSubstr("… (обрезано)"));
      EXPECT_LT(std::string(e.what()).size(), 1000U);
    }
  }
  EXPECT_LT(MissingImageMessage(huge, "файла нет").size(), 1000U);
}

TEST(Situation, RefusesTooManyValuesAndTooLargeFiles) {
  std::string many = "[0";
  for (int i = 0; i < 300000; ++i) {
    many += ",0";
  }
  many += "]";
  EXPECT_THROW(
      {
        try {
          ReadSituation(many);
        } catch (const SituationError& e) {
          EXPECT_THAT(e.what(), HasSubstr("больше 200000 значений"));
          throw;
        }
      },
      SituationError);
  EXPECT_NO_THROW(CheckSituationSize(kSituationMaxBytes));
  try {
    CheckSituationSize(100ULL << 20U);
    ADD_FAILURE() << "100 MB taken";
  } catch (const SituationError& e) {
    EXPECT_THAT(e.what(), HasSubstr("файл больше 64 МБ (100 МБ)"));
  }
}

TEST(Situation, EveryPixelPositionMustLieOnTheImage) {
  const Situation s = ReadSituation(kFull);
  EXPECT_NO_THROW(CheckSituationImage(s, 110, 90));
  struct Row {
    double width;
    double height;
    const char* message;
  };
  for (const Row& r : {Row{109, 90,
                           "«map.scale.to»: точка (110, 20) вне "
                           "изображения 109 × 90"},
                       Row{110, 89, "«map.north.from»: точка (50, 90)"},
                       Row{80, 90, "«map.scale.to»"}}) {
    try {
      CheckSituationImage(s, r.width, r.height);
      ADD_FAILURE() << r.message;
    } catch (const SituationError& e) {
      EXPECT_THAT(e.what(), HasSubstr(r.message));
    }
  }
  Situation far = s;
  far.Objects[0].At = PixelPoint{-0.5, 3};
  try {
    CheckSituationImage(far, 110, 90);
    ADD_FAILURE();
  } catch (const SituationError& e) {
    EXPECT_THAT(e.what(), HasSubstr("«objects[0].at»: точка (-0.5, 3)"));
  }
  EXPECT_THAT(MissingImageMessage("plan.png", "файла нет"),
              HasSubstr("«map.image»: карта «plan.png» не открывается: "
                        "файла нет"));
}

}  // namespace
}  // namespace sdyav
