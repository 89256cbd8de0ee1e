#include "csv_reader.h"

#include <array>
#include <utility>

namespace sdyav::batch {

CsvReader::CsvReader(Callback onRecord) : onRecord_(std::move(onRecord)) {
  text_.reserve(kMaxRecordBytes);
  record_.line = 1;
}

void CsvReader::Put(char c) {
  if (record_.problem != CsvRecord::Problem::TooLong) {
    text_.push_back(c);
  }
}

void CsvReader::EndField() {
  if (record_.problem != CsvRecord::Problem::TooLong) {
    ends_.push_back(text_.size());
  }
  state_ = State::FieldStart;
}

void CsvReader::EndRecord() {
  record_.blank = recordBytes_ == 0;
  record_.fields.clear();
  if (record_.problem != CsvRecord::Problem::TooLong) {
    std::size_t begin = 0;
    for (const std::size_t end : ends_) {
      record_.fields.emplace_back(text_.data() + begin, end - begin);
      begin = end;
    }
  }
  Deliver();
  text_.clear();
  ends_.clear();
  recordBytes_ = 0;
  state_ = State::FieldStart;
  record_.problem = CsvRecord::Problem::None;
}

void CsvReader::Deliver() {
  onRecord_(record_);
  record_.line = line_;
}

namespace {

// Feed divides the work three ways, fastest first:
// - at the start of a record, a whole line up to its LF with no quote
//   opening a field is split in place (TryPlainLine): nearly every scenario;
// - inside a field, the bytes up to the next one that can mean something
//   are copied at once (PutRun);
// - that byte, and everything else, goes through the state machine (Step).
// kRunEnds tells the run copier where to stop: bit 1 for a byte that ends an
// unquoted run (',', CR, LF), bit 2 for one that ends a quoted run ('"',
// LF). LF has both, 3, though it is an ordinary byte inside quotes: so every
// LF, quoted or not, passes through Step, the one place lines are counted.
constexpr unsigned char kEndsUnquoted = 1;
constexpr unsigned char kEndsQuoted = 2;
constexpr std::array<unsigned char, 256> kRunEnds = [] {
  std::array<unsigned char, 256> t{};
  t[static_cast<unsigned char>(',')] = kEndsUnquoted;
  t[static_cast<unsigned char>('\r')] = kEndsUnquoted;
  t[static_cast<unsigned char>('\n')] = kEndsUnquoted | kEndsQuoted;
  t[static_cast<unsigned char>('"')] = kEndsQuoted;
  return t;
}();

}  // namespace

void CsvReader::Feed(std::string_view chunk) {
  std::size_t i = 0;
  while (i < chunk.size()) {
    if (!pendingCr_ && state_ == State::FieldStart && recordBytes_ == 0 &&
        ends_.empty()) {
      const std::size_t used = TryPlainLine(chunk.substr(i));
      if (used > 0) {
        i += used;
        continue;
      }
    }
    if (!pendingCr_ && (state_ == State::Unquoted || state_ == State::Quoted)) {
      const unsigned char mask =
          state_ == State::Quoted ? kEndsQuoted : kEndsUnquoted;
      std::size_t j = i;
      while (j < chunk.size() &&
             (kRunEnds[static_cast<unsigned char>(chunk[j])] & mask) == 0) {
        ++j;
      }
      if (j > i) {
        PutRun(chunk.substr(i, j - i));
        i = j;
        continue;
      }
    }
    const char c = chunk[i++];
    if (pendingCr_) {
      pendingCr_ = false;
      if (c != '\n') {
        Step('\r');  // a CR that does not end the line is an ordinary byte
      }
    }
    if (c == '\r' && state_ != State::Quoted) {
      pendingCr_ = true;
      continue;
    }
    Step(c);
  }
}

std::size_t CsvReader::TryPlainLine(std::string_view rest) {
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos || end > kMaxRecordBytes) {
    return 0;
  }
  std::string_view line = rest.substr(0, end);
  if (!line.empty() && line.back() == '\r') {
    line.remove_suffix(1);
  }
  record_.blank = line.empty();
  record_.fields.clear();
  // Only a quote that opens a field changes the meaning of what follows;
  // one inside an unquoted field is an ordinary byte.
  std::size_t begin = 0;
  for (;;) {
    if (begin < line.size() && line[begin] == '"') {
      return 0;
    }
    const std::size_t comma = line.find(',', begin);
    if (comma == std::string_view::npos) {
      record_.fields.push_back(line.substr(begin));
      break;
    }
    record_.fields.push_back(line.substr(begin, comma - begin));
    begin = comma + 1;
  }
  CountLineEnd();
  Deliver();
  return end + 1;
}

void CsvReader::PutRun(std::string_view run) {
  recordBytes_ += run.size();
  if (recordBytes_ > kMaxRecordBytes) {
    record_.problem = CsvRecord::Problem::TooLong;
    text_.clear();
    ends_.clear();
    return;
  }
  text_.append(run);
}

void CsvReader::CountLineEnd() { ++line_; }

void CsvReader::Step(char c) {
  if (c == '\n') {
    CountLineEnd();
  }
  if (c != '\n' || state_ == State::Quoted) {
    if (++recordBytes_ > kMaxRecordBytes) {
      record_.problem = CsvRecord::Problem::TooLong;
      text_.clear();
      ends_.clear();
    }
  }
  switch (state_) {
    case State::FieldStart:
      if (c == '"') {
        state_ = State::Quoted;
      } else if (c == ',') {
        EndField();
      } else if (c == '\n') {
        EndField();
        EndRecord();
      } else {
        Put(c);
        state_ = State::Unquoted;
      }
      break;
    case State::Unquoted:
      if (c == ',') {
        EndField();
      } else if (c == '\n') {
        EndField();
        EndRecord();
      } else {
        Put(c);
      }
      break;
    case State::Quoted:
      if (c == '"') {
        state_ = State::AfterQuote;
      } else {
        Put(c);
      }
      break;
    case State::AfterQuote:
      if (c == '"') {
        Put(c);
        state_ = State::Quoted;
      } else if (c == ',') {
        EndField();
      } else if (c == '\n') {
        EndField();
        EndRecord();
      } else {
        if (record_.problem == CsvRecord::Problem::None) {
          record_.problem = CsvRecord::Problem::TextAfterQuote;
        }
        Put(c);
        state_ = State::Unquoted;
      }
      break;
  }
}

void CsvReader::Finish() {
  if (pendingCr_) {
    pendingCr_ = false;
    Feed("\n");
    return;
  }
  if (recordBytes_ == 0 && state_ == State::FieldStart && ends_.empty()) {
    return;  // the input ended with a line end
  }
  if (state_ == State::Quoted && record_.problem == CsvRecord::Problem::None) {
    record_.problem = CsvRecord::Problem::UnterminatedQuote;
  }
  EndField();
  EndRecord();
}

}  // namespace sdyav::batch
