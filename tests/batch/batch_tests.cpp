#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../support/memory_host.h"
#include "batch.h"
#include "columns.h"
#include "cores.h"
#include "messages.h"
#include "sdyav/cp1251.h"
#include "sdyav/forecast_data.h"
#include "sdyav/format.h"
#include "standard_streams.h"
#include "worked_examples.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sdyav::batch {
namespace {

constexpr const char* kHeader =
    "substance,stability,wind,storage,terrain,quantity,distance\n";
constexpr const char* kOutHeader =
    "substance,stability,wind,storage,terrain,quantity,distance,"
    "depth,width,area,time,duration\n";

const std::string kMustName =
    "the first line must name the columns substance, stability, wind, "
    "storage, terrain, quantity, distance (or Вещество, Устойчивость, Ветер, "
    "Хранилище, Местность, Расстояние, Количество), in any order";
const std::string kNoColumn =
    "no column \"substance\", \"stability\", \"wind\", \"storage\", "
    "\"terrain\", \"quantity\", \"distance\": " +
    kMustName;

struct Outcome {
  std::string out;
  std::string err;
  int status;
};

std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

// Fed in chunks of the given size to show the reader keeps state across
// chunk borders.
Outcome RunBatch(const std::string& input, std::size_t chunk = 1U << 20U,
                 BatchOptions options = {}) {
  Outcome o;
  BatchRun run([&](std::string_view d) { o.out.append(d); },
               [&](std::string_view d) { o.err.append(d); }, options);
  for (std::size_t i = 0; i < input.size(); i += chunk) {
    run.Feed(std::string_view(input).substr(i, chunk));
  }
  o.status = run.Finish();
  return o;
}

TEST(Batch, AnswersEveryScenarioWithTheWindowsDigits) {
  std::string input = kHeader;
  std::string expected = kOutHeader;
  for (const testing::WorkedExample& e : testing::WorkedExamples()) {
    const std::string row = testing::BatchInputRow(e);
    input += row + '\n';
    expected += row;
    for (const std::string& value : e.expected) {
      expected += ',' + value;
    }
    expected += '\n';
  }
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20U}) {
    const Outcome o = RunBatch(input, chunk);
    EXPECT_EQ(o.out, expected) << "chunk " << chunk;
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.status, kExitOk);
  }
}

TEST(Batch, QuotedFieldsCrLfAndBlankLines) {
  const Outcome o = RunBatch(
      "\xEF\xBB\xBF"
      "substance,stability,wind,storage,terrain,quantity,distance\r\n"
      "\"Хлор\",\"Инверсия\",\"1\",Открытое,Открытая,\"10000\",1000\r\n"
      "\r\n"
      "\"Сернистый \"\"ангидрид\",Инверсия,1,Открытое,Открытая,1,1\r\n"
      "\"Хлор,\nИнверсия\",1,Открытое,Открытая,1,1\n"
      "Хлор,Инверсия,1,Открытое,Открытая,1,1");
  // Written as it was read: the mark, CR LF.
  EXPECT_EQ(o.out, "\xEF\xBB\xBF" +
                       CrLf(std::string(kOutHeader) +
                            "Хлор,Инверсия,1,Открытое,Открытая,10000,1000,"
                            "3136831.00,94104.93,147595624448.00,500.00,1.20\n"
                            "Хлор,Инверсия,1,Открытое,Открытая,1,1,"
                            "6758.10,202.74,685078.25,0.50,1.20\n"));
  EXPECT_EQ(o.err,
            "sdyav-batch: line 4: substance \"Сернистый \"ангидрид\" is not "
            "one of: Аммиак, "
            "Хлор, Фосген, Сернистый ангидрид\n"
            "sdyav-batch: line 5: expected 7 fields, as the header has, "
            "found 6\n");
  EXPECT_EQ(o.status, kExitBadLines);
}

TEST(Batch, BadLinesAreNamedAndSkipped) {
  struct Case {
    const char* line;
    std::string message;
  };
  const std::string kDigits =
      " must be a whole number of 1 to 5 digits (0-9), its thousands split "
      "off by a space if at all";
  const Case cases[] = {
      {"Хлорр,Инверсия,1,Открытое,Открытая,1,1",
       "substance \"Хлорр\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
       "ангидрид"},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,1\xC2\xA0x",
       "distance \"1<U+00A0>x\" must be a whole number of 1 to 5 digits "
       "(0-9), its thousands split off by a space if at all"},
      {"Хлор,Инверсия,7,Открытое,Открытая,1,1",
       "wind \"7\" is not one of: 1, 2, 3, 4, 5, 6"},
      {"Хлор,Инверсия,1,Открытое.,Открытая,1,1",
       "storage \"Открытое.\" is not one of: Открытое, Обвалованное"},
      {"Хлор,Инверсия,1,Открытое,Открытое,1,1",
       "terrain \"Открытое\" is not one of: Открытая, Закрытая"},
      {"Хлор,Инверсия,1,Открытое,Открытая,100000,1",
       "quantity \"100000\"" + kDigits},
      {"Хлор,Инверсия,1,Открытое,Открытая,,1", "quantity \"\"" + kDigits},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,-1", "distance \"-1\"" + kDigits},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,1\t",
       "distance \"1\\x09\"" + kDigits},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,1,",
       "expected 7 fields, as the header has, found 8"},
      {"\"Хлор\"x,Инверсия,1,Открытое,Открытая,1,1",
       "text after the closing quote of a field"},
      {"\"Хлор,Инверсия,1,Открытое,Открытая,1,1",
       "a quote opened here is not closed"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunBatch(std::string(kHeader) + c.line + "\n" +
                               "Хлор,Инверсия,2,Открытое,Открытая,1,1\n");
    EXPECT_EQ(o.err, "sdyav-batch: line 2: " + c.message + "\n") << c.line;
    // The line after a bad one is still answered.
    EXPECT_NE(o.out.find("Хлор,Инверсия,2,"), std::string::npos) << c.line;
    EXPECT_EQ(o.status, kExitBadLines) << c.line;
  }
}

TEST(Batch, LongLinesAndLongFieldsStayBounded) {
  const std::string huge(CsvReader::kMaxRecordBytes + 1, 'x');
  const Outcome o = RunBatch(
      std::string(kHeader) + huge + "\n" + "Хлор," + std::string(200, 'y') +
      ",1,Открытое,Открытая,1,1\n" + "Хлор,Инверсия,1,Открытое,Открытая,1,1\n");
  EXPECT_EQ(o.err,
            "sdyav-batch: line 2: line longer than 4096 bytes\n"
            "sdyav-batch: line 3: stability \"" +
                std::string(60, 'y') +
                "...\" is not one of: Инверсия, Изотермия, Конвекция\n");
  EXPECT_NE(o.out.find("Хлор,Инверсия,1,Открытое,Открытая,1,1,6758.10"),
            std::string::npos);
}

