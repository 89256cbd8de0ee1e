#include "scenario_answers.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "columns.h"
#include "messages.h"
#include "sdyav/cp1251.h"
#include "sdyav/forecast_data.h"
#include "sdyav/utf8.h"

namespace sdyav::batch {
namespace {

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

template <typename Text>
int FindPosition(const std::vector<Text>& entries, std::string_view text) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (SameText(entries[i], text)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Whether a field holds the separator, a quote or a line break: sixteen
// bytes at a time where SSE2 is (every x86-64), as the --details texts are
// long.
bool NeedsQuotes(std::string_view field, char separator) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i sep = _mm_set1_epi8(separator);
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; i + 16 <= field.size(); i += 16) {
    const __m128i b =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(field.data() + i));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(b, sep), _mm_cmpeq_epi8(b, quote)),
        _mm_or_si128(_mm_cmpeq_epi8(b, cr), _mm_cmpeq_epi8(b, lf)));
    if (_mm_movemask_epi8(hit) != 0) {
      return true;
    }
  }
#endif
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (c == separator || c == '"' || c == '\r' || c == '\n') {
      return true;
    }
  }
  return false;
}

// A message in Windows-1251: the fields it shows came from that code page,
// but a character it has not (none that the messages hold) becomes "?".
std::string InCp1251(const std::string& utf8) {
  if (std::optional<std::string> bytes = EncodeCp1251(utf8)) {
    return *std::move(bytes);
  }
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t next = i;
    const std::optional<char32_t> c = NextUtf8CodePoint(utf8, next);
    const std::string_view one(utf8.data() + i, c ? next - i : 1);
    const std::optional<std::string> byte = EncodeCp1251(one);
    out += byte ? *byte : "?";
    i += one.size();
  }
  return out;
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

std::size_t WriteField(char* p, std::string_view field, char separator) {
  if (!NeedsQuotes(field, separator)) {
    std::memcpy(p, field.data(), field.size());
    return field.size();
  }
  // The bytes up to and with each quote at once, then the quote again.
  char* q = p;
  *q++ = '"';
  std::size_t from = 0;
  for (;;) {
    const void* const quote =
        std::memchr(field.data() + from, '"', field.size() - from);
    const std::size_t to =
        quote == nullptr ? field.size()
                         : static_cast<std::size_t>(
                               static_cast<const char*>(quote) - field.data()) +
                               1;
    std::memcpy(q, field.data() + from, to - from);
    q += to - from;
    if (quote == nullptr) {
      break;
    }
    *q++ = '"';
    from = to;
  }
  *q++ = '"';
  return static_cast<std::size_t>(q - p);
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
      folded_[c].push_back(FoldCaseCp1251(cp1251Texts_[c][i]));
    }
  }
}

