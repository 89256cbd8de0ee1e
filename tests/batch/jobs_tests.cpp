// The threaded run must write what the single-threaded one writes, byte for
// byte, on standard output and standard error, with the same status:
// whatever the input, wherever it is cut into pieces and however it is fed.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "batch.h"
#include "chunker.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sdyav::batch {
namespace {

struct Outcome {
  std::string out;
  std::string err;
  int status = 0;
  int outCalls = 0;
};

// readFails: the input ends as a failed read would end it, not at its end.
Outcome RunBatch(const std::string& input, BatchOptions options,
                 std::size_t feed, bool readFails = false) {
  Outcome o;
  BatchRun run(
      [&](std::string_view d) {
        o.out.append(d);
        ++o.outCalls;
      },
      [&](std::string_view d) { o.err.append(d); }, options);
  for (std::size_t i = 0; i < input.size() && !run.Done(); i += feed) {
    run.Feed(std::string_view(input).substr(i, feed));
  }
  if (readFails) {
    run.StopAtLastRecord();
  } else {
    o.status = run.Finish();
  }
  return o;
}

constexpr const char* kHeader =
    "substance,stability,wind,storage,terrain,quantity,distance\n";

// Scenarios going round the choices, with a bad line of each kind every
// few lines: unknown choices, wrong field counts, stray and unclosed
// quotes, quoted line breaks, lines past the bound, blank and CR LF lines.
std::string Mixed(int lines, int every) {
  static const char* const kSubstances[] = {"Аммиак", "Хлор", "Фосген",
                                            "Сернистый ангидрид"};
  static const char* const kStability[] = {"Инверсия", "Изотермия",
                                           "Конвекция"};
  static const std::vector<std::string> kBad = {
      "Хлорр,Инверсия,1,Открытое,Открытая,1,1\n",
      "Хлор,Инверсия,1,Открытое,Открытая,1\n",
      "Хлор,Инверсия,1,Открытое,Открытая,100000,1\n",
      "\"Хлор,Инверсия,1,Открытое,Открытая,1,1\n",
      "Хлор,\"Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\"x,Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\nИнверсия\",1,Открытое,Открытая,1,1\n",
      "\"Хлор\",\"Инверсия\",\"1\",Открытое,Открытая,\"1\n2\",1\n",
      "\"\"\"\n\"\n",
      std::string(CsvReader::kMaxRecordBytes + 900, 'x') + "\n",
      std::string(2 * CsvReader::kMaxRecordBytes + 800, 'y') + ",\"abc\n",
      std::string("\"")
          .append(CsvReader::kMaxRecordBytes + 100, 'z')
          .append("\n"),
      "\n",
      "\r\n",
      "Хлор,Инверсия,1,Открытое,Открытая,1,1\r\n",
      "Хлор;Инверсия;1;Открытое;Открытая;1;1\n",
      "\xC2\x85,Инверсия,1,Открытое,Открытая,1,1\n",
  };
  std::string s = kHeader;
  for (int i = 0; i < lines; ++i) {
    if (i % every == every - 1) {
      s += kBad[static_cast<std::size_t>(i / every) % kBad.size()];
      continue;
    }
    s += std::string(kSubstances[i % 4]) + "," + kStability[(i / 4) % 3] + "," +
         std::to_string(i / 12 % 6 + 1) + "," +
         (i / 72 % 2 == 0 ? "Открытое" : "Обвалованное") + "," +
         (i / 144 % 2 == 0 ? "Открытая" : "Закрытая") + "," +
         std::to_string(static_cast<int>(std::int64_t{i} * 7919 % 100000)) +
         "," +
         std::to_string(static_cast<int>(std::int64_t{i} * 104729 % 100000)) +
         "\n";
  }
  return s;
}

void ExpectSameAsOneThread(const std::string& name, const std::string& input,
                           BatchOptions base = {}, bool readFails = false) {
  BatchOptions one = base;
  one.jobs = 1;
  const Outcome reference = RunBatch(input, one, 1U << 20U, readFails);
  struct Shape {
    unsigned jobs;
    std::size_t bytes;
    std::size_t lines;
    std::size_t feed;
  };
  for (const Shape& shape :
       {Shape{8, 1, 1, 1U << 20U}, Shape{8, 61, 3, 7}, Shape{2, 4096, 4096, 1},
        Shape{8, 200, 2, 3}, Shape{4, 128U << 10U, 4096, 4096}}) {
    BatchOptions options = base;
    options.jobs = shape.jobs;
    options.pieceBytes = shape.bytes;
    options.pieceLines = shape.lines;
    const Outcome o = RunBatch(input, options, shape.feed, readFails);
    const std::string where = name + ", jobs " + std::to_string(shape.jobs) +
                              ", pieces of " + std::to_string(shape.bytes) +
                              " bytes and " + std::to_string(shape.lines) +
                              " lines, fed " + std::to_string(shape.feed);
    EXPECT_EQ(o.out, reference.out) << where;
    EXPECT_EQ(o.err, reference.err) << where;
    EXPECT_EQ(o.status, reference.status) << where;
  }
}

TEST(Jobs, BadLinesSpreadThroughTheInput) {
  const std::string input = Mixed(3000, 7);
  ExpectSameAsOneThread("mixed", input);
  BatchOptions skip;
  skip.skipBadRows = true;
  ExpectSameAsOneThread("mixed, bad rows left out", input, skip);
  // The pieces were many: not one piece that is the single-threaded run.
  BatchOptions options;
  options.jobs = 8;
  options.pieceBytes = 256;
  EXPECT_GT(RunBatch(input, options, 1U << 20U).outCalls, 10);
  // Without the header, the rows only.
  options.header = false;
  BatchOptions one;
  one.jobs = 1;
  const Outcome withHeader = RunBatch(input, one, 1U << 20U);
  EXPECT_EQ(RunBatch(input, options, 4096).out,
            withHeader.out.substr(withHeader.out.find('\n') + 1));
}

// A piece may end only between records: line breaks inside quotes put
// record ends off the line ends, on every line of a quoted run.
TEST(Jobs, QuotedLineBreaksAtEveryCut) {
  const std::string good = "Хлор,Инверсия,1,Открытое,Открытая,1,1\n";
  std::string input = kHeader;
  for (int n = 0; n < 40; ++n) {
    input += good;
    input.append("\"")
        .append(static_cast<std::size_t>(n % 5), '\n')
        .append("Хлор\",Инверсия,1,Открытое,Открытая,1,\"1")
        .append(static_cast<std::size_t>(n % 3), '\n')
        .append("\"\n");
    input += "\"Хлор\",\"Инверсия\",\"1\",\"Открытое\",\"Открытая\",1,1\n";
  }
  ExpectSameAsOneThread("quoted line breaks", input);
  // A quote left open near a long stretch of quote-free lines: the reader
  // goes back to the line after the quote's.
  std::string open = kHeader + std::string("\"") + good;
  for (int i = 0; i < 300; ++i) {
    open += good;
  }
  ExpectSameAsOneThread("open quote", open);
  ExpectSameAsOneThread("open quote, CR LF",
                        "substance,stability,wind,storage,terrain,quantity,"
                        "distance\r\n\"\r\n" +
                            open.substr(std::string(kHeader).size() + 1));
}

// Quoted lines the cutter reads without a reader, and the shapes close to
// them that it must leave to one.
TEST(Jobs, QuotedLinesOfEveryShape) {
  const std::vector<std::string> lines = {
      "\"Хлор\",\"Инверсия\",\"1\",\"Открытое\",\"Открытая\",\"1\",\"1\"\n",
      "\"Хлор\",\"Инверсия\",\"1\",\"Открытое\",\"Открытая\",\"1\",\"1\"\r\n",
      "\"Хлор\",\"Инв\"\"ерсия\",1,Открытое,Открытая,1,1\n",
      "Хлор,\"\",\"\"\"\",Открытое,\"\",1,\"\"\n",
      "Хл\"ор,Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\"x,Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\"\rx,Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\r\",Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\n\",Инверсия,1,Открытое,Открытая,1,1\n",
      "\"Хлор\",\"Инверсия\n\"\"\n\",1,Открытое,Открытая,1,1\n",
      std::string(1, '"').append(CsvReader::kMaxRecordBytes + 900, 'x') +
          "\",Инверсия,1,Открытое,Открытая,1,1\n",
      std::string(1, '"').append(CsvReader::kMaxRecordBytes - 16, 'x') +
          "\",\"Инверсия\"\n",
      "\"Хлор\",\"Инверсия\",1,Открытое,Открытая,1,\"1\n",
  };
  std::string input = kHeader;
  for (std::size_t i = 0; i < 40 * lines.size(); ++i) {
    input += lines[(i * 7) % lines.size()];
  }
  ExpectSameAsOneThread("quoted shapes", input);
  ExpectSameAsOneThread("quoted shapes, no last line end",
                        input + "\"Хлор\",\"Инверсия\"");
}

// Lines longer than a piece, with and without quotes, and input that ends
// inside one.
TEST(Jobs, LinesLongerThanAPiece) {
  const std::string good = "Хлор,Инверсия,1,Открытое,Открытая,1,1\n";
  for (const std::string& line :
       {std::string(300000, 'x'), std::string(1, '"').append(300000, 'x'),
        std::string(3000, 'x') + "\"" + std::string(300000, '\r'),
        std::string(Chunker::kLineKeep - 1, 'x'),
        std::string(Chunker::kLineKeep + 1, 'x')}) {
    const std::string input = kHeader + good + line + "\n" + good + line;
    ExpectSameAsOneThread("long line of " + std::to_string(line.size()), input);
  }
}

TEST(Jobs, DialectsAndHeaders) {
  const std::string row = "Хлор;Инверсия;1;Открытое;Открытая;1;1\r\n";
  std::string semicolon =
      "\xEF\xBB\xBFsubstance;stability;wind;storage;terrain;quantity;"
      "distance\r\n";
  // Windows-1251: "Хлор" and "Инверсия" in that code page.
  std::string cp1251 = kHeader;
  for (int i = 0; i < 200; ++i) {
    semicolon += row;
    cp1251 +=
        "\xD5\xEB\xEE\xF0,\xC8\xED\xE2\xE5\xF0\xF1\xE8\xFF,1,x,y,1,1\n"
        "\xD5\xEB\xEE\xF0,\xC8\xED\xE2\xE5\xF0\xF1\xE8\xFF,7,x,y,1,1\n";
  }
  ExpectSameAsOneThread("semicolon, mark, CR LF", semicolon);
  ExpectSameAsOneThread("Windows-1251", cp1251);
  BatchOptions forced;
  forced.encoding = Encoding::Cp1251;
  ExpectSameAsOneThread("Windows-1251 given", cp1251, forced);
  // All ASCII: the encoding is never decided, the run stays on one thread.
  std::string ascii = kHeader;
  for (int i = 0; i < 300; ++i) {
    ascii += "x,y\n";
  }
  ExpectSameAsOneThread("ASCII only", ascii);
  for (const char* input : {"", "\n", "wrong\nХлор\n", kHeader,
                            "substance,stability,wind,storage,terrain,"
                            "quantity,distance"}) {
    ExpectSameAsOneThread("header case", input);
  }
}

// A read that fails mid-run: every record read whole is answered or
// reported, the one the failure cut is not, whatever the threads.
TEST(Jobs, InputThatFailsMidRun) {
  std::string plain = kHeader;
  for (int i = 1; i <= 2000; ++i) {
    plain += "Хлор,Инверсия,1,Открытое,Открытая," + std::to_string(i) + ",1\n";
  }
  BatchOptions one;
  one.jobs = 1;
  BatchOptions many;
  many.jobs = 4;
  many.pieceBytes = 500;
  for (const std::size_t at :
       {plain.size() / 2, plain.size() - 1, std::string(kHeader).size() + 5}) {
    const std::string read = plain.substr(0, at);
    const std::string whole = read.substr(0, read.rfind('\n') + 1);
    const Outcome expected = RunBatch(whole, one, 1U << 20U);
    for (const BatchOptions& options : {one, many}) {
      const Outcome o = RunBatch(read, options, 4096, true);
      EXPECT_EQ(o.out, expected.out) << at << ", jobs " << options.jobs;
      EXPECT_EQ(o.err, "") << at;
    }
  }
  // Bad lines, quoted line breaks and CR LF, cut anywhere.
  const std::string mixed = Mixed(400, 7);
  for (std::size_t at = 40; at < mixed.size(); at += mixed.size() / 9 + 13) {
    ExpectSameAsOneThread("mixed, read failing at " + std::to_string(at),
                          mixed.substr(0, at), {}, true);
  }
}

// Threads the system refuses, at each start in turn: the run says so once
// and otherwise gives the bytes of one thread, on the workers that started or
// on the caller's thread alone.
TEST(Jobs, ThreadsThatCannotStart) {
  const std::string input = Mixed(2000, 7);
  BatchOptions one;
  one.jobs = 1;
  const Outcome reference = RunBatch(input, one, 1U << 20U);
  constexpr unsigned kJobs = 4;
  for (std::size_t refused = 0; refused <= kJobs; ++refused) {
    std::size_t starts = 0;
    BatchOptions options;
    options.jobs = kJobs;
    options.pieceBytes = 300;
    options.beforeThreadStart = [&] {
      if (starts++ == refused) {
        throw std::system_error(
            std::make_error_code(std::errc::resource_unavailable_try_again));
      }
    };
    const std::string problem =
        std::make_error_code(std::errc::resource_unavailable_try_again)
            .message();
    const std::string note =
        refused < 2
            ? "sdyav-batch: cannot start a thread (" + problem +
                  "): going on with this one alone\n"
            : "sdyav-batch: only " + std::to_string(refused - 1) +
                  " of 4 threads could start (" + problem +
                  "): going on with " + std::to_string(refused - 1) + "\n";
    const Outcome o = RunBatch(input, options, 4096);
    EXPECT_EQ(o.out, reference.out) << refused;
    // Said where the threads were wanted, once.
    std::string err = o.err;
    const std::size_t at = err.find(note);
    ASSERT_NE(at, std::string::npos) << refused << ": " << o.err.substr(0, 300);
    err.erase(at, note.size());
    EXPECT_EQ(err, reference.err) << refused;
    EXPECT_EQ(o.status, reference.status) << refused;
  }
}

#ifndef _WIN32
// The program: the example file and a generated one through --jobs 1 and
// --jobs 8, standard output and standard error kept apart.
Outcome RunTool(const std::string& args, const std::string& inputFile,
                const std::string& before = "") {
  // Other build trees run the same tests at the same time: names of this
  // process's own.
  const std::string base =
      ::testing::TempDir() + std::to_string(getpid()) + "_jobs_" +
      ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string cmd = before + SDYAV_BATCH_EXE + " " + args + " <" +
                          inputFile + " >" + base + ".out 2>" + base + ".err";
  const int status = std::system(cmd.c_str());
  const auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in),
                       std::istreambuf_iterator<char>());
  };
  Outcome o;
  o.out = read(base + ".out");
  o.err = read(base + ".err");
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(JobsTool, SameBytesAndStatusAsOneThread) {
  const std::string generated =
      ::testing::TempDir() + std::to_string(getpid()) + "_jobs_generated.csv";
  {
    // Several pieces of the program's own size.
    std::ofstream out(generated, std::ios::binary);
    out << Mixed(40000, 97);
  }
  for (const std::string& file :
       {std::string(SDYAV_EXAMPLES "/scenarios.csv"), generated}) {
    const Outcome one = RunTool("--jobs 1", file);
    const Outcome eight = RunTool("--jobs 8", file);
    EXPECT_EQ(eight.out, one.out) << file;
    EXPECT_EQ(eight.err, one.err) << file;
    EXPECT_EQ(eight.status, one.status) << file;
    EXPECT_NE(one.out, "") << file;
  }
}