TEST(Batch, HeaderMissingOrWrong) {
  for (const char* input :
       {"", "\n", "substance,stability,wind,storage,terrain,quantity\n",
        "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000\n",
        "\"substance,stability\",wind,storage,terrain,quantity,distance\n"}) {
    const Outcome o = RunBatch(input);
    EXPECT_EQ(o.status, kExitFailure) << input;
    EXPECT_EQ(o.out, "") << input;
    EXPECT_NE(o.err.find(kMustName), std::string::npos) << o.err;
  }
  EXPECT_EQ(RunBatch(kHeader).out, kOutHeader);
  EXPECT_EQ(RunBatch(kHeader).status, kExitOk);
}

constexpr const char* kGood = "Хлор,Инверсия,1,Открытое,Открытая,1,1";
constexpr const char* kGoodAnswer =
    "Хлор,Инверсия,1,Открытое,Открытая,1,1,"
    "6758.10,202.74,685078.25,0.50,1.20\n";

std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += line;
  }
  return out;
}

struct RunCase {
  const char* name;
  std::string input;
  std::string out;
  std::string err;
  int status;
  BatchOptions options{};
};

// Every case at several chunk sizes: the outcome never depends on where the
// input was cut.
void ExpectRuns(const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20U}) {
      const Outcome o = RunBatch(c.input, chunk, c.options);
      EXPECT_EQ(o.out, c.out) << c.name << ", chunk " << chunk;
      EXPECT_EQ(o.err, c.err) << c.name << ", chunk " << chunk;
      EXPECT_EQ(o.status, c.status) << c.name << ", chunk " << chunk;
    }
  }
}

// A sheet as its users keep it: Russian names in an order of their own,
// columns of their own around them, names and choices in any case with
// spaces around, the thousands split off. The user's columns come back as
// they were (quoted again where CSV needs it, as a name with a comma); the
// answers' header is in the
// language of the input's.
TEST(Batch, SpreadsheetHeadersAndColumns) {
  const std::string ru =
      "Глубина (м),Ширина (м),Площадь (м2),Время (с),Продолжительность (ч)";
  const std::string answer = "128934.84,3868.04,249362864.00,500.00,1.30";
  ExpectRuns({
      {"RussianNamesAnyOrderOwnColumns",
       "№,\" Местность \",Количество,ВЕЩЕСТВО,Объект,ветер,Устойчивость,"
       "хранилище,Расстояние\n"
       "1,Открытая,10000,Аммиак,\"Цех 2, корпус \"\"Б\"\"\",1,Инверсия,"
       "Открытое,1000\n",
       "№, Местность ,Количество,ВЕЩЕСТВО,Объект,ветер,Устойчивость,"
       "хранилище,Расстояние," +
           ru + "\n1,Открытая,10000,Аммиак,\"Цех 2, корпус \"\"Б\"\"\",1," +
           "Инверсия,Открытое,1000," + answer + "\n",
       "", kExitOk},
      {"EnglishNamesInAnyCase",
       "Distance, QUANTITY ,Terrain,Storage,Wind,Stability,Substance,note\n"
       "1000,10000,Открытая,Открытое,1,Инверсия,Аммиак,\n",
       "Distance, QUANTITY ,Terrain,Storage,Wind,Stability,Substance,note,"
       "depth,width,area,time,duration\n"
       "1000,10000,Открытая,Открытое,1,Инверсия,Аммиак,," +
           answer + "\n",
       "", kExitOk},
      // The header's language is that of the first of the seven.
      {"MixedNames",
       "Вещество,stability,wind,storage,terrain,quantity,distance\n",
       "Вещество,stability,wind,storage,terrain,quantity,distance," + ru + "\n",
       "", kExitOk},
      {"Windows1251Semicolons",
       EncodeCp1251("Объект;Вещество;Устойчивость;Ветер;Хранилище;Местность;"
                    "Расстояние;Количество\r\nСклад; хлор ;ИНВЕРСИЯ;1;"
                    "открытое;Открытая\xC2\xA0;1\xC2\xA0"
                    "000;10 000\r\n")
           .value(),
       EncodeCp1251("Объект;Вещество;Устойчивость;Ветер;Хранилище;Местность;"
                    "Расстояние;Количество;Глубина (м);Ширина (м);Площадь "
                    "(м2);Время (с);Продолжительность (ч)\r\nСклад; хлор "
                    ";ИНВЕРСИЯ;1;открытое;Открытая\xC2\xA0;1\xC2\xA0"
                    "000;"
                    "10 000;3136831,00;94104,93;147595624448,00;500,00;1,20"
                    "\r\n")
           .value(),
       "", kExitOk},
      {"ColumnNamedTwice",
       "substance,stability,wind,storage,terrain,quantity,distance,Ветер\n", "",
       "sdyav-batch: line 1: column \"wind\" is named twice, as columns 3 "
       "and 8\n",
       kExitFailure},
      {"ColumnsMissing", "Вещество,Ветер,Объект\n", "",
       "sdyav-batch: line 1: no column \"stability\", \"storage\", "
       "\"terrain\", \"quantity\", \"distance\": " +
           kMustName + "\n",
       kExitFailure},
      {"WrongFieldCountWithOwnColumns",
       "a,substance,stability,wind,storage,terrain,quantity,distance\n," +
           std::string(kGood) + ",extra\n",
       "a,substance,stability,wind,storage,terrain,quantity,distance,depth,"
       "width,area,time,duration\n",
       "sdyav-batch: line 2: expected 8 fields, as the header has, found 9\n",
       kExitBadLines},
  });
}