std::optional<std::size_t> ScenarioAnswers::Answer(
    const CsvRecord& record, const Dialect& dialect,
    std::span<char, kMaxLineBytes> out, std::string& problem) {
  const Language language = dialect.messages;
  if (record.problem != CsvRecord::Problem::None) {
    problem = ProblemText(language, record.problem);
    return std::nullopt;
  }
  const auto& f = record.fields;
  const Columns& columns = dialect.columns;
  if (f.size() != columns.fields) {
    problem = Text(language, Say::FieldCount,
                   {std::to_string(columns.fields), std::to_string(f.size())});
    return std::nullopt;
  }
  const auto& entries = entries_[dialect.encoding == Encoding::Utf8 ? 0 : 1];
  ChoicePositions positions{};
  std::size_t combination = 0;
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    const std::string_view field = f[columns.at[i]];
    int position = FindPosition(entries[i], field);
    if (position < 0) {
      const std::optional<std::string> folded = Folded(field, dialect.encoding);
      position = folded ? FindPosition(folded_[i], *folded) : -1;
    }
    if (position < 0) {
      problem = Text(language, Say::NotOneOf,
                     {ColumnName(language, i), Shown(field, dialect.encoding),
                      Allowed(ChoiceEntries(static_cast<Choice>(i)))});
      return std::nullopt;
    }
    positions[i] = position;
    combination =
        combination * entries[i].size() + static_cast<std::size_t>(position);
  }
  std::array<std::int32_t, 2> numbers{};
  for (const std::size_t index : {std::size_t{5}, std::size_t{6}}) {
    const std::string_view field = f[columns.at[index]];
    std::optional<std::int32_t> number = FiveDigitsAtMost(field);
    if (!number) {
      number = GroupedDigits(field, dialect.encoding);
    }
    if (!number) {
      problem =
          Text(language, Say::NotDigits,
               {ColumnName(language, index), Shown(field, dialect.encoding)});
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
  if (fieldBytes + f.size() > CsvReader::kMaxRecordBytes + 1) {
    throw std::length_error("record longer than the reader's bound");
  }
  char* p = out.data();
  if (columns.Plain()) {
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (i != 0) {
        *p++ = dialect.separator;
      }
      std::memcpy(p, f[i].data(), f[i].size());
      p += f[i].size();
    }
  } else {
    for (std::size_t i = 0; i < f.size(); ++i) {
      if (i != 0) {
        *p++ = dialect.separator;
      }
      p += WriteField(p, f[i], dialect.separator);
    }
  }
  char* const end = out.data() + out.size();
  const char decimal = dialect.DecimalSeparator();
  const std::string_view decimalText(&decimal, 1);
  for (const float value : {result.Depth, result.Width, result.Area,
                            result.Time, result.Duration}) {
    *p++ = dialect.separator;
    p += WriteFixed2(std::span<char>(p, end), value, decimalText);
  }
  if (dialect.details) {
    p += details_.Write(std::span<char>(p, kMaxDetailsBytes), combination,
                        *loaded, positions, result, state.Distance, dialect);
  }
  if (dialect.reasons) {
    *p++ = dialect.separator;  // no reason: the row is good
  }
  const std::string_view lineEnd = dialect.LineEnd();
  std::memcpy(p, lineEnd.data(), lineEnd.size());
  p += lineEnd.size();
  return static_cast<std::size_t>(p - out.data());
}

std::size_t ScenarioAnswers::BadRow(const CsvRecord& record,
                                    const Dialect& dialect,
                                    const std::string& problem,
                                    std::span<char, kMaxLineBytes> out) {
  std::string reason = problem;
  if (dialect.columns.language != dialect.messages) {
    // Found again as Answer found it, which writes nothing where it fails.
    Dialect sheet = dialect;
    sheet.messages = dialect.columns.language;
    if (Answer(record, sheet, out, reason)) {
      throw std::logic_error("a bad row answered in another language");
    }
  }
  if (dialect.encoding == Encoding::Cp1251) {
    reason = InCp1251(reason);
  }
  if (reason.size() > kMaxReasonBytes) {
    throw std::length_error("reason longer than its room");
  }
  // A record the reader could not read has no fields to give back: what
  // it holds of them may not be what the line says.
  const std::size_t given =
      record.problem == CsvRecord::Problem::None ? record.fields.size() : 0;
  const auto& f = record.fields;
  char* p = out.data();
  for (std::size_t i = 0; i < dialect.columns.fields; ++i) {
    if (i != 0) {
      *p++ = dialect.separator;
    }
    if (i < given) {
      p += WriteField(p, f[i], dialect.separator);
    }
  }
  for (std::size_t i = 0; i < AnswerCount(dialect.details); ++i) {
    *p++ = dialect.separator;
  }
  *p++ = dialect.separator;
  p += WriteField(p, reason, dialect.separator);
  const std::string_view lineEnd = dialect.LineEnd();
  std::memcpy(p, lineEnd.data(), lineEnd.size());
  p += lineEnd.size();
  return static_cast<std::size_t>(p - out.data());
}

}  // namespace sdyav::batch
