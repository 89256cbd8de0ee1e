#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "batch.h"
#include "cores.h"
#include "sdyav/cp1251.h"

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace sdyav::batch {
namespace {

constexpr const char* kHeader =
    "substance,stability,wind,storage,terrain,quantity,distance\n";
constexpr const char* kOutHeader =
    "substance,stability,wind,storage,terrain,quantity,distance,"
    "depth,width,area,time,duration\n";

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
  const std::string input = std::string(kHeader) +
                            "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000\n"
                            "Хлор,Изотермия,3,Обвалованное,Закрытая,500,2500\n"
                            "Фосген,Конвекция,6,Открытое,Открытая,1,100\n"
                            "Сернистый ангидрид,Инверсия,4,Обвалованное,"
                            "Открытая,99999,99999\n"
                            "Аммиак,Инверсия,4,Открытое,Открытая,00000,00001\n";
  const std::string expected =
      std::string(kOutHeader) +
      "Аммиак,Инверсия,1,Открытое,Открытая,10000,1000,"
      "128934.84,3868.04,249362864.00,500.00,1.30\n"
      "Хлор,Изотермия,3,Обвалованное,Закрытая,500,2500,"
      "15160.84,2274.13,17238828.00,555.56,11.00\n"
      "Фосген,Конвекция,6,Открытое,Открытая,1,100,"
      "256.80,205.44,26379.33,11.11,0.42\n"
      "Сернистый ангидрид,Инверсия,4,Обвалованное,Открытая,99999,99999,"
      "371909.97,11157.30,2074755328.00,12499.88,9.89\n"
      "Аммиак,Инверсия,4,Открытое,Открытая,00000,00001,"
      "0.00,0.00,0.00,0.13,0.56\n";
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
            "sdyav-batch: line 5: expected 7 fields "
            "(substance,stability,wind,storage,terrain,quantity,distance), "
            "found 6\n");
  EXPECT_EQ(o.status, kExitBadLines);
}

TEST(Batch, BadLinesAreNamedAndSkipped) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"Хлорр,Инверсия,1,Открытое,Открытая,1,1",
       "substance \"Хлорр\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
       "ангидрид"},
      {"Хлор,инверсия,1,Открытое,Открытая,1,1",
       "stability \"инверсия\" is not one of: Инверсия, Изотермия, Конвекция"},
      {"Хлор,Инверсия,7,Открытое,Открытая,1,1",
       "wind \"7\" is not one of: 1, 2, 3, 4, 5, 6"},
      {"Хлор,Инверсия,1,Открытое ,Открытая,1,1",
       "storage \"Открытое \" is not one of: Открытое, Обвалованное"},
      {"Хлор,Инверсия,1,Открытое,Открытое,1,1",
       "terrain \"Открытое\" is not one of: Открытая, Закрытая"},
      {"Хлор,Инверсия,1,Открытое,Открытая,100000,1",
       "quantity \"100000\" must be 1 to 5 decimal digits (0-9)"},
      {"Хлор,Инверсия,1,Открытое,Открытая,,1",
       "quantity \"\" must be 1 to 5 decimal digits (0-9)"},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,-1",
       "distance \"-1\" must be 1 to 5 decimal digits (0-9)"},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,1\t",
       "distance \"1\\x09\" must be 1 to 5 decimal digits (0-9)"},
      {"Хлор,Инверсия,1,Открытое,Открытая,1,1,",
       "expected 7 fields "
       "(substance,stability,wind,storage,terrain,quantity,distance), found 8"},
      {"\"Хлор\"x,Инверсия,1,Открытое,Открытая,1,1",
       "text after the closing quote of a field"},
      {"\"Хлор,Инверсия,1,Открытое,Открытая,1,1",
       "a quote opened here is not closed"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunBatch(std::string(kHeader) + c.line + "\n" +
                               "Хлор,Инверсия,2,Открытое,Открытая,1,1\n");
    EXPECT_EQ(o.err, "sdyav-batch: line 2: " + std::string(c.message) + "\n")
        << c.line;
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
    EXPECT_NE(o.err.find(std::string("the first line must be ") +
                         "substance,stability,wind,storage,terrain,quantity,"
                         "distance"),
              std::string::npos)
        << o.err;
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
      {"\xC2\x85x", "\\xC2\\x85x"},         // NEL, a C1 control
      {"\xC2\x9F", "\\xC2\\x9F"},           // the last C1 control
      {"\xC2\xA0", "\xC2\xA0"},             // no-break space: printable
      {"\x1B[31m", "\\x1B[31m"},            // a terminal's escape
      {"\x7F", "\\x7F"},                    // DEL
      {"\xFF", "\\xFF"},                    // never UTF-8
      {"Х\xD0", "Х\\xD0"},                  // cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},           // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
  };
  // A good line first: the first letters outside ASCII decide the encoding.
  for (const Case& c : cases) {
    const Outcome o = RunBatch(std::string(kHeader) + kGood + "\n" + c.field +
                               ",Инверсия,1,Открытое,Открытая,1,1\n");
    EXPECT_EQ(o.err, "sdyav-batch: line 3: substance \"" +
                         std::string(c.shown) +
                         "\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
                         "ангидрид\n")
        << c.shown;
    EXPECT_EQ(o.out, kOutHeader + std::string(kGoodAnswer)) << c.shown;
  }
  // Cut after 60 characters, an escaped byte counting as one.
  const Outcome o =
      RunBatch(std::string(kHeader) + kGood + "\n" + std::string(61, '\xFF') +
               ",Инверсия,1,Открытое,Открытая,1,1\n");
  EXPECT_EQ(o.err, "sdyav-batch: line 3: substance \"" + Repeat("\\xFF", 60) +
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
  const std::string mustBe =
      ": the first line must be "
      "substance,stability,wind,storage,terrain,quantity,distance or "
      "substance;stability;wind;storage;terrain;quantity;distance\n";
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
      {"HalfABom", "\xEF\xBB", "",
       "sdyav-batch: line 1: wrong header \"\\xEF\\xBB\"" + mustBe,
       kExitFailure},
      {"OnlyBlankLines", "\n\r\n\n", "",
       "sdyav-batch: missing header line" + mustBe, kExitFailure},
  });
}

