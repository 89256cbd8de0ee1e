#include "threaded_run.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "messages.h"

namespace sdyav::batch {
namespace {

// Where text has its first byte past ASCII; npos when it has none.
std::size_t PastAscii(std::string_view text) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & kHighBits) != 0) {
      break;
    }
  }
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0x80U) != 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

}  // namespace

ThreadedRun::ThreadedRun(BatchRun::Sink out, BatchRun::Sink err,
                         const BatchOptions& options)
    : out_(out), err_(err), options_(options), start_(out, err, options) {}

void ThreadedRun::Feed(std::string_view chunk) {
  if (pieces_) {
    pieces_->Feed(chunk);
    return;
  }
  if (alone_) {
    start_.Feed(chunk);
    return;
  }
  while (!chunk.empty() && !start_.Done()) {
    // Until the encoding is decided only a line with a byte past ASCII
    // can settle the run: the lines before it go together (20 million
    // blank lines one call each took longer than answering them).
    const std::size_t from = start_.EncodingDecided() ? 0 : PastAscii(chunk);
    const std::size_t lf =
        from == std::string_view::npos ? from : chunk.find('\n', from);
    const std::size_t take =
        lf == std::string_view::npos ? chunk.size() : lf + 1;
    start_.Feed(chunk.substr(0, take));
    chunk.remove_prefix(take);
    if (lf != std::string_view::npos && start_.Settled()) {
      StartPieces();
      Feed(chunk);
      return;
    }
  }
}

std::span<char> ThreadedRun::ReadSpace() {
  if (pieces_) {
    return pieces_->ReadSpace();
  }
  if (alone_) {
    return start_.ReadSpace();
  }
  if (start_.Done()) {
    return {};
  }
  if (!readBuffer_) {
    readBuffer_ = std::make_unique<char[]>(kReadBytes);
  }
  return {readBuffer_.get(), kReadBytes};
}

void ThreadedRun::Read(std::size_t n) {
  if (pieces_) {
    pieces_->Read(n);
  } else if (alone_) {
    start_.Read(n);
  } else {
    Feed(std::string_view(readBuffer_.get(), n));
  }
}

bool ThreadedRun::Done() const {
  return start_.Done() || (pieces_ && pieces_->Stopped());
}

int ThreadedRun::Finish() {
  if (!pieces_) {
    return start_.Finish();
  }
  const bool anyBad = pieces_->Finish() || start_.AnyBad();
  return anyBad ? kExitBadLines : kExitOk;
}

void ThreadedRun::StopAtLastRecord() {
  if (pieces_) {
    pieces_->StopAtLastRecord();
  } else {
    start_.StopAtLastRecord();
  }
}

void ThreadedRun::StartPieces() {
  start_.Flush();
  try {
    pieces_ = std::make_unique<PieceRun>(
        options_.jobs,
        PieceRun::Limits{options_.pieceBytes, options_.pieceLines},
        start_.Settings(), start_.Separator(), start_.Line(), out_, err_,
        options_.beforeThreadStart);
  } catch (const std::system_error& e) {
    err_(Message(
        Text(options_.language, Say::ThreadsNone, {e.code().message()})));
    alone_ = true;
    return;
  }
  if (pieces_->Workers() < options_.jobs) {
    err_(Message(
        Text(options_.language, Say::ThreadsFewer,
             {std::to_string(pieces_->Workers()), std::to_string(options_.jobs),
              pieces_->StartProblem()})));
  }
}

}  // namespace sdyav::batch
