#include "csv_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace sdyav::batch {

namespace {

// Feed divides the work three ways, fastest first:
// - at the start of a record, a whole line up to its LF is split in place
//   (TryPlainLine) when its quoted fields close on it and hold no quote:
//   nearly every scenario, quoted as some spreadsheets write them or not;
// - inside a field, the bytes up to the next one that can mean something
//   are copied at once (PutRun);
// - that byte, and everything else, goes through the state machine (Take,
//   Step).
// (After a record has passed the bound, the rest of its line is dropped
// whole.) A run-ends table tells the run copier where to stop: bit 1 for a byte
// that ends an unquoted run (the separator, CR, LF), bit 2 for one that ends a
// quoted run ('"', LF). LF has both, 3, though it is an ordinary byte inside
// quotes: so no LF is ever inside a run, and each one reaches CountLineEnd.
constexpr unsigned char kEndsUnquoted = 1;
constexpr unsigned char kEndsQuoted = 2;
constexpr std::array<unsigned char, 256> RunEnds(std::string_view separators) {
  std::array<unsigned char, 256> t{};
  for (const char c : separators) {
    t[static_cast<unsigned char>(c)] = kEndsUnquoted;
  }
  t[static_cast<unsigned char>('\r')] = kEndsUnquoted;
  t[static_cast<unsigned char>('\n')] = kEndsUnquoted | kEndsQuoted;
  t[static_cast<unsigned char>('"')] = kEndsQuoted;
  return t;
}
constexpr std::array<unsigned char, 256> kRunEndsComma = RunEnds(",");
constexpr std::array<unsigned char, 256> kRunEndsSemicolon = RunEnds(";");
constexpr std::array<unsigned char, 256> kRunEndsEither = RunEnds(",;");

const unsigned char* RunEndsFor(char separator) {
  switch (separator) {
    case ',':
      return kRunEndsComma.data();
    case ';':
      return kRunEndsSemicolon.data();
    default:
      return kRunEndsEither.data();
  }
}

}  // namespace

CsvReader::CsvReader(Callback onRecord, char separator, std::size_t firstLine)
    : onRecord_(std::move(onRecord)),
      separator_(separator),
      runEnds_(RunEndsFor(separator)),
      line_(firstLine) {
  text_.reserve(kMaxRecordBytes);
  raw_.reserve(kMaxRecordBytes + 2);
  record_.line = firstLine;
}

void CsvReader::Reset(char separator, std::size_t firstLine) {
  separator_ = separator;
  runEnds_ = RunEndsFor(separator);
  line_ = firstLine;
  skipping_ = false;
  quoteLine_ = 0;
  quoteRaw_ = 0;
  Restart();
  record_.blank = false;
  record_.fields.clear();
}

void CsvReader::EndField() {
  ends_.push_back(text_.size());
  state_ = State::FieldStart;
}

void CsvReader::EndRecord() {
  record_.blank = recordBytes_ == 0;
  record_.fields.clear();
  std::size_t begin = 0;
  for (const std::size_t end : ends_) {
    record_.fields.emplace_back(text_.data() + begin, end - begin);
    begin = end;
  }
  Deliver();
  Restart();
}

void CsvReader::Deliver() {
  onRecord_(record_);
  record_.line = line_;
  record_.crlf = false;
}

void CsvReader::Restart() {
  text_.clear();
  ends_.clear();
  raw_.clear();
  recordBytes_ = 0;
  pendingCr_ = false;
  state_ = State::FieldStart;
  record_.problem = CsvRecord::Problem::None;
  record_.crlf = false;
  record_.line = line_;
}

bool CsvReader::IsSeparator(char c) {
  if (c == separator_) {
    return true;
  }
  if (separator_ == 0 && (c == ',' || c == ';')) {
    separator_ = c;
    runEnds_ = RunEndsFor(c);
    return true;
  }
  return false;
}

bool CsvReader::Count(std::size_t n) {
  recordBytes_ += n;
  if (recordBytes_ <= kMaxRecordBytes) {
    return true;
  }
  if (state_ != State::Quoted || !ResumeAfterQuote()) {
    GiveUp();
  }
  return false;
}

void CsvReader::GiveUp() {
  record_.problem = CsvRecord::Problem::TooLong;
  record_.blank = false;
  record_.crlf = false;
  record_.fields.clear();
  onRecord_(record_);
  Restart();
  // Quotes mean nothing until the line ends: the record's own may be the
  // reason it is too long.
  skipping_ = true;
}

bool CsvReader::ResumeAfterQuote() {
  const std::size_t lf = raw_.find('\n', quoteRaw_);
  if (lf == std::string::npos) {
    return false;
  }
  // No longer than the bound, so reading it again cannot come back here.
  const std::string rest = raw_.substr(lf + 1);
  record_.line = quoteLine_;
  record_.problem = CsvRecord::Problem::UnclosedQuote;
  record_.blank = false;
  record_.crlf = false;
  record_.fields.clear();
  onRecord_(record_);
  line_ = quoteLine_ + 1;
  Restart();
  Feed(rest);
  return true;
}