// Forgiving where nothing can be misread: case, the spaces around, the
// thousands split off by a space of any of the three kinds. Strict where it
// could be: a fraction, a sign, an exponent, a unit, a group cut wrong.
TEST(Batch, ChoicesAndNumbersAsSpreadsheetsWriteThem) {
  struct Case {
    const char* name;
    const char* quantity;
    const char* substance;
    const char* answer;  // nullptr: refused
  };
  const char* chlorine1 = "6758.10,202.74,685078.25,0.50,1.20";
  const char* chlorine10000 = "3136831.00,94104.93,147595624448.00,0.50,1.20";
  const Case cases[] = {
      {"LowerCase", "1", "хлор", chlorine1},
      {"UpperCase", "1", "ХЛОР", chlorine1},
      {"TwoWordsMixedCase", "1", "сЕРНИСТЫЙ Ангидрид",
       "652.49,19.57,6386.09,0.50,1.40"},
      {"SpacesAround", " 1 ", " Хлор ", chlorine1},
      {"NoBreakSpacesAround",
       "\xC2\xA0"
       "1",
       "Хлор\xC2\xA0", chlorine1},
      {"NarrowNoBreakSpace", "1\xE2\x80\xAF", "\xE2\x80\xAFХлор", chlorine1},
      {"GroupedBySpace", "10 000", "Хлор", chlorine10000},
      {"GroupedByNoBreakSpace",
       "10\xC2\xA0"
       "000",
       "Хлор", chlorine10000},
      {"GroupedByNarrowNoBreakSpace",
       "10\xE2\x80\xAF"
       "000",
       "Хлор", chlorine10000},
      {"GroupedWithSpacesAround", " 10 000 ", "Хлор", chlorine10000},
      {"Fraction", "10,5", "Хлор", nullptr},
      {"DecimalPoint", "1.0", "Хлор", nullptr},
      {"Sign", "+1", "Хлор", nullptr},
      {"Minus", "-1", "Хлор", nullptr},
      {"Exponent", "1e3", "Хлор", nullptr},
      {"Unit", "1000 kg", "Хлор", nullptr},
      {"GroupOfTwo", "10 00", "Хлор", nullptr},
      {"GroupOfFour", "1 0000", "Хлор", nullptr},
      {"TwoSpaces", "10  000", "Хлор", nullptr},
      {"SixDigitsGrouped", "100 000", "Хлор", nullptr},
      {"TabInside", "10\t000", "Хлор", nullptr},
      {"LetterInside", "1O 000", "Хлор", nullptr},
      {"SpaceInsideAName", "1", "Хл ор", nullptr},
      {"LatinLookAlike", "1", "Xлор", nullptr},
      {"ZeroWidthSpace", "1", "Хлор\xE2\x80\x8B", nullptr},
  };
  for (const Case& c : cases) {
    const std::string line = std::string(c.substance) +
                             ",Инверсия,1,Открытое,Открытая," + c.quantity +
                             ",1";
    const Outcome o = RunBatch(std::string(kHeader) + line + "\n");
    if (c.answer != nullptr) {
      EXPECT_EQ(o.out, kOutHeader + line + "," + c.answer + "\n") << c.name;
      EXPECT_EQ(o.err, "") << c.name;
    } else {
      EXPECT_EQ(o.out, kOutHeader) << c.name;
      EXPECT_EQ(o.status, kExitBadLines) << c.name;
    }
  }
  // An invisible character is named by its code, never shown as a space.
  EXPECT_EQ(RunBatch(std::string(kHeader) +
                     "Хлор,Инверсия,1,Открытое,Открытая,10\xC2\xA0\xC2\xA0"
                     "000,1\n")
                .err,
            "sdyav-batch: line 2: quantity \"10<U+00A0><U+00A0>000\" must be "
            "a whole number of 1 to 5 digits (0-9), its thousands split off "
            "by a space if at all\n");
  EXPECT_EQ(
      RunBatch(std::string(kHeader) +
               "Хлор\xE2\x80\x8B,Инверсия,1,Открытое,Открытая,1,1\n")
          .err,
      "sdyav-batch: line 2: substance \"Хлор<U+200B>\" is not one of: Аммиак, "
      "Хлор, Фосген, Сернистый ангидрид\n");
}

// --details: the verdict, the times in hours and minutes, the air's speed
// and the sector's angle, the texts and figures of the window's report for
// the same inputs, in the dialect's encoding and decimal separator.
TEST(Batch, DetailsAreTheReportsFigures) {
  struct Case {
    std::array<int, kChoiceCount> positions;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0},
       {"Аммиак", "Инверсия", "1", "Открытое", "Открытая", "10000", "1000"}},
      {{1, 1, 2, 1, 1},
       {"Хлор", "Изотермия", "3", "Обвалованное", "Закрытая", "500", "99999"}},
      {{2, 2, 5, 0, 0},
       {"Фосген", "Конвекция", "6", "Открытое", "Открытая", "0", "0"}},
  };
  const auto join = [](const std::vector<std::string>& fields, char sep) {
    std::string out;
    for (const std::string& f : fields) {
      const bool quote = f.find(sep) != std::string::npos;
      out += (out.empty() ? "" : std::string(1, sep)) +
             (quote ? "\"" + f + "\"" : f);
    }
    return out;
  };
  std::vector<std::string> names = {"substance", "stability", "wind",
                                    "storage",   "terrain",   "quantity",
                                    "distance"};
  for (const std::string_view name : AnswerNames(Language::English, true)) {
    names.emplace_back(name);
  }
  for (const char separator : {',', ';'}) {
    const std::string decimal = separator == ';' ? "," : ".";
    for (const Case& c : cases) {
      testing::MemoryHost host;
      host.separator = decimal;
      ForecastEngine engine(host);
      engine.StartUp();
      host.positions = c.positions;
      host.quantity = c.fields[5];
      host.distance = c.fields[6];
      engine.LoadAllFactors();
      engine.Recalculate();
      const ForecastData d = DescribeShownForecast(engine.State(), host);
      std::vector<std::string> answer = c.fields;
      for (const std::string& text : d.Lines) {
        const std::size_t colon = text.find(": ");
        answer.push_back(text.substr(colon + 2, text.rfind(' ') - colon - 2));
      }
      answer.insert(
          answer.end(),
          {d.Verdict, d.ArrivalText, d.DurationText,
           FormatFixed2(d.AirSpeed, decimal), std::to_string(d.SectorAngle),
           FormatFixed2(static_cast<float>(d.TravelLimit), decimal),
           d.TravelWarning});
      BatchOptions options;
      options.details = true;
      const Outcome o = RunBatch(
          EncodeCp1251(join({names.begin(), names.begin() + 7}, separator) +
                       "\r\n" + join(c.fields, separator) + "\r\n")
              .value(),
          1U << 20U, options);
      EXPECT_EQ(o.out, EncodeCp1251(join(names, separator) + "\r\n" +
                                    join(answer, separator) + "\r\n")
                           .value())
          << c.fields[0] << separator;
      EXPECT_EQ(o.err, "");
    }
  }
}

