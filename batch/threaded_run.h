// The start on the caller's thread, a line at a time, until the dialect is
// settled and the reader between records; from there on, in pieces on the
// threads (pieces.h), with the bytes of the serial run. Private to
// sdyav-batch.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>

#include "batch.h"
#include "pieces.h"
#include "run.h"
#include "serial_run.h"

namespace sdyav::batch {

class ThreadedRun final : public BatchRun::Impl {
 public:
  ThreadedRun(BatchRun::Sink out, BatchRun::Sink err,
              const BatchOptions& options);

  void Feed(std::string_view chunk) override;
  std::span<char> ReadSpace() override;
  void Read(std::size_t n) override;
  bool Done() const override;
  int Finish() override;
  void StopAtLastRecord() override;

 private:
  // A thread the system refuses is said once; the run goes on with the
  // workers that started, or on this thread alone, with the same bytes.
  void StartPieces();

  BatchRun::Sink out_;
  BatchRun::Sink err_;
  BatchOptions options_;
  SerialRun start_;
  bool alone_ = false;                  // no thread could start
  std::unique_ptr<char[]> readBuffer_;  // until the pieces take over
  std::unique_ptr<PieceRun> pieces_;    // last: its threads end first
};

}  // namespace sdyav::batch