void CsvReader::Feed(std::string_view chunk) {
  std::size_t i = 0;
  while (i < chunk.size()) {
    if (skipping_) {
      const std::size_t lf = chunk.find('\n', i);
      if (lf == std::string_view::npos) {
        return;
      }
      i = lf + 1;
      skipping_ = false;
      CountLineEnd();
      record_.line = line_;
      continue;
    }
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
      // One byte past the bound at most, so raw_ stays bounded too.
      const std::size_t stop =
          i + std::min(chunk.size() - i, kMaxRecordBytes + 1 - recordBytes_);
      std::size_t j = i;
      while (j < stop &&
             (runEnds_[static_cast<unsigned char>(chunk[j])] & mask) == 0) {
        ++j;
      }
      if (j > i) {
        PutRun(chunk.substr(i, j - i));
        i = j;
        continue;
      }
    }
    Take(chunk[i++]);
  }
}

void CsvReader::Take(char c) {
  raw_.push_back(c);
  if (pendingCr_) {
    pendingCr_ = false;
    // A CR that does not end the line is an ordinary byte.
    if (c == '\n') {
      record_.crlf = true;
    } else {
      if (!Count(1)) {
        return;
      }
      Step('\r');
    }
  }
  if (c == '\r' && state_ != State::Quoted) {
    pendingCr_ = true;
    return;
  }
  if ((c != '\n' || state_ == State::Quoted) && !Count(1)) {
    return;
  }
  Step(c);
}

std::size_t CsvReader::TryPlainLine(std::string_view rest) {
  const std::size_t lf = rest.find('\n');
  if (lf == std::string_view::npos || lf > kMaxRecordBytes) {
    return 0;
  }
  if (separator_ == 0) {
    return 0;  // the state machine decides it
  }
  std::string_view line = rest.substr(0, lf);
  const bool crlf = !line.empty() && line.back() == '\r';
  if (crlf) {
    line.remove_suffix(1);
  }
  record_.blank = line.empty();
  record_.fields.clear();
  // Only a quote that opens a field changes the meaning of what follows;
  // one inside an unquoted field is an ordinary byte. A quoted field is
  // its bytes up to the next quote, where that quote ends the field; a
  // doubled quote, text after the quote or a line break inside are left to
  // the state machine, which reads the line again from its start.
  std::size_t begin = 0;
  for (;;) {
    std::size_t end = 0;  // the separator after the field, or the line's end
    if (begin < line.size() && line[begin] == '"') {
      const void* const quote =
          std::memchr(line.data() + begin + 1, '"', line.size() - begin - 1);
      if (quote == nullptr) {
        return 0;
      }
      end = static_cast<std::size_t>(static_cast<const char*>(quote) -
                                     line.data()) +
            1;
      if (end < line.size() && line[end] != separator_) {
        return 0;
      }
      record_.fields.push_back(line.substr(begin + 1, end - begin - 2));
    } else {
      end = std::min(line.find(separator_, begin), line.size());
      record_.fields.push_back(line.substr(begin, end - begin));
    }
    if (end == line.size()) {
      break;
    }
    begin = end + 1;
  }
  record_.crlf = crlf;
  CountLineEnd();
  Deliver();
  return lf + 1;
}

void CsvReader::PutRun(std::string_view run) {
  raw_.append(run);
  if (Count(run.size())) {
    text_.append(run);
  }
}

void CsvReader::CountLineEnd() { ++line_; }

void CsvReader::Step(char c) {
  if (c == '\n') {
    CountLineEnd();
  }
  switch (state_) {
    case State::FieldStart:
      if (c == '"') {
        state_ = State::Quoted;
        quoteLine_ = line_;
        quoteRaw_ = raw_.size();
      } else if (IsSeparator(c)) {
        EndField();
      } else if (c == '\n') {
        EndField();
        EndRecord();
      } else {
        text_.push_back(c);
        state_ = State::Unquoted;
      }
      break;
    case State::Unquoted:
      if (IsSeparator(c)) {
        EndField();
      } else if (c == '\n') {
        EndField();
        EndRecord();
      } else {
        text_.push_back(c);
      }
      break;
    case State::Quoted:
      if (c == '"') {
        state_ = State::AfterQuote;
      } else {
        text_.push_back(c);
      }
      break;
    case State::AfterQuote:
      if (c == '"') {
        text_.push_back(c);
        state_ = State::Quoted;
      } else if (IsSeparator(c)) {
        EndField();
      } else if (c == '\n') {
        EndField();
        EndRecord();
      } else {
        if (record_.problem == CsvRecord::Problem::None) {
          record_.problem = CsvRecord::Problem::TextAfterQuote;
        }
        text_.push_back(c);
        state_ = State::Unquoted;
      }
      break;
  }
}

void CsvReader::Finish() {
  for (;;) {
    if (skipping_) {
      skipping_ = false;
      return;
    }
    if (pendingCr_) {
      Feed("\n");
      return;
    }
    if (recordBytes_ == 0 && state_ == State::FieldStart && ends_.empty()) {
      return;  // the input ended with a line end
    }
    if (state_ == State::Quoted) {
      // What follows the quote's line is read again, and may end open too.
      if (ResumeAfterQuote()) {
        continue;
      }
      record_.line = quoteLine_;
      record_.problem = CsvRecord::Problem::UnclosedQuote;
    }
    EndField();
    EndRecord();
    return;
  }
}

}  // namespace sdyav::batch
