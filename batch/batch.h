// Scenario tables through the forecast engine: CSV scenarios in, the same
// CSV with the five results added out.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "csv_reader.h"
#include "dialect.h"

namespace sdyav::batch {

// The header with "," between the names; ";" is as good.
inline constexpr std::string_view kInputHeader =
    "substance,stability,wind,storage,terrain,quantity,distance";

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadLines = 1;
inline constexpr int kExitBadHeader = 2;

// What the command line fixes; the rest the input decides.
struct BatchOptions {
  std::optional<Encoding> encoding;
  char separator = 0;  // ',' or ';'; 0: the header's
};

class BatchRun {
 public:
  using Sink = std::function<void(std::string_view)>;

  // out receives results in blocks; err receives whole diagnostic lines.
  BatchRun(Sink out, Sink err, BatchOptions options = {});
  ~BatchRun();
  BatchRun(const BatchRun&) = delete;
  BatchRun& operator=(const BatchRun&) = delete;

  void Feed(std::string_view chunk);
  // True once no more input can change what the run answers.
  bool Done() const;
  // Ends the input, flushes out and gives the exit status.
  int Finish();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// --help text.
std::string Usage();
// --version text.
std::string Version();

}  // namespace sdyav::batch