// The first block decides the encoding by all its text outside ASCII: one
// line of stray bytes in a UTF-8 file is that line's fault, and the note
// says what was decided and why.
TEST(Batch, EncodingDecidedByTheWholeFirstBlock) {
  const std::string good = std::string(kGood) + "\n";
  const std::string stray =
      "\xD5\xEB\xEE\xF0,Инверсия,1,Открытое,Открытая,1,1\n";
  const std::string notOneOf =
      "\" is not one of: Аммиак, Хлор, Фосген, Сернистый ангидрид\n";
  const std::string input = kHeader + stray + Repeat(good, 3);
  ExpectRuns({
      {"StrayBytesFirstInUtf8", input, kOutHeader + Repeat(kGoodAnswer, 3),
       "sdyav-batch: the input is read as UTF-8, by its text outside ASCII in "
       "the first " +
           std::to_string(input.size()) +
           " bytes: UTF-8 characters 108, other bytes 4\n"
           "sdyav-batch: line 2: substance \"\\xD5\\xEB\\xEE\\xF0" +
           notOneOf,
       kExitBadLines},
  });
  // Past an all-ASCII block, the first line with text outside ASCII
  // decides, by all of it.
  const Outcome later = RunBatch(kHeader + Repeat("x\n", 40000) +
                                 "\xD5\xEB\xEE\xF0,Инверсия,1,Открытое,"
                                 "Открытая,1,1\n" +
                                 good);
  EXPECT_NE(later.err.find("sdyav-batch: the input is read as UTF-8, by the "
                           "text outside ASCII on line 40002, the first with "
                           "any: UTF-8 characters 24, other bytes 4\n"
                           "sdyav-batch: line 40002: substance "),
            std::string::npos)
      << later.err.substr(later.err.size() - 400);
}

