#include "batch.h"

#include <algorithm>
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
    if (headerBad_) {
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
      if (start_ != kBom) {
        reader_.Feed(start_);
      }
    }
    reader_.Feed(chunk);
  }

  bool Done() const { return headerBad_; }

  int Finish() {
    if (!headerBad_) {
      if (!bomChecked_) {
        bomChecked_ = true;
        reader_.Feed(start_);
      }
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
    if (record.blank) {
      return;
    }
    if (!headerSeen_) {
      OnHeader(record);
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
    if (record.problem != CsvRecord::Problem::None ||
        record.fields.size() != ScenarioAnswers::kFieldCount ||
        joined != kInputHeader) {
      const std::string what = record.problem == CsvRecord::Problem::None
                                   ? "wrong header " + Shown(joined)
                                   : ProblemText(record.problem);
      err_("line " + std::to_string(record.line) + ": " + what +
           ": the first line must be " + std::string(kInputHeader) + "\n");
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

  // A byte-order mark, as spreadsheet programs write it, is not part of the
  // first column's name.
  static constexpr std::string_view kBom = "\xEF\xBB\xBF";

  Sink out_;
  Sink err_;
  std::string start_;  // the input's first bytes, until the mark is known
  bool bomChecked_ = false;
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

bool BatchRun::Done() const { return impl_->Done(); }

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
5 digits, a quote left open) is reported on standard error as "line N: ..."
and skipped; every other line is still answered, in order.

Exit status: 0 all lines answered; 1 some lines were bad; 2 the header line
is missing or wrong, an unknown argument was given, or input or output
failed.
)";
}

}  // namespace sdyav::batch
