// What a run does with its input, whichever run it is: the
// single-threaded one (serial_run.h) or the threaded one (threaded_run.h).
// Private to sdyav-batch.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "batch.h"

namespace sdyav::batch {

class BatchRun::Impl {
 public:
  Impl() = default;
  virtual ~Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  virtual void Feed(std::string_view chunk) = 0;
  virtual std::span<char> ReadSpace() = 0;
  virtual void Read(std::size_t n) = 0;
  virtual bool Done() const = 0;
  virtual int Finish() = 0;
  virtual void StopAtLastRecord() = 0;
};

// What a caller that reads is given to read into at a time, until the
// pieces take over.
inline constexpr std::size_t kReadBytes = 1U << 16U;

}  // namespace sdyav::batch
