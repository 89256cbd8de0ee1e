#include "scenario_answers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "messages.h"
#include "sdyav/cp1251.h"

namespace sdyav::batch {
namespace {

constexpr std::array<std::string_view, ScenarioAnswers::kFieldCount>
    kFieldNames{"substance", "stability", "wind",    "storage",
                "terrain",   "quantity",  "distance"};

std::string Allowed(const ChoiceList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.Entries.size(); ++i) {
    out += i == 0 ? "" : ", ";
    out += list.Entries[i];
  }
  return out;
}

// Byte equality eight bytes at a time, inline: std::string_view's == calls
// memcmp, which for these short texts made sdyav-batch --jobs 1 3-5% slower
// (bench/batch_throughput.sh, Release, 1e6 scenarios: 0.373 s, not 0.356 s).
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

int FindPosition(const std::vector<std::string_view>& entries,
                 std::string_view text) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (SameText(entries[i], text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// 1 to 5 digits 0-9 and their value, in one pass: the engine's conversion
// gives the same for these, and more checks than they need.
std::optional<std::int32_t> FiveDigitsAtMost(std::string_view text) {
  if (text.empty() || text.size() > 5) {
    return std::nullopt;
  }
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::string HeaderNames(char separator) {
  std::string out;
  for (const std::string_view name : kFieldNames) {
    if (!out.empty()) {
      out += separator;
    }
    out += name;
  }
  return out;
}

ScenarioAnswers::ScenarioAnswers() {
  for (std::size_t c = 0; c < kChoiceCount; ++c) {
    const ChoiceList& list = ChoiceEntries(static_cast<Choice>(c));
    for (const std::string_view entry : list.Entries) {
      const std::optional<std::string> bytes = EncodeCp1251(entry);
      if (!bytes) {
        throw std::logic_error("a choice outside Windows-1251");
      }
      cp1251Texts_[c].push_back(*bytes);
    }
  }
  for (std::size_t c = 0; c < kChoiceCount; ++c) {
    const ChoiceList& list = ChoiceEntries(static_cast<Choice>(c));
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      entries_[0][c].push_back(list.Entries[i]);
      entries_[1][c].push_back(cp1251Texts_[c][i]);
    }
  }
}

std::optional<std::size_t> ScenarioAnswers::Answer(
    const CsvRecord& record, const Dialect& dialect,
    std::span<char, kMaxLineBytes> out, std::string& problem) {
  if (record.problem != CsvRecord::Problem::None) {
    problem = ProblemText(record.problem);
    return std::nullopt;
  }
  const auto& f = record.fields;
  if (f.size() != kFieldCount) {
    problem = "expected 7 fields (" + HeaderNames(dialect.separator) +
              "), found " + std::to_string(f.size());
    return std::nullopt;
  }
  const auto& entries = entries_[dialect.encoding == Encoding::Utf8 ? 0 : 1];
  ChoicePositions positions{};
  std::size_t combination = 0;
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    const int position = FindPosition(entries[i], f[i]);
    if (position < 0) {
      problem =
          std::string(kFieldNames[i]) + " " + Shown(f[i], dialect.encoding) +
          " is not one of: " + Allowed(ChoiceEntries(static_cast<Choice>(i)));
      return std::nullopt;
    }
    positions[i] = position;
    combination =
        combination * entries[i].size() + static_cast<std::size_t>(position);
  }
  std::array<std::int32_t, 2> numbers{};
  for (const std::size_t index : {std::size_t{5}, std::size_t{6}}) {
    const std::optional<std::int32_t> number = FiveDigitsAtMost(f[index]);
    if (!number) {
      problem = std::string(kFieldNames[index]) + " " +
                Shown(f[index], dialect.encoding) +
                " must be 1 to 5 decimal digits (0-9)";
      return std::nullopt;
    }
    numbers[index - 5] = *number;
  }
  // The load routines depend on the choices only: they run once for each
  // combination met.
  std::optional<ForecastState>& loaded = factors_[combination];
  if (!loaded) {
    loaded.emplace();
    LoadAllFactors(*loaded, positions);
  }
  ForecastState state = *loaded;
  state.Quantity = numbers[0];
  state.Distance = numbers[1];
  const ForecastResult result = ComputeForecast(state);

  // kMaxLineBytes counts on the reader's bound; a reader that broke it must
  // not make this write past out.
  std::size_t fieldBytes = 0;
  for (const std::string_view field : f) {
    fieldBytes += field.size();
  }
  if (fieldBytes > CsvReader::kMaxRecordBytes) {
    throw std::length_error("record longer than the reader's bound");
  }
  char* p = out.data();
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i != 0) {
      *p++ = dialect.separator;
    }
    std::memcpy(p, f[i].data(), f[i].size());
    p += f[i].size();
  }
  char* const end = out.data() + out.size();
  const char decimal = dialect.DecimalSeparator();
  const std::string_view decimalText(&decimal, 1);
  for (const float value : {result.Depth, result.Width, result.Area,
                            result.Time, result.Duration}) {
    *p++ = dialect.separator;
    p += WriteFixed2(std::span<char>(p, end), value, decimalText);
  }
  const std::string_view lineEnd = dialect.LineEnd();
  std::memcpy(p, lineEnd.data(), lineEnd.size());
  p += lineEnd.size();
  return static_cast<std::size_t>(p - out.data());
}

}  // namespace sdyav::batch