// The program itself: standard streams and exit statuses.
int RunTool(const std::string& args, const std::string& input,
            std::string& out) {
  const std::string in = ::testing::TempDir() + "batch_in.csv";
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
  const std::string path = ::testing::TempDir() + "cores_cpu.max";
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
    const std::string fields = d.separator == ';'
                                   ? "substance;stability;wind;storage;"
                                     "terrain;quantity;distance"
                                   : kInputHeader.data();
    const std::string bad = "sdyav-batch: line 2: expected 7 fields (" +
                            fields.substr(0, fields.find('\n')) +
                            "), found 2\n";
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
       "sdyav-batch: line 1: wrong header \"" + std::string(kInputHeader) +
           "\": the first line must be " + semicolons + "\n",
       kExitFailure, semicolon},
      {"CommaWantedSemicolonGiven", semicolons + "\n", "",
       "sdyav-batch: line 1: wrong header \"" + semicolons +
           "\": the first line must be " + std::string(kInputHeader) + "\n",
       kExitFailure, comma},
      {"SemicolonHeaderCommaLines", semicolons + "\n" + good,
       semicolons + ";depth;width;area;time;duration\n",
       "sdyav-batch: line 2: expected 7 fields (" + semicolons + "), found 1\n",
       kExitBadLines},
      {"HeaderOfNeither",
       "substance|stability|wind|storage|terrain|quantity|distance\n", "",
       "sdyav-batch: line 1: wrong header \"substance|stability|wind|storage|"
       "terrain|quantity|distance\": the first line must be " +
           std::string(kInputHeader) + " or " + semicolons + "\n",
       kExitFailure},
      {"Utf8ReadAsCp1251", kHeader + good, kOutHeader,
       "sdyav-batch: line 2: substance \"РҐР»РѕСЂ" + notOneOf, kExitBadLines,
       cp1251},
      {"Cp1251ReadAsUtf8", kHeader + cp1251Good, kOutHeader,
       "sdyav-batch: line 2: substance \"\\xD5\\xEB\\xEE\\xF0" + notOneOf,
       kExitBadLines, utf8},
      {"MarkKeptAsLettersInCp1251", "\xEF\xBB\xBF" + (kHeader + cp1251Good), "",
       "sdyav-batch: line 1: wrong header \"п»ї" +
           std::string(kInputHeader.substr(0, 57)) +
           "...\": the first line must be " + std::string(kInputHeader) +
           " or " + semicolons + "\n",
       kExitFailure, cp1251},
      {"MarkWithUtf8Given", "\xEF\xBB\xBF" + (kHeader + good),
       "\xEF\xBB\xBF" + (kOutHeader + std::string(kGoodAnswer)), "", kExitOk,
       utf8},
      {"FirstLettersDecide", kHeader + cp1251Good + good,
       kOutHeader + EncodeCp1251(kGoodAnswer).value(),
       "sdyav-batch: line 3: substance \"РҐР»РѕСЂ" + notOneOf, kExitBadLines},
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
      ::testing::TempDir() + "batch_" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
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
      "sdyav-batch: missing header line: the first line must be "
      "substance,stability,wind,storage,terrain,quantity,distance or "
      "substance;stability;wind;storage;terrain;quantity;distance\n";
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
      {"--delimiter=\\; --encoding=cp1251 </dev/null", "",
       "sdyav-batch: missing header line: the first line must be "
       "substance;stability;wind;storage;terrain;quantity;distance\n",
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
  EXPECT_EQ(
      o.err,
      "sdyav-batch: line 1: line longer than 4096 bytes: the first line "
      "must be substance,stability,wind,storage,terrain,quantity,distance "
      "or substance;stability;wind;storage;terrain;quantity;distance\n");
}

#endif

}  // namespace
}  // namespace sdyav::batch
