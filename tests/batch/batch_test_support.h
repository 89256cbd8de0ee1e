// What the tests of sdyav-batch's modules share: the header lines, a run
// fed in chunks, a table of runs, and the tool itself in a child process.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "batch.h"

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace sdyav::batch {

inline constexpr const char* kHeader =
    "substance,stability,wind,storage,terrain,quantity,distance\n";
inline constexpr const char* kOutHeader =
    "substance,stability,wind,storage,terrain,quantity,distance,"
    "depth,width,area,time,duration,error\n";

inline const std::string kMustName =
    "the first line must name the columns substance, stability, wind, "
    "storage, terrain, quantity, distance (or Вещество, Устойчивость, Ветер, "
    "Хранилище, Местность, Расстояние, Количество), in any order";
inline const std::string kNoColumn =
    "no columns \"substance\", \"stability\", \"wind\", \"storage\", "
    "\"terrain\", \"quantity\", \"distance\": " +
    kMustName;

inline constexpr const char* kGood = "Хлор,Инверсия,1,Открытое,Открытая,1,1";
inline constexpr const char* kGoodAnswer =
    "Хлор,Инверсия,1,Открытое,Открытая,1,1,"
    "6758.10,202.74,685078.25,0.50,1.20,\n";

// A field as CSV writes it: quoted, its quotes doubled, where it holds the
// separator, a quote or a line break.
inline std::string Csv(const std::string& field, char separator = ',') {
  if (field.find_first_of(std::string("\"\r\n") + separator) ==
      std::string::npos) {
    return field;
  }
  std::string out = "\"";
  for (const char c : field) {
    out += c == '"' ? "\"\"" : std::string(1, c);
  }
  return out + "\"";
}

// The line a bad row comes back as: its fields as written (as many as the
// header has), the five answers empty, the reason last.
inline std::string BadRow(const std::string& fields, const std::string& reason,
                          char separator = ',') {
  return fields + std::string(6, separator) + Csv(reason, separator) + "\n";
}

struct Outcome {
  std::string out;
  std::string err;
  int status;
};

inline std::string CrLf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += '\r';
    }
    out += c;
  }
  return out;
}

inline std::string Repeat(const std::string& line, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) {
    out += line;
  }
  return out;
}

// Fed in chunks of the given size to show the reader keeps state across
// chunk borders.
inline Outcome RunBatch(const std::string& input, std::size_t chunk = 1U << 20U,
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
inline void ExpectRuns(const std::vector<RunCase>& cases) {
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

// A file name of this process's own: other build trees run the same tests
// at the same time, in the same temporary folder.
inline std::string OwnTemp(const std::string& name) {
#ifdef _WIN32
  const int pid = _getpid();
#else
  const int pid = static_cast<int>(getpid());
#endif
  return ::testing::TempDir() + std::to_string(pid) + "_" + name;
}

// The program itself: standard streams and exit statuses.
inline int RunTool(const std::string& args, const std::string& input,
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

#ifndef _WIN32
inline std::string ReadFile(const std::string& path) {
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
inline Outcome RunScript(const std::string& script) {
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
#endif

}  // namespace sdyav::batch