// Under a memory limit that leaves room for some threads' stacks only: the
// threads that started answer, the rest are said once, nothing hangs
// (timeout turns a hang into status 124).
// What is left beside the stacks that fit must still hold the run's
// buffers: the limit sits midway between two counts of stacks for a
// program of about 7 MB mapped.
TEST(JobsTool, MemoryLimitLeavesRoomForFewThreads) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the limit";
#else
  const std::string file =
      ::testing::TempDir() + std::to_string(getpid()) + "_jobs_limited.csv";
  {
    // Past the first block, where the threads start.
    std::ofstream out(file, std::ios::binary);
    out << Mixed(5000, 97);
  }
  const Outcome one = RunTool("--jobs 1", file);
  const Outcome limited =
      RunTool("--jobs 64", file, "ulimit -v 156000 && timeout 30 ");
  EXPECT_EQ(limited.out, one.out);
  EXPECT_EQ(limited.status, one.status);
  // Said once, the rest as from one thread.
  std::string err = limited.err;
  const std::size_t at = err.find("sdyav-batch: only ");
  ASSERT_NE(at, std::string::npos) << limited.err;
  const std::size_t end = err.find('\n', at);
  EXPECT_NE(err.substr(at, end - at).find(" of 64 threads could start ("),
            std::string::npos)
      << limited.err;
  err.erase(at, end + 1 - at);
  EXPECT_EQ(err, one.err);
#endif
}
#endif

}  // namespace
}  // namespace sdyav::batch
