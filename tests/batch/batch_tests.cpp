#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "batch.h"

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

// Fed in chunks of the given size to show the reader keeps state across
// chunk borders.
Outcome RunBatch(const std::string& input, std::size_t chunk = 1U << 20U) {
  Outcome o;
  BatchRun run([&](std::string_view d) { o.out.append(d); },
               [&](std::string_view d) { o.err.append(d); });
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
  EXPECT_EQ(o.out, std::string(kOutHeader) +
                       "Хлор,Инверсия,1,Открытое,Открытая,10000,1000,"
                       "3136831.00,94104.93,147595624448.00,500.00,1.20\n"
                       "Хлор,Инверсия,1,Открытое,Открытая,1,1,"
                       "6758.10,202.74,685078.25,0.50,1.20\n");
  EXPECT_EQ(o.err,
            "line 4: substance \"Сернистый \"ангидрид\" is not one of: Аммиак, "
            "Хлор, Фосген, Сернистый ангидрид\n"
            "line 5: expected 7 fields "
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
    EXPECT_EQ(o.err, "line 2: " + std::string(c.message) + "\n") << c.line;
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
            "line 2: line longer than 4096 bytes\n"
            "line 3: stability \"" +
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
    EXPECT_EQ(o.status, kExitBadHeader) << input;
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
};

// Every case at several chunk sizes: the outcome never depends on where the
// input was cut.
void ExpectRuns(const std::vector<RunCase>& cases) {
  for (const RunCase& c : cases) {
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20U}) {
      const Outcome o = RunBatch(c.input, chunk);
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
       "line 3: a quote opened here is not closed\n", kExitBadLines},
      {"QuoteInALaterField",
       std::string(kHeader) + "Хлор,\"Инверсия,1,Открытое,Открытая,1,1\n" +
           Repeat(good, 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "line 2: a quote opened here is not closed\n", kExitBadLines},
      {"QuoteNearTheEnd", kHeader + good + "\"" + good + good,
       kOutHeader + Repeat(kGoodAnswer, 2),
       "line 3: a quote opened here is not closed\n", kExitBadLines},
      {"QuoteOnTheLastLine", kHeader + good + "\"" + kGood,
       kOutHeader + Repeat(kGoodAnswer, 1),
       "line 3: a quote opened here is not closed\n", kExitBadLines},
      {"CrLfLines",
       "substance,stability,wind,storage,terrain,quantity,distance\r\n\"" +
           std::string(kGood) + "\r\n" +
           Repeat(std::string(kGood) + "\r\n", 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "line 2: a quote opened here is not closed\n", kExitBadLines},
      {"TwoQuotes",
       kHeader + ("\"" + good) + Repeat(good, 150) + ("\"" + good) +
           Repeat(good, 150),
       kOutHeader + Repeat(kGoodAnswer, 300),
       "line 2: a quote opened here is not closed\n"
       "line 153: a quote opened here is not closed\n",
       kExitBadLines},
      // The record began on line 2 with a field closed on line 3; the quote
      // that stays open is line 3's, and reading goes on at line 4.
      {"QuoteOpenedOnTheRecordsSecondLine",
       kHeader + std::string("\"a\nb\",x,\"c\n") + Repeat(good, 200),
       kOutHeader + Repeat(kGoodAnswer, 200),
       "line 3: a quote opened here is not closed\n", kExitBadLines},
      {"QuotedFieldLongerThanALine", kHeader + ("\"" + longLine + "\n") + good,
       kOutHeader + Repeat(kGoodAnswer, 1),
       "line 2: line longer than 4096 bytes\n", kExitBadLines},
      // Past the bound, quotes mean nothing until the line ends.
      {"QuotePastTheBound", kHeader + (longLine + ",\"abc\n") + good + good,
       kOutHeader + Repeat(kGoodAnswer, 2),
       "line 2: line longer than 4096 bytes\n", kExitBadLines},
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
  for (const Case& c : cases) {
    const Outcome o =
        RunBatch(std::string(kHeader) + c.field +
                 ",Инверсия,1,Открытое,Открытая,1,1\n" + kGood + "\n");
    EXPECT_EQ(o.err, "line 2: substance \"" + std::string(c.shown) +
                         "\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
                         "ангидрид\n")
        << c.shown;
    EXPECT_EQ(o.out, kOutHeader + std::string(kGoodAnswer)) << c.shown;
  }
  // Cut after 60 characters, an escaped byte counting as one.
  const Outcome o = RunBatch(std::string(kHeader) + std::string(61, '\xFF') +
                             ",Инверсия,1,Открытое,Открытая,1,1\n");
  EXPECT_EQ(o.err, "line 2: substance \"" + Repeat("\\xFF", 60) +
                       "...\" is not one of: Аммиак, Хлор, Фосген, "
                       "Сернистый ангидрид\n");
}

TEST(Batch, HeaderAfterBlankLinesAndMarks) {
  const std::string mustBe =
      ": the first line must be "
      "substance,stability,wind,storage,terrain,quantity,distance\n";
  const std::string good = std::string(kGood) + "\n";
  ExpectRuns({
      {"BlankLinesFirst", "\n\r\n" + (kHeader + good),
       kOutHeader + std::string(kGoodAnswer), "", kExitOk},
      {"BomAndQuotedFirstName",
       "\xEF\xBB\xBF\"substance\",stability,wind,storage,terrain,quantity,"
       "distance\n" +
           good,
       kOutHeader + std::string(kGoodAnswer), "", kExitOk},
      {"BomThenBlankLine", "\xEF\xBB\xBF\n" + (kHeader + good),
       kOutHeader + std::string(kGoodAnswer), "", kExitOk},
      {"FirstLineTooLong", std::string(5000, 'x') + "\n" + kHeader + good, "",
       "line 1: line longer than 4096 bytes" + mustBe, kExitBadHeader},
      {"QuoteNotClosed", "\"" + (kHeader + good), "",
       "line 1: a quote opened here is not closed" + mustBe, kExitBadHeader},
      {"HalfABom", "\xEF\xBB", "",
       "line 1: wrong header \"\\xEF\\xBB\"" + mustBe, kExitBadHeader},
      {"OnlyBlankLines", "\n\r\n\n", "", "missing header line" + mustBe,
       kExitBadHeader},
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

#ifndef _WIN32
// Runs a bash script with SIGPIPE ignored, as a shell loop or a service
// may leave it, and $BATCH naming the tool; gives the exit status and what
// the tool wrote to standard error.
int RunScript(const std::string& script, std::string& err) {
  // CTest runs tests side by side: a file of this test's own.
  const std::string errFile =
      ::testing::TempDir() + "batch_err_" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
  const std::string cmd = "BATCH='" + std::string(SDYAV_BATCH_EXE) +
                          "' bash -c 'trap \"\" PIPE; " + script + "' 2>" +
                          errFile;
  const int status = std::system(cmd.c_str());
  err.clear();
  if (std::FILE* f = std::fopen(errFile.c_str(), "rb")) {
    char buf[4096];
    std::size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
      err.append(buf, n);
    }
    std::fclose(f);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    std::string err;
    const int status = RunScript(c.script, err);
    EXPECT_EQ(status, kExitBadHeader) << c.name;
    EXPECT_EQ(err, c.err) << c.name;
  }
}

// A wrong header is the answer: no more input is read.
TEST(BatchTool, EndlessInputAfterAWrongHeader) {
  std::string err;
  EXPECT_EQ(RunScript("timeout 30 $BATCH </dev/zero >/dev/null", err),
            kExitBadHeader);
  EXPECT_EQ(err,
            "line 1: line longer than 4096 bytes: the first line must be "
            "substance,stability,wind,storage,terrain,quantity,distance\n");
}

#endif

}  // namespace
}  // namespace sdyav::batch