// A stray quote costs its own line only, wherever it is and however much
// follows it.
TEST(Batch, StrayQuotesAndLongLinesLoseOneLineEach) {
  const std::string good = std::string(kGood) + "\n";
  const std::string longLine(5000, 'x');
  ExpectRuns({
      {"QuoteAtLineStartOfALongFile",
       kHeader + good + "\"" + good + Repeat(good, 1005),
       kOutHeader + Repeat(kGoodAnswer, 1006),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteInALaterField",
       std::string(kHeader) + "Хлор,\"Инверсия,1,Открытое,Открытая,1,1\n" +
           Repeat(good, 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "sdyav-batch: line 2: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteNearTheEnd", kHeader + good + "\"" + good + good,
       kOutHeader + Repeat(kGoodAnswer, 2),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuoteOnTheLastLine", kHeader + good + "\"" + kGood,
       kOutHeader + Repeat(kGoodAnswer, 1),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"CrLfLines",
       "substance,stability,wind,storage,terrain,quantity,distance\r\n\"" +
           std::string(kGood) + "\r\n" +
           Repeat(std::string(kGood) + "\r\n", 200),
       CrLf(kOutHeader + Repeat(kGoodAnswer, 200)),
       "sdyav-batch: line 2: a quote opened here is not closed\n",
       kExitBadLines},
      {"TwoQuotes",
       kHeader + ("\"" + good) + Repeat(good, 150) + ("\"" + good) +
           Repeat(good, 150),
       kOutHeader + Repeat(kGoodAnswer, 300),
       "sdyav-batch: line 2: a quote opened here is not closed\n"
       "sdyav-batch: line 153: a quote opened here is not closed\n",
       kExitBadLines},
      // The record began on line 2 with a field closed on line 3; the quote
      // that stays open is line 3's, and reading goes on at line 4.
      {"QuoteOpenedOnTheRecordsSecondLine",
       kHeader + std::string("\"a\nb\",x,\"c\n") + Repeat(good, 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "sdyav-batch: line 3: a quote opened here is not closed\n",
       kExitBadLines},
      {"QuotedFieldLongerThanALine", kHeader + ("\"" + longLine + "\n") + good,
       kOutHeader + Repeat(kGoodAnswer, 1),
       "sdyav-batch: line 2: line longer than 4096 bytes\n", kExitBadLines},
      // Past the bound, quotes mean nothing until the line ends.
      {"QuotePastTheBound", kHeader + (longLine + ",\"abc\n") + good + good,
       kOutHeader + Repeat(kGoodAnswer, 2),
       "sdyav-batch: line 2: line longer than 4096 bytes\n", kExitBadLines},
  });
}

// Whatever a field holds, its message is one line of printable text.
TEST(Batch, MessagesEscapeControlsAndInvalidBytes) {
  struct Case {
    const char* field;
    const char* shown;
  };
  const Case cases[] = {
      {"\xC2\x85x", "\\xC2\\x85x"},                  // NEL, a C1 control
      {"\xC2\x9F", "\\xC2\\x9F"},                    // the last C1 control
      {"\xC2\xA0", "<U+00A0>"},                      // no-break space
      {"\xE2\x80\xAF", "<U+202F>"},                  // narrow no-break space
      {"a\xE2\x80\x8B", "a<U+200B>"},                // zero-width space
      {"\xEF\xBB\xBF", "<U+FEFF>"},                  // a mark inside the text
      {"\xF3\xA0\x80\x81", "<U+E0001>"},             // a tag
      {"\x1B[31m", "\\x1B[31m"},                     // a terminal's escape
      {"\x7F", "\\x7F"},                             // DEL
      {"\xFF", "\\xFF"},                             // never UTF-8
      {"Х\xD0", "Х\\xD0"},                           // cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
  };
  // A good line first: with it, the text outside ASCII is more UTF-8 than
  // not, whatever the field (the note that says so is tested below).
  for (const Case& c : cases) {
    const Outcome o = RunBatch(std::string(kHeader) + kGood + "\n" + c.field +
                               ",Инверсия,1,Открытое,Открытая,1,1\n");
    EXPECT_EQ(o.err.substr(o.err.find("sdyav-batch: line")),
              "sdyav-batch: line 3: substance \"" + std::string(c.shown) +
                  "\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
                  "ангидрид\n")
        << c.shown;
    EXPECT_EQ(o.out, kOutHeader + std::string(kGoodAnswer)) << c.shown;
  }
  // Cut after 60 characters, an escaped byte counting as one.
  const Outcome o =
      RunBatch(std::string(kHeader) + Repeat(std::string(kGood) + "\n", 3) +
               std::string(61, '\xFF') + ",Инверсия,1,Открытое,Открытая,1,1\n");
  EXPECT_EQ(o.err.substr(o.err.find("sdyav-batch: line")),
            "sdyav-batch: line 5: substance \"" + Repeat("\\xFF", 60) +
                "...\" is not one of: Аммиак, Хлор, Фосген, "
                "Сернистый ангидрид\n");
}

// In Windows-1251 a message shows the field decoded to UTF-8; 0x80..0x9F are
// letters and signs there, all but 0x98, which is no character.
TEST(Batch, MessagesDecodeWindows1251) {
  struct Case {
    const char* field;
    const char* shown;
  };
  const Case cases[] = {
      {"\xD5\xEB\xEE\xF0\xF0", "Хлорр"},
      {"\xD5\xEB\xEE\xF0\x98", "Хлор\\x98"},
      {"\x85\x80\xB9", "…Ђ№"},
      {"\x1B\x7F", "\\x1B\\x7F"},
  };
  for (const Case& c : cases) {
    const Outcome o =
        RunBatch(std::string(kHeader) +
                 "\xD5\xEB\xEE\xF0,\xC8\xED\xE2\xE5\xF0\xF1\xE8\xFF,1,"
                 "\xCE\xF2\xEA\xF0\xFB\xF2\xEE\xE5,"
                 "\xCE\xF2\xEA\xF0\xFB\xF2\xE0\xFF,1,1\n" +
                 c.field + ",1,1,1,1,1,1\n");
    EXPECT_EQ(o.err, "sdyav-batch: line 3: substance \"" +
                         std::string(c.shown) +
                         "\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
                         "ангидрид\n")
        << c.shown;
  }
}

TEST(Batch, HeaderAfterBlankLinesAndMarks) {
  const std::string mustBe = ": " + kMustName + "\n";
  const std::string good = std::string(kGood) + "\n";
  ExpectRuns({
      {"BlankLinesFirst", "\n\r\n" + (kHeader + good),
       kOutHeader + std::string(kGoodAnswer), "", kExitOk},
      {"BomAndQuotedFirstName",
       "\xEF\xBB\xBF\"substance\",stability,wind,storage,terrain,quantity,"
       "distance\n" +
           good,
       "\xEF\xBB\xBF" + (kOutHeader + std::string(kGoodAnswer)), "", kExitOk},
      {"BomThenBlankLine", "\xEF\xBB\xBF\n" + (kHeader + good),
       "\xEF\xBB\xBF" + (kOutHeader + std::string(kGoodAnswer)), "", kExitOk},
      {"FirstLineTooLong", std::string(5000, 'x') + "\n" + kHeader + good, "",
       "sdyav-batch: line 1: line longer than 4096 bytes" + mustBe,
       kExitFailure},
      {"QuoteNotClosed", "\"" + (kHeader + good), "",
       "sdyav-batch: line 1: a quote opened here is not closed" + mustBe,
       kExitFailure},
      {"HalfABom", "\xEF\xBB", "", "sdyav-batch: line 1: " + kNoColumn + "\n",
       kExitFailure},
      {"OnlyBlankLines", "\n\r\n\n", "",
       "sdyav-batch: missing header line" + mustBe, kExitFailure},
  });
}

// A file name of this process's own: other build trees run the same tests
// at the same time, in the same temporary folder.
std::string OwnTemp(const std::string& name) {
#ifdef _WIN32
  const int pid = _getpid();
#else
  const int pid = static_cast<int>(getpid());
#endif
  return ::testing::TempDir() + std::to_string(pid) + "_" + name;
}

// The program itself: standard streams and exit statuses.
int RunTool(const std::string& args, const std::string& input,
            std::string& out) {
  const std::string in = OwnTemp("batch_in.csv");
  std::FILE* f = std::fopen(in.c_str(), "wb");
  std::fwrite(input.data(), 1, input.size(), f);
  std::fclose(f);
#ifdef _WIN32
  // cmd.exe runs the line: backslashes, the whole line quoted once more.
  std::string exe = SDYAV_BATCH_EXE;
  std::replace(exe.begin(), exe.end(), '/', '\\');
  const std::string cmd =
      "\"\"" + exe + "\" " + args + " < \"" + in + "\" 2>NUL\"";
  std::FILE* p = _popen(cmd.c_str(), "rb");
#else
  const std::string cmd =
      std::string(SDYAV_BATCH_EXE) + " " + args + " < " + in + " 2>/dev/null";
  std::FILE* p = popen(cmd.c_str(), "r");
#endif
  out.clear();
  char buf[4096];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) {
    out.append(buf, n);
  }
#ifdef _WIN32
  return _pclose(p);
#else
  const int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

TEST(BatchTool, ExitStatuses) {
  std::string out;
  EXPECT_EQ(RunTool("",
                    std::string(kHeader) +
                        "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000\n",
                    out),
            0);
  EXPECT_EQ(out, std::string(kOutHeader) +
                     "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000,"
                     "128934.84,3868.04,249362864.00,500.00,1.30\n");
  EXPECT_EQ(RunTool("", std::string(kHeader) + "x\n", out), 1);
  EXPECT_EQ(out, kOutHeader);
  EXPECT_EQ(RunTool("", "wrong\n", out), 2);
  EXPECT_EQ(RunTool("--help", "", out), 0);
  EXPECT_NE(out.find("Exit status"), std::string::npos);
  EXPECT_EQ(RunTool("--frobnicate", "", out), 2);
}

// A reader can start inside a text, at a record's start, with its line
// number and separator already known: what a worker given part of the input
// needs.
// A cgroup v2 CPU quota as cpu.max states it: rounded up to whole cores.
TEST(Cores, CpuQuota) {
  const std::string path = OwnTemp("cores_cpu.max");
  struct Case {
    const char* text;
    std::optional<unsigned> cores;
  };
  const Case cases[] = {
      {"max 100000\n", std::nullopt}, {"200000 100000\n", 2U},
      {"150000 100000\n", 2U},        {"100001 100000", 2U},
      {"50000 100000\n", 1U},         {"1 100000\n", 1U},
      {"800000 50000\n", 16U},        {"100000\n", std::nullopt},
      {"abc 100000\n", std::nullopt}, {"-5 100000\n", std::nullopt},
      {"100000 0\n", std::nullopt},   {"", std::nullopt},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.text;
    EXPECT_EQ(QuotaCores(path), c.cores) << '"' << c.text << '"';
  }
  std::remove(path.c_str());
  EXPECT_EQ(QuotaCores(path), std::nullopt) << "no file";
  EXPECT_GE(UsableCores(), 1U);
}

TEST(CsvReader, StartsAtAGivenLineWithAGivenSeparator) {
  std::string seen;
  CsvReader reader(
      [&](const CsvRecord& r) {
        seen += std::to_string(r.line) + ":" +
                std::to_string(static_cast<int>(r.problem)) +
                (r.crlf ? " crlf" : "");
        for (const std::string_view field : r.fields) {
          seen += " [" + std::string(field) + "]";
        }
        seen += "\n";
      },
      ';', 41);
  reader.Feed("a,b;\"c;\"\"d\"\n\"x\ne;f\r\n");
  reader.Finish();
  EXPECT_EQ(seen,
            "41:0 [a,b] [c;\"d]\n"
            "42:2\n"
            "43:0 crlf [e] [f]\n");
}

// The dialects of the spreadsheets people use, each read and written back as
// it came: encoding, mark, separator (with the decimal comma after ";"),
// line ends.
struct DialectCase {
  const char* name;
  Encoding encoding;
  bool bom;
  char separator;
  bool crlf;
};

std::string InDialect(std::string text, const DialectCase& d,
                      bool figures = false) {
  if (d.separator == ';') {
    for (char& c : text) {
      if (c == ',') {
        c = ';';
      } else if (figures && c == '.') {
        c = ',';
      }
    }
  }
  if (d.crlf) {
    text = CrLf(text);
  }
  if (d.encoding == Encoding::Cp1251) {
    text = EncodeCp1251(text).value();
  }
  return (d.bom ? "\xEF\xBB\xBF" : "") + text;
}

constexpr DialectCase kDialects[] = {
    {"Utf8Comma", Encoding::Utf8, false, ',', false},
    {"Utf8CommaCrLf", Encoding::Utf8, false, ',', true},
    {"Utf8Semicolon", Encoding::Utf8, false, ';', false},
    {"Utf8SemicolonCrLf", Encoding::Utf8, false, ';', true},
    {"Utf8BomComma", Encoding::Utf8, true, ',', false},
    {"Utf8BomSemicolonCrLf", Encoding::Utf8, true, ';', true},
    {"Cp1251Comma", Encoding::Cp1251, false, ',', false},
    {"Cp1251CommaCrLf", Encoding::Cp1251, false, ',', true},
    {"Cp1251Semicolon", Encoding::Cp1251, false, ';', false},
    {"Cp1251SemicolonCrLf", Encoding::Cp1251, false, ';', true},
};

TEST(Batch, EveryDialectInAndOut) {
  // An ASCII line that is bad decides nothing; "Сернистый ангидрид" has a
  // space, so its letters come in two runs.
  const std::string input =
      std::string(kHeader) + "x,1\n" +
      "Сернистый ангидрид,Инверсия,4,Обвалованное,Открытая,99999,99999\n"
      "\"Хлор\",Изотермия,3,Обвалованное,Закрытая,500,2500\n";
  const std::string answers =
      std::string(kOutHeader) +
      "Сернистый ангидрид,Инверсия,4,Обвалованное,Открытая,99999,99999,"
      "371909.97,11157.30,2074755328.00,12499.88,9.89\n"
      "Хлор,Изотермия,3,Обвалованное,Закрытая,500,2500,"
      "15160.84,2274.13,17238828.00,555.56,11.00\n";
  for (const DialectCase& d : kDialects) {
    const std::string bad =
        "sdyav-batch: line 2: expected 7 fields, as the header has, found 2\n";
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20U}) {
      const Outcome o = RunBatch(InDialect(input, d), chunk);
      EXPECT_EQ(o.out, InDialect(answers, d, true)) << d.name;
      EXPECT_EQ(o.err, bad) << d.name;
      EXPECT_EQ(o.status, kExitBadLines) << d.name;
    }
  }
  // One dialect byte for byte, so that no mistake shared by the table and
  // the program goes unseen.
  EXPECT_EQ(RunBatch("substance;stability;wind;storage;terrain;quantity;"
                     "distance\r\n\xD5\xEB\xEE\xF0;\xC8\xED\xE2\xE5\xF0\xF1\xE8"
                     "\xFF;1;\xCE\xF2\xEA\xF0\xFB\xF2\xEE\xE5;\xCE\xF2\xEA\xF0"
                     "\xFB\xF2\xE0\xFF;1;1\r\n")
                .out,
            "substance;stability;wind;storage;terrain;quantity;distance;"
            "depth;width;area;time;duration\r\n\xD5\xEB\xEE\xF0;\xC8\xED\xE2"
            "\xE5\xF0\xF1\xE8\xFF;1;\xCE\xF2\xEA\xF0\xFB\xF2\xEE\xE5;\xCE\xF2"
            "\xEA\xF0\xFB\xF2\xE0\xFF;1;1;6758,10;202,74;685078,25;0,50;1,20"
            "\r\n");
}

