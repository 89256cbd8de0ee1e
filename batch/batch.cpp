#include "batch.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "csv_reader.h"
#include "messages.h"
#include "pieces.h"
#include "scenario_answers.h"

namespace sdyav::batch {
namespace {

constexpr std::size_t kFlushBytes = 1U << 16U;
constexpr std::size_t kReadBytes = 1U << 16U;
// The buffer is flushed as soon as it holds kFlushBytes, so one more line of
// any length always fits.
constexpr std::size_t kBufferBytes =
    kFlushBytes + ScenarioAnswers::kMaxLineBytes;

}  // namespace

// What a run does with its input, the same whichever run it is.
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

namespace {

// Everything on the caller's thread, in input order: the byte-order mark,
// the header (separator, line ends), then for each record the encoding
// decision, which only the records before it can change, and its answer,
// which depends on nothing else.
class SerialRun final : public BatchRun::Impl {
 public:
  SerialRun(BatchRun::Sink out, BatchRun::Sink err, const BatchOptions& options)
      : out_(std::move(out)),
        err_(std::move(err)),
        options_(options),
        // In Windows-1251 the mark's bytes are letters.
        bomChecked_(options.encoding == Encoding::Cp1251),
        reader_([this](const CsvRecord& r) { OnRecord(r); }, options.separator),
        encoding_(options.encoding),
        buffer_(new char[kBufferBytes]) {}

  void Feed(std::string_view chunk) override {
    if (stopped_) {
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
      } else {
        reader_.Feed(start_);
      }
    }
    reader_.Feed(chunk);
  }

  std::span<char> ReadSpace() override {
    if (stopped_) {
      return {};
    }
    if (!readBuffer_) {
      readBuffer_ = std::make_unique<char[]>(kReadBytes);
    }
    return {readBuffer_.get(), kReadBytes};
  }

  void Read(std::size_t n) override {
    Feed(std::string_view(readBuffer_.get(), n));
  }

  bool Done() const override { return stopped_; }

  int Finish() override {
    if (!stopped_) {
      if (!bomChecked_) {
        bomChecked_ = true;
        reader_.Feed(start_);
      }
      reader_.Finish();
    }
    if (!headerSeen_ && !stopped_) {
      err_(Message("missing header line: the first line must be " +
                   ExpectedHeader()));
      stopped_ = true;
    }
    Flush();
    if (stopped_) {
      return kExitFailure;
    }
    return anyBad_ ? kExitBadLines : kExitOk;
  }

  void StopAtLastRecord() override {
    // The reader holds only the unfinished record: every whole one has
    // been answered into the buffer, its message written.
    Flush();
    stopped_ = true;
  }

  // What follows can be read by fresh readers in the dialect, cut anywhere
  // between records: the header and the encoding are settled, and the
  // reader is between records.
  bool Settled() const {
    return headerSeen_ && !stopped_ && encoding_.Decided() &&
           reader_.AtRecordStart();
  }
  const Dialect& Settings() const { return dialect_; }
  char Separator() const { return reader_.Separator(); }
  std::size_t Line() const { return reader_.Line(); }
  bool AnyBad() const { return anyBad_; }

  // Hands on the answers buffered so far.
  void Flush() {
    if (used_ > 0) {
      out_(std::string_view(buffer_.get(), used_));
      used_ = 0;
    }
  }

 private:
  void OnRecord(const CsvRecord& record) {
    if (stopped_) {
      return;
    }
    if (record.blank) {
      return;
    }
    if (!headerSeen_) {
      OnHeader(record);
      return;
    }
    if (!encoding_.Decided()) {
      for (const std::string_view field : record.fields) {
        encoding_.See(field);
      }
      dialect_.encoding = encoding_.Decided().value_or(Encoding::Utf8);
    }
    const std::optional<std::size_t> length =
        answers_.Answer(record, dialect_, Room(), problem_);
    if (!length) {
      anyBad_ = true;
      err_(LineMessage(record.line, problem_));
      return;
    }
    used_ += *length;
    if (used_ >= kFlushBytes) {
      Flush();
    }
  }

