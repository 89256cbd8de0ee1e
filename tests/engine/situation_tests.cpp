#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sdyav/situation.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;

const char* const kFull = R"({"format": "sdyav-situation", "version": 1,
  "map": {"image": "plan.png", "scale": {"from": [10, 20], "to": [110, 20], "metres": 1000},
          "north": {"from": [50, 90], "to": [50, 10]}},
  "source": [60, 40],
  "wind_from": 270,
  "objects": [{"name": "Школа № 3", "at": [80.5, 45]},
              {"name": "Посёлок Лесной", "distance": 2500, "azimuth": 100}],
  "facility": {"substance": "Хлор", "storage": "Обвалованное", "quantity": 10000}})";

TEST(Situation, ReadsEveryKeyOfTheFormat) {
  const Situation s = ReadSituation(kFull);
  ASSERT_TRUE(s.Map);
  EXPECT_EQ(s.Map->Image, "plan.png");
  EXPECT_EQ(s.Map->Scale, (PixelLine{{10, 20}, {110, 20}}));
  EXPECT_EQ(s.Map->Metres, 1000);
  ASSERT_TRUE(s.Map->North);
  EXPECT_EQ(s.Map->North->To, (PixelPoint{50, 10}));
  EXPECT_EQ(s.Source, (PixelPoint{60, 40}));
  EXPECT_EQ(s.WindFrom, 270);
  ASSERT_EQ(s.Objects.size(), 2U);
  EXPECT_EQ(s.Objects[0].Name, "Школа № 3");
  EXPECT_EQ(s.Objects[0].At, (PixelPoint{80.5, 45}));
  EXPECT_FALSE(s.Objects[1].At);
  EXPECT_EQ(s.Objects[1].Distance, 2500);
  EXPECT_EQ(s.Objects[1].Azimuth, 100);
  ASSERT_TRUE(s.Facility);
  EXPECT_EQ(s.Facility->Substance, 1);
  EXPECT_EQ(s.Facility->Storage, 1);
  EXPECT_EQ(s.Facility->Quantity, 10000);
}

TEST(Situation, LeavesOutWhatMayBeLeftOut) {
  const Situation s = ReadSituation(
      R"({"format": "sdyav-situation", "version": 1, "source": [0, 0],
          "wind_from": 0})");
  EXPECT_FALSE(s.Map);
  EXPECT_TRUE(s.Objects.empty());
  EXPECT_FALSE(s.Facility);
  // And a byte-order mark, as Notepad writes one.
  EXPECT_EQ(ReadSituation("\xEF\xBB\xBF" + WriteSituation(s)), s);
}

TEST(Situation, RoundTripKeepsEveryValue) {
  Situation s = ReadSituation(kFull);
  s.Objects.push_back({"Дорога \"М-5\"\n", PixelPoint{0.1, 1e-7}, 0, 0});
  s.Objects.push_back({"Ферма", std::nullopt, 0.30000000000000004, 359.99});
  s.Map->Image = "data:image/png;base64,iVBORw0KGgo=";
  const std::string text = WriteSituation(s);
  EXPECT_EQ(ReadSituation(text), s);
  EXPECT_EQ(WriteSituation(ReadSituation(text)), text);
  EXPECT_THAT(text, HasSubstr("\"wind_from\": 270"));
  EXPECT_THAT(text, HasSubstr("\"Школа № 3\""));
  s.Map.reset();
  s.Objects.resize(1);
  s.Objects[0].At.reset();
  s.Facility.reset();
  EXPECT_EQ(ReadSituation(WriteSituation(s)), s);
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
      {"overflow", With("2500", "1e400"),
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
       Replace(With(R"("objects": [)", R"("objects": {"a": [)"), "100}],",
               "100}]},"),
       "«objects»: нужен массив, а не объект"},
      {"object without name", With(R"("name": "Школа № 3", )", ""),
       "«objects[0].name»: ключа нет"},
      {"object of both kinds",
       With("[80.5, 45]", "[80.5, 45], \"distance\": 1"),
       "«objects[0]»: нужно либо «at», либо «distance» и «azimuth»"},
      {"object without azimuth", With(", \"azimuth\": 100", ""),
       "«objects[1].azimuth»: ключа нет"},
      {"azimuth of 360", With("\"azimuth\": 100", "\"azimuth\": 360"),
       "«objects[1].azimuth»: нужен азимут от 0 до 360"},
      {"negative distance", With("2500", "-1"),
       "«objects[1].distance»: нужно расстояние не меньше нуля"},
      {"point without a map",
       R"({"format": "sdyav-situation", "version": 1, "source": [0, 0],
           "wind_from": 0, "objects": [{"name": "A", "at": [1, 1]}]})",
       "«objects[0].at»: точка на карте, а карты в файле нет"},
      {"unknown substance", With("Хлор", "Хлорин"),
       "«facility.substance»: «Хлорин» нет в списке"},
      {"quantity too large", With("10000}", "100000}"),
       "«facility.quantity»: нужно целое число от 0 до 99999"},
      {"quantity as a boolean", With("10000}", "true}"),
       "«facility.quantity»: нужно число, а не логическое значение"},
      {"invalid UTF-8 in a name", With("Школа", "\xD0\x28"),
       "«objects[0].name»: текст не в кодировке UTF-8"},
      {"an overlong form", With("Школа", "\xC0\xAF"),
       "«objects[0].name»: текст не в кодировке UTF-8"},
      {"too deep", std::string(100, '[') + std::string(100, ']'),
       "вложенность глубже 32"},
      {"bytes after the JSON", std::string(kFull) + " x",
       "после JSON лишние данные (строка 8, знак 84)"},
      {"a zero byte and bytes after the JSON",
       std::string(kFull) + std::string("\0garbage", 8),
       "после JSON лишние данные (строка 8, знак 83)"},
      {"a zero byte inside", With("Школа", std::string("Шк\0", 5)),
       "нулевой байт в тексте (строка 6, знак 27)"},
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
