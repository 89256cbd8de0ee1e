#include "batch.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace sdyav::batch {
namespace {

constexpr std::size_t kFlushBytes = 1U << 16U;
// Room for one more output line past kFlushBytes: seven fields of one record
// with their commas, then five results.
constexpr std::size_t kBufferBytes =
    kFlushBytes + CsvReader::kMaxRecordBytes + 8 +
    kResultLineCount * (kFixed2MaxBytes + 2) + 2;
constexpr std::size_t kShownChars = 60;

constexpr std::array<std::string_view, kChoiceCount> kChoiceColumns{
    "substance", "stability", "wind", "storage", "terrain"};

// A field as the user can read it on one line: control bytes escaped, long
// texts cut.
std::string Shown(std::string_view field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  std::size_t chars = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto b = static_cast<unsigned char>(field[i]);
    if ((b & 0xC0U) != 0x80U && ++chars > kShownChars) {
      out += "...";
      break;
    }
    if (b < 0x20 || b == 0x7F) {
      out += "\\x";
      out += kHex[b >> 4U];
      out += kHex[b & 0xFU];
    } else {
      out += static_cast<char>(b);
    }
  }
  out += '"';
  return out;
}

std::string Allowed(const ChoiceList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size; ++i) {
    out += i == 0 ? "" : ", ";
    out += list.entries[i];
  }
  return out;
}

// Byte equality eight bytes at a time, inline: a library call costs more
// than these short texts.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  std::size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      return false;
    }
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i]) {
      return false;
    }
  }
  return true;
}

int FindPosition(const ChoiceList& list, std::string_view text) {
  for (std::size_t i = 0; i < list.size; ++i) {
    if (SameText(list.entries[i], text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool IsFiveDigitsAtMost(std::string_view text) {
  if (text.empty() || text.size() > 5) {
    return false;
  }
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

int BatchRun::Host::ChoicePosition(Choice choice) const {
  return positions[static_cast<std::size_t>(choice)];
}
void BatchRun::Host::SetChoicePosition(Choice choice, int position) {
  positions[static_cast<std::size_t>(choice)] = position;
}
std::string BatchRun::Host::NumberText(NumberField /*field*/) const {
  return {};
}
std::string BatchRun::Host::Caption(ResultLine /*line*/) const { return {}; }
void BatchRun::Host::SetCaption(ResultLine /*line*/,
                                const std::string& /*caption*/) {}
std::string BatchRun::Host::DecimalSeparator() const { return "."; }

BatchRun::BatchRun(Sink out, Sink err)
    : out_(std::move(out)),
      err_(std::move(err)),
      engine_(host_),
      reader_([this](const CsvRecord& r) { OnRecord(r); }),
      buffer_(new char[kBufferBytes]) {}

void BatchRun::Feed(std::string_view chunk) {
  if (!headerBad_) {
    reader_.Feed(chunk);
  }
}

int BatchRun::Finish() {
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

void BatchRun::Bad(std::size_t line, const std::string& what) {
  anyBad_ = true;
  err_("line " + std::to_string(line) + ": " + what + "\n");
}

void BatchRun::FlushIfFull() {
  if (used_ >= kFlushBytes) {
    out_(std::string_view(buffer_.get(), used_));
    used_ = 0;
  }
}

void BatchRun::OnRecord(const CsvRecord& record) {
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
  OnScenario(record);
}

void BatchRun::OnHeader(const CsvRecord& record) {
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
  if (record.problem != CsvRecord::Problem::None || record.fields.size() != 7 ||
      joined != kInputHeader) {
    err_("line " + std::to_string(record.line) + ": wrong header " +
         Shown(joined) + ": the first line must be " +
         std::string(kInputHeader) + "\n");
    headerBad_ = true;
    return;
  }
  headerSeen_ = true;
  const std::string header =
      std::string(kInputHeader) + std::string(kResultColumns) + "\n";
  std::memcpy(buffer_.get() + used_, header.data(), header.size());
  used_ += header.size();
}

void BatchRun::OnScenario(const CsvRecord& record) {
  switch (record.problem) {
    case CsvRecord::Problem::None:
      break;
    case CsvRecord::Problem::TooLong:
      Bad(record.line, "line longer than " +
                           std::to_string(CsvReader::kMaxRecordBytes) +
                           " bytes");
      return;
    case CsvRecord::Problem::UnterminatedQuote:
      Bad(record.line, "quoted field not closed before the end of input");
      return;
    case CsvRecord::Problem::TextAfterQuote:
      Bad(record.line, "text after the closing quote of a field");
      return;
  }
  const auto& f = record.fields;
  if (f.size() != 7) {
    Bad(record.line, "expected 7 fields (" + std::string(kInputHeader) +
                         "), found " + std::to_string(f.size()));
    return;
  }
  std::size_t combination = 0;
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    const ChoiceList& list = ChoiceEntries(static_cast<Choice>(i));
    const int position = FindPosition(list, f[i]);
    if (position < 0) {
      Bad(record.line, std::string(kChoiceColumns[i]) + " " + Shown(f[i]) +
                           " is not one of: " + Allowed(list));
      return;
    }
    host_.positions[i] = position;
    combination = combination * list.size + static_cast<std::size_t>(position);
  }
  static constexpr std::array<std::pair<std::size_t, NumberField>, 2> kNumbers{
      {{5, NumberField::Quantity}, {6, NumberField::Distance}}};
  for (const auto& [index, field] : kNumbers) {
    if (!IsFiveDigitsAtMost(f[index])) {
      Bad(record.line, std::string(index == 5 ? "quantity" : "distance") + " " +
                           Shown(f[index]) +
                           " must be 1 to 5 decimal digits (0-9)");
      return;
    }
  }
  // The load routines depend on the choices only: they run once for each
  // combination met.
  std::optional<ForecastState>& loaded = factors_[combination];
  if (!loaded) {
    engine_.LoadAllFactors();
    loaded = engine_.State();
  }
  ForecastState state = *loaded;
  state.Quantity = ConvertNumberText(NumberField::Quantity, f[5]);
  state.Distance = ConvertNumberText(NumberField::Distance, f[6]);
  const ForecastResult result = ComputeForecast(state);

  // Fields are bounded by the reader, results by kFixed2MaxBytes: the line
  // fits the room kept after kFlushBytes.
  char* p = buffer_.get() + used_;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i != 0) {
      *p++ = ',';
    }
    std::memcpy(p, f[i].data(), f[i].size());
    p += f[i].size();
  }
  for (const float value : {result.depth, result.width, result.area,
                            result.time, result.duration}) {
    *p++ = ',';
    p = WriteFixed2(p, value, ".");
  }
  *p++ = '\n';
  used_ = static_cast<std::size_t>(p - buffer_.get());
  FlushIfFull();
}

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
