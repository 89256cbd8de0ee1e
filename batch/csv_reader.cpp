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
  onRecord_(record_);
  text_.clear();
  ends_.clear();
  recordBytes_ = 0;
  state_ = State::FieldStart;
  record_.problem = CsvRecord::Problem::None;
  record_.line = line_;
}

namespace {

// Per byte: 1 when it ends a run of ordinary unquoted field bytes, 2 when it
// ends a quoted run.
constexpr std::array<unsigned char, 256> kRunEnds = [] {
  std::array<unsigned char, 256> t{};
  t[static_cast<unsigned char>(',')] = 1;
  t[static_cast<unsigned char>('\r')] = 1;
  t[static_cast<unsigned char>('\n')] = 3;
  t[static_cast<unsigned char>('"')] = 2;
  return t;
}();

}  // namespace

void CsvReader::Feed(std::string_view chunk) {
  std::size_t i = 0;
  while (i < chunk.size()) {
    // A whole line without quotes, as nearly every scenario is, is split in
    // place in one pass.
    if (!pendingCr_ && state_ == State::FieldStart && recordBytes_ == 0 &&
        ends_.empty()) {
      const std::size_t used = TryPlainLine(chunk.substr(i));
      if (used > 0) {
        i += used;
        continue;
      }
    }
    // Runs of ordinary bytes inside a field are copied at once.
    if (!pendingCr_ && (state_ == State::Unquoted || state_ == State::Quoted)) {
      const unsigned char mask = state_ == State::Quoted ? 2 : 1;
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
  ++line_;
  onRecord_(record_);
  record_.line = line_;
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

void CsvReader::Step(char c) {
  if (c == '\n') {
    ++line_;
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
