// Scenario tables through the forecast engine: CSV scenarios in, the same
// CSV with the five results added out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "dialect.h"

namespace sdyav::batch {

// The header with "," between the names; ";" is as good, and so are the
// names in Russian (see ColumnName), in any order and beside columns of the
// user's own.
inline constexpr std::string_view kInputHeader =
    "substance,stability,wind,storage,terrain,quantity,distance";

// Where the encoding is neither given nor marked, it is decided by the input
// up to this many bytes, or to its end, before any of it is answered.
inline constexpr std::size_t kEncodingBlockBytes = 64U << 10U;

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadLines = 1;
// The run could not be done: no usable header line, an argument not
// understood, or input or output failed.
inline constexpr int kExitFailure = 2;

// What the command line fixes; the rest the input decides.
struct BatchOptions {
  std::optional<Encoding> encoding;
  char separator = 0;    // ',' or ';'; 0: the header's
  bool header = true;    // false: the output's header line is left out
  bool details = false;  // the verdict, the times, the air's speed...
  // A bad row, and an empty line, is left out of the output, which then has
  // no column of reasons: the output of earlier versions.
  bool skipBadRows = false;
  Language language = Language::English;  // of the messages
  // Threads answering scenarios; 1: all on the caller's thread, the
  // reference the others must match byte for byte.
  unsigned jobs = 1;
  // Where jobs > 1: the input is cut into pieces of about this many bytes
  // and at most this many lines (smaller in tests, to cut often).
#if defined(_WIN32)
  // Fewer, larger pieces where each hand-over between threads costs more
  // (see DefaultJobs): under Wine 4 threads took 0.289 s on these against
  // 0.438 s on the others, best of 6.
  std::size_t pieceBytes = 256U << 10U;
  std::size_t pieceLines = 4096;
#else
  std::size_t pieceBytes = 64U << 10U;
  std::size_t pieceLines = 1024;
#endif
  // Runs before each thread starts: a test throws std::system_error here
  // to refuse one, as a limit of threads or memory would.
  std::function<void()> beforeThreadStart = nullptr;
};

class BatchRun {
 public:
  // The single-threaded run or the threaded one, as options.jobs says.
  class Impl;
  using Sink = std::function<void(std::string_view)>;

  // out receives results in blocks; err receives whole diagnostic lines.
  // With jobs > 1, both may be called on another thread, never two at once,
  // and until Finish returns.
  BatchRun(Sink out, Sink err, BatchOptions options = {});
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  void Feed(std::string_view chunk);
  // For a caller that reads: where to read the next input to, then Read of
  // the bytes read there, which is Feed without a copy. Empty once Done.
  std::span<char> ReadSpace();
  void Read(std::size_t n);
  // True once no more input can change what the run answers or what it
  // writes.
  bool Done() const;
  // Ends the input, flushes out and gives the exit status.
  int Finish();
  // For input that failed to read: writes the answers and messages of every
  // record read whole, as Finish would, and drops the unfinished last one,
  // which Finish would answer as it stands.
  void StopAtLastRecord();

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sdyav::batch