  std::string ExpectedHeader() const {
    if (options_.separator != 0) {
      return HeaderNames(options_.separator);
    }
    return HeaderNames(',') + " or " + HeaderNames(';');
  }

  void OnHeader(const CsvRecord& record) {
    // No separator met means one field: nothing to join.
    const char separator = reader_.Separator();
    std::string joined;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      if (i != 0) {
        joined += separator;
      }
      joined += record.fields[i];
    }
    if (record.problem != CsvRecord::Problem::None ||
        record.fields.size() != ScenarioAnswers::kFieldCount ||
        joined != HeaderNames(separator)) {
      const std::string what =
          record.problem == CsvRecord::Problem::None
              ? "wrong header " +
                    Shown(joined, encoding_.Decided().value_or(Encoding::Utf8))
              : ProblemText(record.problem);
      err_(LineMessage(record.line,
                       what + ": the first line must be " + ExpectedHeader()));
      stopped_ = true;
      return;
    }
    headerSeen_ = true;
    dialect_.separator = separator;
    dialect_.crlf = record.crlf;
    dialect_.encoding = encoding_.Decided().value_or(Encoding::Utf8);
    if (!options_.header) {
      return;  // and the mark that leads it
    }
    std::string header(dialect_.bom ? kBom : "");
    header += joined;
    for (const std::string_view name :
         {"depth", "width", "area", "time", "duration"}) {
      header += separator;
      header += name;
    }
    header += dialect_.LineEnd();
    if (header.size() > ScenarioAnswers::kMaxLineBytes) {
      throw std::logic_error("header longer than a line");
    }
    std::memcpy(Room().data(), header.data(), header.size());
    used_ += header.size();
  }

  // The free space after what the buffer holds: never less than one line.
  std::span<char, ScenarioAnswers::kMaxLineBytes> Room() {
    if (kBufferBytes - used_ < ScenarioAnswers::kMaxLineBytes) {
      throw std::logic_error("output buffer not flushed");
    }
    return std::span<char, ScenarioAnswers::kMaxLineBytes>(
        buffer_.get() + used_, ScenarioAnswers::kMaxLineBytes);
  }

  // A byte-order mark, as spreadsheet programs write it, is not part of the
  // first column's name.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";

  BatchRun::Sink out_;
  BatchRun::Sink err_;
  BatchOptions options_;
  std::string start_;  // the input's first bytes, until the mark is known
  bool bomChecked_;
  CsvReader reader_;
  EncodingDecision encoding_;
  Dialect dialect_;
  ScenarioAnswers answers_;
  std::string problem_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool headerSeen_ = false;
  // The header was missing or refused, or reading was stopped: nothing more
  // is taken.
  bool stopped_ = false;
  bool anyBad_ = false;
  std::unique_ptr<char[]> readBuffer_;
};

// The start on the caller's thread, line by line, until the dialect is
// settled and the reader between records; from there on, in pieces on the
// threads, with the bytes of the serial run.
class ThreadedRun final : public BatchRun::Impl {
 public:
  ThreadedRun(BatchRun::Sink out, BatchRun::Sink err,
              const BatchOptions& options)
      : out_(out), err_(err), options_(options), start_(out, err, options) {}

  void Feed(std::string_view chunk) override {
    if (pieces_) {
      pieces_->Feed(chunk);
      return;
    }
    while (!chunk.empty() && !start_.Done()) {
      const std::size_t lf = chunk.find('\n');
      const std::size_t take =
          lf == std::string_view::npos ? chunk.size() : lf + 1;
      start_.Feed(chunk.substr(0, take));
      chunk.remove_prefix(take);
      if (lf != std::string_view::npos && start_.Settled()) {
        StartPieces();
        pieces_->Feed(chunk);
        return;
      }
    }
  }

