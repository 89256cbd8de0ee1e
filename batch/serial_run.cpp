#include "serial_run.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "columns.h"
#include "sdyav/cp1251.h"

namespace sdyav::batch {
namespace {

constexpr std::size_t kFlushBytes = 1U << 16U;
// The buffer is flushed as soon as it holds kFlushBytes, so one more line of
// any length always fits.
constexpr std::size_t kBufferBytes =
    kFlushBytes + ScenarioAnswers::kMaxLineBytes;

// A byte-order mark, as spreadsheet programs write it, is not part of the
// first column's name.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

SerialRun::SerialRun(BatchRun::Sink out, BatchRun::Sink err,
                     const BatchOptions& options)
    : out_(std::move(out)),
      err_(std::move(err)),
      options_(options),
      // In Windows-1251 the mark's bytes are letters.
      bomChecked_(options.encoding == Encoding::Cp1251),
      reader_([this](const CsvRecord& r) { OnRecord(r); }, options.separator),
      encoding_(options.encoding),
      buffer_(new char[kBufferBytes]) {
  dialect_.details = options.details;
  dialect_.reasons = !options.skipBadRows;
  dialect_.messages = options.language;
}

void SerialRun::Feed(std::string_view chunk) {
  if (stopped_) {
    return;
  }
  if (started_) {
    reader_.Feed(chunk);
    return;
  }
  if (!bomChecked_) {
    // The mark may come a byte at a time.
    const std::size_t take =
        std::min(chunk.size(), kBom.size() - start_.size());
    start_.append(chunk.substr(0, take));
    chunk.remove_prefix(take);
    if (start_.size() < kBom.size() && kBom.starts_with(start_)) {
      return;
    }
    bomChecked_ = true;
    if (start_ == kBom) {
      dialect_.bom = true;
      encoding_.Decide(Encoding::Utf8);
      start_.clear();
    }
  }
  if (!encoding_.Decided()) {
    // The encoding is weighed on the whole block, whatever the pieces it
    // comes in.
    const std::size_t take =
        std::min(chunk.size(), kEncodingBlockBytes - start_.size());
    start_.append(chunk.substr(0, take));
    chunk.remove_prefix(take);
    if (start_.size() < kEncodingBlockBytes) {
      return;
    }
  }
  Start(false);
  reader_.Feed(chunk);
}

std::span<char> SerialRun::ReadSpace() {
  if (stopped_) {
    return {};
  }
  if (!readBuffer_) {
    readBuffer_ = std::make_unique<char[]>(kReadBytes);
  }
  return {readBuffer_.get(), kReadBytes};
}

void SerialRun::Read(std::size_t n) {
  Feed(std::string_view(readBuffer_.get(), n));
}

int SerialRun::Finish() {
  if (!stopped_) {
    if (!started_) {
      Start(true);
    }
    reader_.Finish();
  }
  if (!headerSeen_ && !stopped_) {
    err_(Message(Text(options_.language, Say::HeaderMissing,
                      {Text(options_.language, Say::MustName)})));
    stopped_ = true;
  }
  Flush();
  if (stopped_) {
    return kExitFailure;
  }
  return anyBad_ ? kExitBadLines : kExitOk;
}

void SerialRun::StopAtLastRecord() {
  if (!started_ && !stopped_) {
    Start(false);
  }
  // The reader holds only the unfinished record: every whole one has
  // been answered into the buffer, its message written.
  Flush();
  stopped_ = true;
}

void SerialRun::Flush() {
  if (used_ > 0) {
    out_(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
}

void SerialRun::Start(bool inputEnded) {
  started_ = true;
  if (!encoding_.Decided()) {
    const EncodingDecision::Evidence evidence =
        EncodingDecision::Weigh(start_, inputEnded);
    if (encoding_.DecideBy(evidence)) {
      Note(Say::EncodingByStart, std::to_string(start_.size()), evidence);
    }
  }
  reader_.Feed(start_);
  start_.clear();
  start_.shrink_to_fit();
}

void SerialRun::Note(Say how, const std::string& where,
                     const EncodingDecision::Evidence& evidence) {
  if (!evidence.Mixed()) {
    return;
  }
  err_(Message(
      Text(options_.language, how,
           {*encoding_.Decided() == Encoding::Utf8 ? "UTF-8" : "Windows-1251",
            where, std::to_string(evidence.utf8Chars),
            std::to_string(evidence.otherBytes)})));
}

void SerialRun::OnRecord(const CsvRecord& record) {
  if (stopped_) {
    return;
  }
  if (record.blank) {
    if (headerSeen_ && dialect_.reasons) {
      // An empty row of the sheet, kept so that the rows after it stay
      // beside their answers.
      const std::string_view end = dialect_.LineEnd();
      std::memcpy(Room().data(), end.data(), end.size());
      Added(end.size());
    }
    return;
  }
  if (!encoding_.Decided()) {
    EncodingDecision::Evidence evidence;
    for (const std::string_view field : record.fields) {
      const EncodingDecision::Evidence e = EncodingDecision::Weigh(field);
      evidence.utf8Chars += e.utf8Chars;
      evidence.otherBytes += e.otherBytes;
    }
    if (encoding_.DecideBy(evidence)) {
      Note(Say::EncodingByLine, std::to_string(record.line), evidence);
    }
    dialect_.encoding = encoding_.Decided().value_or(Encoding::Utf8);
  }
  if (!headerSeen_) {
    OnHeader(record);
    return;
  }
  const std::optional<std::size_t> length =
      answers_.Answer(record, dialect_, Room(), problem_);
  if (length) {
    Added(*length);
    return;
  }
  anyBad_ = true;
  err_(LineMessage(options_.language, record.line, problem_));
  if (dialect_.reasons) {
    Added(answers_.BadRow(record, dialect_, problem_, Room()));
  }
}

void SerialRun::Added(std::size_t bytes) {
  used_ += bytes;
  if (used_ >= kFlushBytes) {
    Flush();
  }
}

void SerialRun::OnHeader(const CsvRecord& record) {
  // No separator met means one field: nothing to join.
  const char separator = reader_.Separator() != 0 ? reader_.Separator() : ',';
  const Encoding encoding = encoding_.Decided().value_or(Encoding::Utf8);
  std::optional<Columns> columns;
  if (record.problem != CsvRecord::Problem::None) {
    problem_ = Text(options_.language, Say::HeaderProblem,
                    {ProblemText(options_.language, record.problem),
                     Text(options_.language, Say::MustName)});
  } else {
    columns = ReadHeader(record.fields, encoding, options_.language, problem_);
  }
  if (!columns) {
    err_(LineMessage(options_.language, record.line, problem_));
    stopped_ = true;
    return;
  }
  headerSeen_ = true;
  dialect_.separator = separator;
  dialect_.crlf = record.crlf;
  dialect_.encoding = encoding;
  dialect_.columns = *columns;
  if (!options_.header) {
    return;  // and the mark that leads it
  }
  char* const begin = Room().data();
  char* p = begin;
  if (dialect_.bom) {
    std::memcpy(p, kBom.data(), kBom.size());
    p += kBom.size();
  }
  for (std::size_t i = 0; i < record.fields.size(); ++i) {
    if (i != 0) {
      *p++ = separator;
    }
    p += WriteField(p, record.fields[i], separator);
  }
  std::string names;
  for (const std::string_view name :
       AnswerNames(columns->language, dialect_.details, dialect_.reasons)) {
    names += separator;
    names += name;
  }
  if (encoding == Encoding::Cp1251) {
    names = EncodeCp1251(names).value();
  }
  names += dialect_.LineEnd();
  if (static_cast<std::size_t>(p - begin) + names.size() >
      ScenarioAnswers::kMaxLineBytes) {
    throw std::logic_error("header longer than a line");
  }
  std::memcpy(p, names.data(), names.size());
  p += names.size();
  used_ += static_cast<std::size_t>(p - begin);
}

std::span<char, ScenarioAnswers::kMaxLineBytes> SerialRun::Room() {
  if (kBufferBytes - used_ < ScenarioAnswers::kMaxLineBytes) {
    throw std::logic_error("output buffer not flushed");
  }
  return std::span<char, ScenarioAnswers::kMaxLineBytes>(
      buffer_.get() + used_, ScenarioAnswers::kMaxLineBytes);
}

}  // namespace sdyav::batch
