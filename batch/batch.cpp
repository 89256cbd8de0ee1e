#include "batch.h"

#include <memory>
#include <utility>

#include "run.h"
#include "serial_run.h"
#include "threaded_run.h"

namespace sdyav::batch {
namespace {

std::unique_ptr<BatchRun::Impl> MakeRun(BatchRun::Sink out, BatchRun::Sink err,
                                        const BatchOptions& options) {
  if (options.jobs <= 1) {
    return std::make_unique<SerialRun>(std::move(out), std::move(err), options);
  }
  return std::make_unique<ThreadedRun>(std::move(out), std::move(err), options);
}

}  // namespace

BatchRun::BatchRun(Sink out, Sink err, BatchOptions options)
    : impl_(MakeRun(std::move(out), std::move(err), options)) {}
BatchRun::~BatchRun() = default;

void BatchRun::Feed(std::string_view chunk) { impl_->Feed(chunk); }

std::span<char> BatchRun::ReadSpace() { return impl_->ReadSpace(); }

void BatchRun::Read(std::size_t n) { impl_->Read(n); }

bool BatchRun::Done() const { return impl_->Done(); }

int BatchRun::Finish() { return impl_->Finish(); }

void BatchRun::StopAtLastRecord() { impl_->StopAtLastRecord(); }

}  // namespace sdyav::batch
