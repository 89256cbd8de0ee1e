#include "pieces.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "csv_reader.h"
#include "messages.h"

namespace sdyav::batch {

std::span<char, ScenarioAnswers::kMaxLineBytes> PieceRun::Bytes::Room() {
  constexpr std::size_t kLine = ScenarioAnswers::kMaxLineBytes;
  // Room at first for the rows of a piece of short lines, whatever the
  // longest line may be: the pieces in flight hold this much each.
  constexpr std::size_t kFirstBytes = 288U << 10U;
  if (capacity_ - size_ < kLine) {
    const std::size_t capacity =
        std::max({2 * capacity_, size_ + kLine, kFirstBytes});
    // Not zeroed: only what was written is read.
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_ > 0) {
      std::memcpy(data.get(), data_.get(), size_);
    }
    data_ = std::move(data);
    capacity_ = capacity;
  }
  return std::span<char, kLine>(data_.get() + size_, kLine);
}

PieceRun::PieceRun(std::size_t workers, Limits limits, const Dialect& dialect,
                   char separator, std::size_t firstLine, Sink out, Sink err,
                   const ThreadStartHook& beforeThreadStart)
    : dialect_(dialect),
      separator_(separator),
      out_(std::move(out)),
      err_(std::move(err)),
      chunker_(separator, limits.bytes, limits.lines),
      workers_([workers] {
        std::vector<std::unique_ptr<Worker>> made;
        for (std::size_t i = 0; i < workers; ++i) {
          made.push_back(std::make_unique<Worker>());
        }
        return made;
      }()),
      line_(firstLine),
      pipeline_(
          workers, InFlight(workers),
          [this](Piece& piece, std::size_t worker) { Answer(piece, worker); },
          [this](Piece& piece) { return Write(piece); }, beforeThreadStart) {
  current_ = pipeline_.Acquire();
}

PieceRun::~PieceRun() = default;

void PieceRun::Answer(Piece& piece, std::size_t worker) {
  Worker& w = *workers_[worker];
  piece.out.Clear();
  piece.err.clear();
  piece.anyBad = false;
  w.piece = &piece;
  if (w.reader) {
    w.reader->Reset(separator_, piece.line);
  } else {
    w.reader = std::make_unique<CsvReader>(
        [this, &w](const CsvRecord& record) { AnswerRecord(w, record); },
        separator_, piece.line);
  }
  w.reader->Feed(std::string_view(piece.in.data(), piece.used));
  if (piece.last) {
    w.reader->Finish();
  }
}

void PieceRun::AnswerRecord(Worker& w, const CsvRecord& record) {
  Piece& piece = *w.piece;
  if (record.blank) {
    if (dialect_.reasons) {
      const std::string_view end = dialect_.LineEnd();
      std::memcpy(piece.out.Room().data(), end.data(), end.size());
      piece.out.Add(end.size());
    }
    return;
  }
  const std::optional<std::size_t> length =
      w.answers.Answer(record, dialect_, piece.out.Room(), w.problem);
  if (length) {
    piece.out.Add(*length);
    return;
  }
  piece.anyBad = true;
  piece.err += LineMessage(dialect_.messages, record.line, w.problem);
  if (dialect_.reasons) {
    piece.out.Add(
        w.answers.BadRow(record, dialect_, w.problem, piece.out.Room()));
  }
}

bool PieceRun::Write(Piece& piece) {
  if (!piece.out.View().empty()) {
    out_(piece.out.View());
  }
  if (!piece.err.empty()) {
    err_(piece.err);
  }
  anyBad_ = anyBad_ || piece.anyBad;
  return true;
}

void PieceRun::Feed(std::string_view data) {
  while (!data.empty()) {
    const std::span<char> space = ReadSpace();
    if (space.empty()) {
      return;
    }
    const std::size_t n = std::min(space.size(), data.size());
    std::memcpy(space.data(), data.data(), n);
    data.remove_prefix(n);
    Read(n);
  }
}

std::span<char> PieceRun::ReadSpace() {
  if (current_ == nullptr) {
    return {};
  }
  Piece& piece = current_->job;
  // Zeroed once for each size a piece reaches: the pieces are reused.
  if (piece.in.size() < chunker_.Capacity()) {
    piece.in.resize(chunker_.Capacity());
  }
  return std::span<char>(piece.in).subspan(piece.used,
                                           chunker_.Capacity() - piece.used);
}

void PieceRun::Read(std::size_t n) {
  Piece& piece = current_->job;
  piece.used += chunker_.Taken(piece.in.data() + piece.used, n);
  if (!chunker_.Ready(piece.used)) {
    return;
  }
  if (const std::optional<Chunker::Cut> cut =
          chunker_.FindCut(piece.in.data(), piece.used)) {
    Submit(*cut);
  }
}

void PieceRun::Submit(Chunker::Cut cut) {
  Pipeline::Slot* next = pipeline_.Acquire();
  Piece& piece = current_->job;
  if (next != nullptr) {
    Piece& after = next->job;
    after.used = piece.used - cut.bytes;
    if (after.in.size() < std::max(after.used, chunker_.Capacity())) {
      after.in.resize(std::max(after.used, chunker_.Capacity()));
    }
    std::memcpy(after.in.data(), piece.in.data() + cut.bytes, after.used);
  }
  piece.used = cut.bytes;
  piece.line = line_;
  piece.last = false;
  pipeline_.Submit(current_);
  line_ += cut.lines;
  current_ = next;
}

void PieceRun::SubmitLast(bool inputEnded) {
  if (current_ != nullptr) {
    Piece& piece = current_->job;
    piece.line = line_;
    piece.last = inputEnded;
    pipeline_.Submit(current_);
    current_ = nullptr;
  }
  pipeline_.Finish();
}

bool PieceRun::Finish() {
  SubmitLast(true);
  return anyBad_;
}

void PieceRun::StopAtLastRecord() { SubmitLast(false); }

}  // namespace sdyav::batch
