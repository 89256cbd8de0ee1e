#include "batch.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "csv_reader.h"
#include "scenario_answers.h"

namespace sdyav::batch {
namespace {

constexpr std::size_t kFlushBytes = 1U << 16U;
// The buffer is flushed as soon as it holds kFlushBytes, so one more line of
// any length always fits.
constexpr std::size_t kBufferBytes =
    kFlushBytes + ScenarioAnswers::kMaxLineBytes;

}  // namespace

class BatchRun::Impl {
 public:
  Impl(Sink out, Sink err)
      : out_(std::move(out)),
        err_(std::move(err)),
        reader_([this](const CsvRecord& r) { OnRecord(r); }),
        buffer_(new char[kBufferBytes]) {}

  void Feed(std::string_view chunk) {
    if (!headerBad_) {
      reader_.Feed(chunk);
    }
  }

  int Finish() {
    if (!headerBad_) {
      reader_.Finish();
    }
    if (!headerSeen_ && !headerBad_) {
      err_("missing header line: the first line must be " +
           std::string(kInputHeader) + "\n");
      headerBad_ = true;
    }
    if (used_ > 0) {
      out_(std::string_view(buffer_.get(), used_));
      used_ = 0;
    }
    if (headerBad_) {
      return kExitBadHeader;
    }
    return anyBad_ ? kExitBadLines : kExitOk;
  }

 private:
  void OnRecord(const CsvRecord& record) {
    if (headerBad_) {
      return;
    }
    if (!headerSeen_) {
      OnHeader(record);
      return;
    }
    if (record.blank) {
      return;
    }
    const std::optional<std::size_t> length =
        answers_.Answer(record, Room(), problem_);
    if (!length) {
      Bad(record.line, problem_);
      return;
    }
    used_ += *length;
    FlushIfFull();
  }

  void OnHeader(const CsvRecord& record) {
    std::string joined;
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      joined += i == 0 ? "" : ",";
      joined += record.fields[i];
    }
    // A byte-order mark, as spreadsheet programs write it, is not part of the
    // first column's name.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (joined.compare(0, kBom.size(), kBom) == 0) {
      joined.erase(0, kBom.size());
    }
    if (record.problem != CsvRecord::Problem::None ||
        record.fields.size() != ScenarioAnswers::kFieldCount ||
        joined != kInputHeader) {
      err_("line " + std::to_string(record.line) + ": wrong header " +
           Shown(joined) + ": the first line must be " +
           std::string(kInputHeader) + "\n");
      headerBad_ = true;
      return;
    }
    headerSeen_ = true;
    constexpr std::size_t kHeaderBytes =
        kInputHeader.size() + kResultColumns.size() + 1;
    static_assert(kHeaderBytes <= ScenarioAnswers::kMaxLineBytes);
    char* p = Room().data();
    std::memcpy(p, kInputHeader.data(), kInputHeader.size());
    p += kInputHeader.size();
    std::memcpy(p, kResultColumns.data(), kResultColumns.size());
    p[kResultColumns.size()] = '\n';
    used_ += kHeaderBytes;
  }

  // The free space after what the buffer holds: never less than one line.
  std::span<char, ScenarioAnswers::kMaxLineBytes> Room() {
    if (kBufferBytes - used_ < ScenarioAnswers::kMaxLineBytes) {
      throw std::logic_error("output buffer not flushed");
    }
    return std::span<char, ScenarioAnswers::kMaxLineBytes>(
        buffer_.get() + used_, ScenarioAnswers::kMaxLineBytes);
  }

  void Bad(std::size_t line, const std::string& what) {
    anyBad_ = true;
    err_("line " + std::to_string(line) + ": " + what + "\n");
  }

  void FlushIfFull() {
    if (used_ >= kFlushBytes) {
      out_(std::string_view(buffer_.get(), used_));
      used_ = 0;
    }
  }

  Sink out_;
  Sink err_;
  CsvReader reader_;
  ScenarioAnswers answers_;
  std::string problem_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool headerSeen_ = false;
  bool headerBad_ = false;
  bool anyBad_ = false;
};

BatchRun::BatchRun(Sink out, Sink err)
    : impl_(std::make_unique<Impl>(std::move(out), std::move(err))) {}
BatchRun::~BatchRun() = default;

void BatchRun::Feed(std::string_view chunk) { impl_->Feed(chunk); }

int BatchRun::Finish() { return impl_->Finish(); }

std::string_view Usage() {
  return R"(Usage: sdyav-batch [--help] < scenarios.csv > results.csv

Forecasts the chemical situation for many scenarios at once, with exactly the
figures the sdyav window shows.

Input (standard input, UTF-8 CSV): the first line must be
  substance,stability,wind,storage,terrain,quantity,distance
then one scenario per line:
  substance  Аммиак | Хлор | Фосген | Сернистый ангидрид
  stability  Инверсия | Изотермия | Конвекция
  wind       1 | 2 | 3 | 4 | 5 | 6   (m/s)
  storage    Открытое | Обвалованное
  terrain    Открытая | Закрытая
  quantity   kg, 1 to 5 decimal digits (leading zeros allowed)
  distance   m, 1 to 5 decimal digits (leading zeros allowed)
Fields may be quoted as CSV allows; LF or CR LF line ends; empty lines are
ignored.

Output (standard output, UTF-8 CSV): the header with
,depth,width,area,time,duration added, then for each scenario its seven
fields and the five results with two decimals and "." as separator:
depth and width in m, area in m2, time in s, duration in h.

A bad line (unknown choice, wrong number of fields, a number that is not 1 to
5 digits) is reported on standard error as "line N: ..." and skipped; every
other line is still answered, in order.

Exit status: 0 all lines answered; 1 some lines were bad; 2 the header line
is missing or wrong, an unknown argument was given, or input or output
failed.
)";
}

}  // namespace sdyav::batch
