#include "csv_reader.h"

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

void CsvReader::Feed(std::string_view chunk) {
  for (const char c : chunk) {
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