// What the options fix, and what the first letters decide.
TEST(Batch, OptionsOverrideTheInput) {
  const std::string good = std::string(kGood) + "\n";
  const std::string cp1251Good = EncodeCp1251(good).value();
  const std::string semicolons =
      "substance;stability;wind;storage;terrain;quantity;distance";
  const BatchOptions utf8{Encoding::Utf8, 0};
  const BatchOptions cp1251{Encoding::Cp1251, 0};
  const BatchOptions comma{std::nullopt, ','};
  const BatchOptions semicolon{std::nullopt, ';'};
  const std::string notOneOf =
      "\" is not one of: Аммиак, Хлор, Фосген, Сернистый ангидрид\n";
  ExpectRuns({
      {"SemicolonWantedCommaGiven", kHeader + good, "",
       "sdyav-batch: line 1: " + kNoColumn + "\n", kExitFailure, semicolon},
      {"CommaWantedSemicolonGiven", semicolons + "\n", "",
       "sdyav-batch: line 1: " + kNoColumn + "\n", kExitFailure, comma},
      {"SemicolonHeaderCommaLines", semicolons + "\n" + good,
       semicolons + ";depth;width;area;time;duration\n",
       "sdyav-batch: line 2: expected 7 fields, as the header has, found 1\n",
       kExitBadLines},
      {"HeaderOfNeither",
       "substance|stability|wind|storage|terrain|quantity|distance\n", "",
       "sdyav-batch: line 1: " + kNoColumn + "\n", kExitFailure},
      {"Utf8ReadAsCp1251", kHeader + good, kOutHeader,
       "sdyav-batch: line 2: substance \"РҐР»РѕСЂ" + notOneOf, kExitBadLines,
       cp1251},
      {"Cp1251ReadAsUtf8", kHeader + cp1251Good, kOutHeader,
       "sdyav-batch: line 2: substance \"\\xD5\\xEB\\xEE\\xF0" + notOneOf,
       kExitBadLines, utf8},
      {"MarkKeptAsLettersInCp1251", "\xEF\xBB\xBF" + (kHeader + cp1251Good), "",
       "sdyav-batch: line 1: no column \"substance\": " + kMustName + "\n",
       kExitFailure, cp1251},
      {"MarkWithUtf8Given", "\xEF\xBB\xBF" + (kHeader + good),
       "\xEF\xBB\xBF" + (kOutHeader + std::string(kGoodAnswer)), "", kExitOk,
       utf8},
      {"MoreLettersDecide", kHeader + cp1251Good + cp1251Good + good,
       kOutHeader + Repeat(EncodeCp1251(kGoodAnswer).value(), 2),
       "sdyav-batch: the input is read as Windows-1251, by its text outside "
       "ASCII in the first 201 bytes: UTF-8 characters 28, other bytes 56\n"
       "sdyav-batch: line 4: substance \"РҐР»РѕСЂ" +
           notOneOf,
       kExitBadLines},
  });
}

#ifndef _WIN32
std::string ReadFile(const std::string& path) {
  std::string text;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      text.append(buf, n);
    }
    std::fclose(f);
  }
  return text;
}

