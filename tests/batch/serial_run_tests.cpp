// The single-threaded run, the reference every other must match: the
// header, the dialect and the encoding it decides, every record answered or
// named as bad, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch_test_support.h"
#include "sdyav/cp1251.h"
#include "worked_examples.h"

namespace sdyav::batch {
namespace {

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
    expected += ",\n";  // and no reason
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
  // Written as it was read: the mark, CR LF; every row in its place, the
  // blank one too, the line break inside a field as it was.
  EXPECT_EQ(o.out,
            "\xEF\xBB\xBF" +
                CrLf(std::string(kOutHeader) +
                     "Хлор,Инверсия,1,Открытое,Открытая,10000,1000,"
                     "3136831.00,94104.93,147595624448.00,500.00,1.20,\n"
                     "\n" +
                     BadRow("\"Сернистый \"\"ангидрид\",Инверсия,1,Открытое,"
                            "Открытая,1,1",
                            "substance \"Сернистый \"ангидрид\" is not one "
                            "of: Аммиак, Хлор, Фосген, Сернистый ангидрид") +
                     "\"Хлор,") +
                "\n" +
                CrLf("Инверсия\"," +
                     BadRow("1,Открытое,Открытая,1,1,",
                            "expected 7 fields, as the header has, found 6") +
                     kGoodAnswer));
  EXPECT_EQ(o.err,
            "sdyav-batch: line 4: substance \"Сернистый \"ангидрид\" is not "
            "one of: Аммиак, "
            "Хлор, Фосген, Сернистый ангидрид\n"
            "sdyav-batch: line 5: expected 7 fields, as the header has, "
            "found 6\n");
  EXPECT_EQ(o.status, kExitBadLines);
}

// A bad row is named on standard error and comes back in its place, with
// its fields, the answers' columns empty and the reason; --skip-bad-rows
// leaves it out, as earlier versions did.
TEST(Batch, BadLinesAreNamedAndSkipped) {
  struct Case {
    const char* line;
    std::string message;
    const char* row = nullptr;  // the fields it comes back with, if others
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
      // As many fields as the header has: the one past them left out, the
      // missing ones empty.
      {"Хлор,Инверсия,1,Открытое,Открытая,1,1,",
       "expected 7 fields, as the header has, found 8",
       "Хлор,Инверсия,1,Открытое,Открытая,1,1"},
      {"Хлор,Инверсия,1,Открытое,Открытая,1",
       "expected 7 fields, as the header has, found 6",
       "Хлор,Инверсия,1,Открытое,Открытая,1,"},
      // A record the reader could not read gives back no fields.
      {"\"Хлор\"x,Инверсия,1,Открытое,Открытая,1,1",
       "text after the closing quote of a field", ",,,,,,"},
      {"\"Хлор,Инверсия,1,Открытое,Открытая,1,1",
       "a quote opened here is not closed", ",,,,,,"},
  };
  const std::string next = "Хлор,Инверсия,2,Открытое,Открытая,1,1,";
  const std::string figures = "4257.33,127.72,271873.44,0.25,0.84";
  BatchOptions skip;
  skip.skipBadRows = true;
  for (const Case& c : cases) {
    const std::string input =
        kHeader + (c.line + ("\n" + next.substr(0, next.size() - 1)) + "\n");
    const Outcome o = RunBatch(input);
    EXPECT_EQ(o.err, "sdyav-batch: line 2: " + c.message + "\n") << c.line;
    EXPECT_EQ(o.out, kOutHeader +
                         BadRow(c.row != nullptr ? c.row : c.line, c.message) +
                         next + figures + ",\n")
        << c.line;
    EXPECT_EQ(o.status, kExitBadLines) << c.line;
    const Outcome skipped = RunBatch(input, 1U << 20U, skip);
    EXPECT_EQ(skipped.err, o.err) << c.line;
    EXPECT_EQ(skipped.out,
              "substance,stability,wind,storage,terrain,quantity,distance,"
              "depth,width,area,time,duration\n" +
                  next + figures + "\n")
        << c.line;
    EXPECT_EQ(skipped.status, kExitBadLines) << c.line;
  }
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
      {"FirstLineTooLong",
       std::string(CsvReader::kMaxRecordBytes + 900, 'x') + "\n" + kHeader +
           good,
       "", "sdyav-batch: line 1: line longer than 8192 bytes" + mustBe,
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
      {"StrayBytesFirstInUtf8", input,
       kOutHeader +
           BadRow(stray.substr(0, stray.size() - 1),
                  "substance \"\\xD5\\xEB\\xEE\\xF0" +
                      notOneOf.substr(0, notOneOf.size() - 1)) +
           Repeat(kGoodAnswer, 3),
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
  // The reason, which holds commas, is put in once the rest is in the
  // dialect: quoted where "," separates, as it is where ";" does.
  const std::string reason = "expected 7 fields, as the header has, found 2";
  const std::string answers =
      std::string(kOutHeader) + "x,1,,,,,,,,,,,REASON\n" +
      "Сернистый ангидрид,Инверсия,4,Обвалованное,Открытая,99999,99999,"
      "371909.97,11157.30,2074755328.00,12499.88,9.89,\n"
      "Хлор,Изотермия,3,Обвалованное,Закрытая,500,2500,"
      "15160.84,2274.13,17238828.00,555.56,11.00,\n";
  for (const DialectCase& d : kDialects) {
    const std::string bad = "sdyav-batch: line 2: " + reason + "\n";
    std::string expected = InDialect(answers, d, true);
    expected.replace(expected.find("REASON"), 6, Csv(reason, d.separator));
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20U}) {
      const Outcome o = RunBatch(InDialect(input, d), chunk);
      EXPECT_EQ(o.out, expected) << d.name;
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
            "depth;width;area;time;duration;error\r\n\xD5\xEB\xEE\xF0;\xC8\xED"
            "\xE2\xE5\xF0\xF1\xE8\xFF;1;\xCE\xF2\xEA\xF0\xFB\xF2\xEE\xE5;"
            "\xCE\xF2\xEA\xF0\xFB\xF2\xE0\xFF;1;1;6758,10;202,74;685078,25;"
            "0,50;1,20;\r\n");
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
  // The reasons as the rows give them, in the dialect's encoding.
  const std::string utf8AsCp1251 =
      "substance \"РҐР»РѕСЂ" + notOneOf.substr(0, notOneOf.size() - 1);
  const std::string utf8AsCp1251Row =
      BadRow(kGood, EncodeCp1251(utf8AsCp1251).value());
  ExpectRuns({
      {"SemicolonWantedCommaGiven", kHeader + good, "",
       "sdyav-batch: line 1: " + kNoColumn + "\n", kExitFailure, semicolon},
      {"CommaWantedSemicolonGiven", semicolons + "\n", "",
       "sdyav-batch: line 1: " + kNoColumn + "\n", kExitFailure, comma},
      {"SemicolonHeaderCommaLines", semicolons + "\n" + good,
       semicolons + ";depth;width;area;time;duration;error\n" +
           BadRow(kGood + std::string(";;;;;;"),
                  "expected 7 fields, as the header has, found 1", ';'),
       "sdyav-batch: line 2: expected 7 fields, as the header has, found 1\n",
       kExitBadLines},
      {"HeaderOfNeither",
       "substance|stability|wind|storage|terrain|quantity|distance\n", "",
       "sdyav-batch: line 1: " + kNoColumn + "\n", kExitFailure},
      {"Utf8ReadAsCp1251", kHeader + good, kOutHeader + utf8AsCp1251Row,
       "sdyav-batch: line 2: substance \"РҐР»РѕСЂ" + notOneOf, kExitBadLines,
       cp1251},
      {"Cp1251ReadAsUtf8", kHeader + cp1251Good,
       kOutHeader + BadRow(cp1251Good.substr(0, cp1251Good.size() - 1),
                           "substance \"\\xD5\\xEB\\xEE\\xF0" +
                               notOneOf.substr(0, notOneOf.size() - 1)),
       "sdyav-batch: line 2: substance \"\\xD5\\xEB\\xEE\\xF0" + notOneOf,
       kExitBadLines, utf8},
      {"MarkKeptAsLettersInCp1251", "\xEF\xBB\xBF" + (kHeader + cp1251Good), "",
       "sdyav-batch: line 1: no column \"substance\": " + kMustName + "\n",
       kExitFailure, cp1251},
      {"MarkWithUtf8Given", "\xEF\xBB\xBF" + (kHeader + good),
       "\xEF\xBB\xBF" + (kOutHeader + std::string(kGoodAnswer)), "", kExitOk,
       utf8},
      {"MoreLettersDecide", kHeader + cp1251Good + cp1251Good + good,
       kOutHeader + Repeat(EncodeCp1251(kGoodAnswer).value(), 2) +
           utf8AsCp1251Row,
       "sdyav-batch: the input is read as Windows-1251, by its text outside "
       "ASCII in the first 201 bytes: UTF-8 characters 28, other bytes 56\n"
       "sdyav-batch: line 4: substance \"РҐР»РѕСЂ" +
           notOneOf,
       kExitBadLines},
  });
}

}  // namespace
}  // namespace sdyav::batch