  std::span<char> ReadSpace() override {
    if (pieces_) {
      return pieces_->ReadSpace();
    }
    if (start_.Done()) {
      return {};
    }
    if (!readBuffer_) {
      readBuffer_ = std::make_unique<char[]>(kReadBytes);
    }
    return {readBuffer_.get(), kReadBytes};
  }

  void Read(std::size_t n) override {
    if (pieces_) {
      pieces_->Read(n);
    } else {
      Feed(std::string_view(readBuffer_.get(), n));
    }
  }

  bool Done() const override {
    return start_.Done() || (pieces_ && pieces_->Stopped());
  }

  int Finish() override {
    if (!pieces_) {
      return start_.Finish();
    }
    const bool anyBad = pieces_->Finish() || start_.AnyBad();
    return anyBad ? kExitBadLines : kExitOk;
  }

  void StopAtLastRecord() override {
    if (pieces_) {
      pieces_->StopAtLastRecord();
    } else {
      start_.StopAtLastRecord();
    }
  }

 private:
  void StartPieces() {
    start_.Flush();
    pieces_ = std::make_unique<PieceRun>(
        options_.jobs,
        PieceRun::Limits{options_.pieceBytes, options_.pieceLines},
        start_.Settings(), start_.Separator(), start_.Line(), out_, err_);
  }

  BatchRun::Sink out_;
  BatchRun::Sink err_;
  BatchOptions options_;
  SerialRun start_;
  std::unique_ptr<char[]> readBuffer_;  // until the pieces take over
  std::unique_ptr<PieceRun> pieces_;    // last: its threads end first
};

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

std::string Usage() {
  return R"(Usage: sdyav-batch [OPTION]... < scenarios.csv > results.csv

Forecasts the chemical situation for many scenarios at once, with exactly the
figures the sdyav window shows.

Input (standard input, CSV): the first line must be
  substance,stability,wind,storage,terrain,quantity,distance
or the same names with ";" between them, as Russian spreadsheet programs
write it; then one scenario per line:
  substance  Аммиак | Хлор | Фосген | Сернистый ангидрид
  stability  Инверсия | Изотермия | Конвекция
  wind       1 | 2 | 3 | 4 | 5 | 6   (m/s)
  storage    Открытое | Обвалованное
  terrain    Открытая | Закрытая
  quantity   kg, 1 to 5 decimal digits (leading zeros allowed)
  distance   m, 1 to 5 decimal digits (leading zeros allowed)
Fields may be quoted as CSV allows; LF or CR LF line ends; empty lines are
ignored. The text is UTF-8, with or without a byte-order mark, or
Windows-1251: the first letters outside ASCII tell which.

Output (standard output, CSV): the header with depth, width, area, time and
duration added, then for each scenario its seven fields and the five results
with two decimals: depth and width in m, area in m2, time in s, duration in
h. It is written as the input was: the same separator, encoding, byte-order
mark and line ends; with ";" the figures have a decimal comma, else a point.

Options:
  --encoding=utf-8|cp1251  read and write this encoding, whatever the input
  --delimiter=,|;          use this separator, whatever the header
  --jobs N                 answer on N threads, 1 to 1024 (default: the
                           cores this process may use); the output is the
                           same whatever N
  --no-header              leave the header line out of the output
  -h, --help               show this text and exit
  --version                show the version and exit

A bad line (unknown choice, wrong number of fields, a number that is not 1 to
5 digits, a quote left open) is reported on standard error as
"sdyav-batch: line N: ..." and skipped; every other line is still answered,
in order.

An input too large for one run may be cut into pieces that each begin with
the header line, run apart (GNU parallel --pipe --header : spreads them over
cores and machines): one header line and the pieces' outputs with
--no-header, in order, are the output of one run. Line numbers in messages
then count within a piece.

Exit status: 0 all lines answered; 1 some lines were bad; 2 the header line
is missing or wrong, an argument was not understood, or input or output
failed.

Report bugs to )" SDYAV_BUG_REPORTS R"(.
)";
}

std::string Version() { return "sdyav-batch " SDYAV_VERSION "\n"; }

}  // namespace sdyav::batch