// Runs a bash script with SIGPIPE ignored, as a shell loop or a service
// may leave it, and $BATCH naming the tool; gives what the script wrote and
// its exit status.
Outcome RunScript(const std::string& script) {
  // CTest runs tests side by side: files of this test's own.
  const std::string base =
      OwnTemp(std::string("batch_") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  const std::string cmd = "BATCH='" + std::string(SDYAV_BATCH_EXE) +
                          "' bash -c 'trap \"\" PIPE; " + script + "' >" +
                          base + ".out 2>" + base + ".err";
  const int status = std::system(cmd.c_str());
  return {ReadFile(base + ".out"), ReadFile(base + ".err"),
          WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(BatchTool, ArgumentsAndTheirMessages) {
  struct Case {
    const char* args;
    std::string out;
    std::string err;
    int status;
  };
  const std::string jobsRange = "a number of threads from 1 to 1024\n";
  const std::string missingHeader =
      "sdyav-batch: missing header line: " + kMustName + "\n";
  const Case cases[] = {
      {"--version", "sdyav-batch " SDYAV_PROJECT_VERSION "\n", "", kExitOk},
      {"--encoding=latin1", "",
       "sdyav-batch: unknown encoding \"latin1\": use --encoding=utf-8 or "
       "--encoding=cp1251\n",
       kExitFailure},
      {"--delimiter=tab", "",
       "sdyav-batch: unknown delimiter \"tab\": use --delimiter=, or "
       "--delimiter=;\n",
       kExitFailure},
      {"--frobnicate", "",
       "sdyav-batch: unknown argument \"--frobnicate\"; see --help\n",
       kExitFailure},
      {"--jobs", "", "sdyav-batch: --jobs needs " + jobsRange, kExitFailure},
      {"--jobs=", "", "sdyav-batch: --jobs needs " + jobsRange, kExitFailure},
      {"--jobs ''", "", "sdyav-batch: --jobs needs " + jobsRange, kExitFailure},
      {"--details --nope", "",
       "sdyav-batch: unknown argument \"--nope\"; see --help\n", kExitFailure},
      {"--jobs 0", "", "sdyav-batch: --jobs \"0\" is not " + jobsRange,
       kExitFailure},
      {"--jobs=0", "", "sdyav-batch: --jobs \"0\" is not " + jobsRange,
       kExitFailure},
      {"--jobs -3", "", "sdyav-batch: --jobs \"-3\" is not " + jobsRange,
       kExitFailure},
      {"--jobs abc", "", "sdyav-batch: --jobs \"abc\" is not " + jobsRange,
       kExitFailure},
      {"--jobs 4x", "", "sdyav-batch: --jobs \"4x\" is not " + jobsRange,
       kExitFailure},
      {"--jobs 1025", "", "sdyav-batch: --jobs \"1025\" is not " + jobsRange,
       kExitFailure},
      {"--jobs --no-header", "",
       "sdyav-batch: --jobs \"--no-header\" is not " + jobsRange, kExitFailure},
      // Good values, both forms: the run goes on to the empty input.
      {"--jobs=4 </dev/null", "", missingHeader, kExitFailure},
      {"--jobs 1024 </dev/null", "", missingHeader, kExitFailure},
      {"--delimiter=\\; --encoding=cp1251 </dev/null", "", missingHeader,
       kExitFailure},
  };
  for (const Case& c : cases) {
    const Outcome o = RunScript("$BATCH " + std::string(c.args));
    EXPECT_EQ(o.out, c.out) << c.args;
    EXPECT_EQ(o.err, c.err) << c.args;
    EXPECT_EQ(o.status, c.status) << c.args;
  }
  const Outcome help = RunScript("$BATCH --help");
  EXPECT_EQ(help.status, kExitOk);
  const std::string last = "\nReport bugs to ";
  ASSERT_NE(help.out.rfind(last), std::string::npos);
  EXPECT_EQ(help.out.find('\n', help.out.rfind(last) + 1), help.out.size() - 1)
      << "the report address is the last line";
}

// The locale's language, as POSIX ranks the variables: the first one set
// and not empty says.
TEST(Batch, MessagesLanguageFromTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language language;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
      {nullptr, nullptr, "ru", Language::Russian},
      {nullptr, nullptr, "ru_UA.KOI8-U", Language::Russian},
      {nullptr, nullptr, "run_RU", Language::English},
      {nullptr, nullptr, "de_DE.UTF-8", Language::English},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", Language::Russian},
      {nullptr, "C", "ru_RU.UTF-8", Language::English},
      {"C.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::English},
      {"ru_RU.CP1251", nullptr, "en_GB.UTF-8", Language::Russian},
      {"", "", "ru_RU.UTF-8", Language::Russian},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOf(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

// A Russian locale: every message and --help in Russian, the names and the
// answers' header still in the input's language.
TEST(BatchTool, RussianMessagesAndHelp) {
  const Outcome o = RunScript(
      "printf \"substance,stability,wind,storage,terrain,quantity,distance\\n"
      "хлор,Инверсия,1,Открытое,Открытая,1,5 кг\\n\" | "
      "LC_ALL= LANG=ru_RU.UTF-8 $BATCH");
  EXPECT_EQ(o.out, kOutHeader);
  EXPECT_EQ(o.err,
            "sdyav-batch: строка 2: Расстояние \"5 кг\": нужно целое число из "
            "1–5 цифр (0–9), тысячи можно отделить пробелом\n");
  EXPECT_EQ(o.status, kExitBadLines);
  const Outcome header =
      RunScript("echo Вещество,Ветер | LC_ALL=ru_RU.UTF-8 $BATCH");
  EXPECT_EQ(header.err,
            "sdyav-batch: строка 1: нет столбца \"Устойчивость\", "
            "\"Хранилище\", \"Местность\", \"Количество\", \"Расстояние\": "
            "первая строка должна называть столбцы Вещество, Устойчивость, "
            "Ветер, Хранилище, Местность, Расстояние, Количество (или "
            "substance, stability, wind, storage, terrain, quantity, "
            "distance), в любом порядке\n");
  EXPECT_EQ(RunScript("LC_ALL=ru_RU.UTF-8 $BATCH --jobs 0").err,
            "sdyav-batch: --jobs \"0\": нужно число потоков от 1 до 1024\n");
  const Outcome help = RunScript("LC_ALL=ru_RU.UTF-8 $BATCH --help");
  EXPECT_EQ(help.status, kExitOk);
  EXPECT_TRUE(help.out.starts_with("Использование: sdyav-batch")) << help.out;
  EXPECT_NE(help.out.find("\n  --details "), std::string::npos);
  // Russian typography, as in the messages: a dash, never a hyphen, between
  // words and in a range ("1–5 цифр").
  EXPECT_EQ(help.out.find(" - "), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("1-5"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("Код возврата: 0 — "), std::string::npos);
  EXPECT_EQ(RunScript("LC_ALL=ru_RU.UTF-8 $BATCH --help >/dev/full").err,
            "sdyav-batch: не удаётся записать стандартный вывод: на "
            "устройстве не осталось свободного места\n");
  EXPECT_EQ(
      RunScript("LC_ALL=ru_RU.UTF-8 $BATCH </").err,
      "sdyav-batch: не удаётся прочитать стандартный ввод: это каталог\n");
  const Outcome english = RunScript("LC_ALL=C $BATCH --help");
  EXPECT_TRUE(english.out.starts_with("Usage: sdyav-batch")) << english.out;
}

// The tool stops at the first write that fails, and says so; `timeout`
// turns a tool that would read on for ever into status 124.
TEST(BatchTool, StopsAtTheFirstFailedWrite) {
  struct Case {
    const char* name;
    const char* script;
    const char* err;
  };
  const Case cases[] = {
      {"HelpIntoAFullDevice", "$BATCH --help >/dev/full",
       "sdyav-batch: cannot write standard output: No space left on device\n"},
      {"ResultsIntoAFullDevice",
       "{ echo substance,stability,wind,storage,terrain,quantity,distance; "
       "echo Хлор,Инверсия,1,Открытое,Открытая,1,1; } | $BATCH >/dev/full",
       "sdyav-batch: cannot write standard output: No space left on device\n"},
      {"EndlessInputIntoAClosedPipe",
       "{ echo substance,stability,wind,storage,terrain,quantity,distance; "
       "yes Хлор,Инверсия,1,Открытое,Открытая,1,1; } 2>/dev/null "
       "| timeout 30 $BATCH | true; exit ${PIPESTATUS[1]}",
       "sdyav-batch: cannot write standard output: Broken pipe\n"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunScript(c.script);
    EXPECT_EQ(o.status, kExitFailure) << c.name;
    EXPECT_EQ(o.err, c.err) << c.name;
  }
}

// Input that cannot be read ends the run, and the message says why.
TEST(BatchTool, InputThatCannotBeRead) {
  const Outcome o = RunScript("$BATCH </");
  EXPECT_EQ(o.status, kExitFailure);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "sdyav-batch: cannot read standard input: Is a directory\n");
}

// A wrong header is the answer: no more input is read.
TEST(BatchTool, EndlessInputAfterAWrongHeader) {
  const Outcome o = RunScript("timeout 30 $BATCH </dev/zero");
  EXPECT_EQ(o.status, kExitFailure);
  EXPECT_EQ(o.err, "sdyav-batch: line 1: line longer than 4096 bytes: " +
                       kMustName + "\n");
}

// Stopped by a signal mid-run, through pipes on both sides: the answers of
// the records read whole are written out whole, never part of a record,
// and the status is 128 + the signal's number. The input either flows on
// (the tool busy when the signal comes) or stalls inside a record (the tool
// waiting for it).
TEST(BatchTool, SignalsMidRunLeaveWholeRecords) {
  const std::string row = "Хлор,Инверсия,1,Открытое,Открытая,1,1";
  const std::string answer = row + ",6758.10,202.74,685078.25,0.50,1.20\n";
  constexpr int kStalledRows = 5000;
  struct Signal {
    const char* name;
    int number;
  };
  for (const Signal signal : {Signal{"INT", SIGINT}, Signal{"TERM", SIGTERM},
                              Signal{"HUP", SIGHUP}}) {
    for (const char* jobs : {"1", "4"}) {
      for (const bool stalled : {false, true}) {
        // Flowing: far more than is answered by the time of the signal.
        // The input never ends: only the signal ends the run.
        const std::string rows =
            "yes " + row + " | head -n " +
            std::to_string(stalled ? kStalledRows : 300000) +
            (stalled ? "; printf Хлор,Инвер" : "") + "; exec sleep 30";
        // Signals once answers are coming out, and for a stalled input
        // once nearly all are out (what is held back is less than a block
        // or a piece), so that all of it has surely been read.
        const std::size_t outAtSignal =
            stalled ? kStalledRows * answer.size() - (150U << 10U) : 65536;
        const Outcome o = RunScript(
            "set -m; d=$(mktemp -d -p /dev/shm 2>/dev/null || mktemp -d); "
            "mkfifo $d/in $d/out; ( echo " +
            std::string(kInputHeader) + "; " + rows + " ) >$d/in & p=$!; " +
            "$BATCH --jobs " + jobs + " <$d/in >$d/out & b=$!; " +
            "cat $d/out >$d/got & c=$!; for i in $(seq 1000); do " +
            "[ $(stat -c %s $d/got) -ge " + std::to_string(outAtSignal) +
            " ] && break; sleep 0.02; done; " + "sleep " +
            (stalled ? "0.2" : "0") + "; kill -s " + signal.name +
            " $b; wait $b; s=$?; wait $c; kill $p; cat $d/got; rm -r $d; " +
            "exit $s");
        const std::string where = std::string(signal.name) + ", jobs " + jobs +
                                  (stalled ? ", stalled" : ", flowing");
        EXPECT_EQ(o.status, 128 + signal.number) << where;
        ASSERT_EQ(o.out.rfind(kOutHeader, 0), 0U) << where;
        const std::string answers =
            o.out.substr(std::string(kOutHeader).size());
        EXPECT_EQ(answers.size() % answer.size(), 0U) << where;
        std::size_t whole = 0;
        while (answers.compare(whole * answer.size(), answer.size(), answer) ==
               0) {
          ++whole;
        }
        EXPECT_EQ(whole * answer.size(), answers.size())
            << where << ": a record cut after " << whole;
        if (stalled) {
          EXPECT_EQ(whole, std::size_t{kStalledRows}) << where;
        }
      }
    }
  }
}

#endif

// Help and messages go to a file byte for byte, whatever the platform; a
// console on Windows gets them as UTF-16 (no console is had under Wine here,
// so that conversion is held to its text).
TEST(StandardStreams, TextToAFileIsItsBytes) {
  const std::string text =
      Usage(Language::Russian) + "ошибка \xF0\x9F\x98\x80\n";
  const std::string path = ::testing::TempDir() + "write_text.txt";
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(WriteText(fileno(file), text));
  std::rewind(file);
  std::string back(text.size() + 1, '\0');
  back.resize(std::fread(back.data(), 1, back.size(), file));
  std::fclose(file);
  std::remove(path.c_str());
  EXPECT_EQ(back, text);
#ifdef _WIN32
  EXPECT_EQ(Utf16Of("Гп = N·v \xF0\x9F\x98\x80\n"), L"Гп = N·v \U0001F600\n");
  EXPECT_EQ(Utf16Of("a\xFF"
                    "b"),
            L"a\uFFFDb");
  EXPECT_EQ(Utf16Of(""), L"");
#endif
}

}  // namespace
}  // namespace sdyav::batch
