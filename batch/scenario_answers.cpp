#include "scenario_answers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "batch.h"

namespace sdyav::batch {
namespace {

constexpr std::size_t kShownChars = 60;

constexpr std::array<std::string_view, kChoiceCount> kChoiceColumns{
    "substance", "stability", "wind", "storage", "terrain"};

std::string Allowed(const ChoiceList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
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
  for (std::size_t i = 0; i < list.entries.size(); ++i) {
    if (SameText(list.entries[i], text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The length of the valid UTF-8 sequence at s[i], or 0 (no overlongs, no
// surrogates, nothing past U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    return 1;
  }
  std::size_t n = 0;
  unsigned char lo = 0x80;  // the second byte's range, where the lead limits it
  unsigned char hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    n = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    n = 3;
    lo = b0 == 0xE0 ? 0xA0 : 0x80;
    hi = b0 == 0xED ? 0x9F : 0xBF;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    n = 4;
    lo = b0 == 0xF0 ? 0x90 : 0x80;
    hi = b0 == 0xF4 ? 0x8F : 0xBF;
  } else {
    return 0;
  }
  if (s.size() - i < n) {
    return 0;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
      return 0;
    }
  }
  return n;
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

std::string Shown(std::string_view field) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "\"";
  const auto escape = [&](std::string_view bytes) {
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[b >> 4U];
      out += kHex[b & 0xFU];
    }
  };
  std::size_t chars = 0;
  for (std::size_t i = 0; i < field.size();) {
    if (++chars > kShownChars) {
      out += "...";
      break;
    }
    const std::size_t n = Utf8Length(field, i);
    const std::string_view one = field.substr(i, n == 0 ? 1 : n);
    i += one.size();
    const auto lead = static_cast<unsigned char>(one[0]);
    // Invalid bytes, C0 controls and DEL, C1 controls (U+0080..U+009F).
    if (n == 0 || lead < 0x20 || lead == 0x7F ||
        (lead == 0xC2 && static_cast<unsigned char>(one[1]) < 0xA0)) {
      escape(one);
    } else {
      out += one;
    }
  }
  out += '"';
  return out;
}

std::string ProblemText(CsvRecord::Problem problem) {
  switch (problem) {
    case CsvRecord::Problem::None:
      break;
    case CsvRecord::Problem::TooLong:
      return "line longer than " + std::to_string(CsvReader::kMaxRecordBytes) +
             " bytes";
    case CsvRecord::Problem::UnclosedQuote:
      return "a quote opened here is not closed";
    case CsvRecord::Problem::TextAfterQuote:
      return "text after the closing quote of a field";
  }
  return {};
}

int ScenarioAnswers::Host::ChoicePosition(Choice choice) const {
  return positions[static_cast<std::size_t>(choice)];
}
void ScenarioAnswers::Host::SetChoicePosition(Choice choice, int position) {
  positions[static_cast<std::size_t>(choice)] = position;
}
std::string ScenarioAnswers::Host::NumberText(NumberField /*field*/) const {
  return {};
}
std::string ScenarioAnswers::Host::Caption(ResultLine /*line*/) const {
  return {};
}
void ScenarioAnswers::Host::SetCaption(ResultLine /*line*/,
                                       const std::string& /*caption*/) {}
std::string ScenarioAnswers::Host::DecimalSeparator() const { return "."; }

ScenarioAnswers::ScenarioAnswers() : engine_(host_) {}

std::optional<std::size_t> ScenarioAnswers::Answer(
    const CsvRecord& record, std::span<char, kMaxLineBytes> out,
    std::string& problem) {
  if (record.problem != CsvRecord::Problem::None) {
    problem = ProblemText(record.problem);
    return std::nullopt;
  }
  const auto& f = record.fields;
  if (f.size() != kFieldCount) {
    problem = "expected 7 fields (" + std::string(kInputHeader) + "), found " +
              std::to_string(f.size());
    return std::nullopt;
  }
  std::size_t combination = 0;
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    const ChoiceList& list = ChoiceEntries(static_cast<Choice>(i));
    const int position = FindPosition(list, f[i]);
    if (position < 0) {
      problem = std::string(kChoiceColumns[i]) + " " + Shown(f[i]) +
                " is not one of: " + Allowed(list);
      return std::nullopt;
    }
    host_.positions[i] = position;
    combination =
        combination * list.entries.size() + static_cast<std::size_t>(position);
  }
  static constexpr std::array<std::pair<std::size_t, NumberField>, 2> kNumbers{
      {{5, NumberField::Quantity}, {6, NumberField::Distance}}};
  for (const auto& [index, field] : kNumbers) {
    if (!IsFiveDigitsAtMost(f[index])) {
      problem = std::string(index == 5 ? "quantity" : "distance") + " " +
                Shown(f[index]) + " must be 1 to 5 decimal digits (0-9)";
      return std::nullopt;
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
      *p++ = ',';
    }
    std::memcpy(p, f[i].data(), f[i].size());
    p += f[i].size();
  }
  char* const end = out.data() + out.size();
  for (const float value : {result.Depth, result.Width, result.Area,
                            result.Time, result.Duration}) {
    *p++ = ',';
    p += WriteFixed2(std::span<char>(p, end), value, ".");
  }
  *p++ = '\n';
  return static_cast<std::size_t>(p - out.data());
}

}  // namespace sdyav::batch
