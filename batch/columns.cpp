#include "columns.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "messages.h"
#include "sdyav/cp1251.h"

namespace sdyav::batch {
namespace {

constexpr std::array<std::string_view, Columns::kNeeded> kEnglish{
    "substance", "stability", "wind",    "storage",
    "terrain",   "quantity",  "distance"};
constexpr std::array<std::string_view, Columns::kNeeded> kRussian{
    "Вещество",  "Устойчивость", "Ветер",     "Хранилище",
    "Местность", "Количество",   "Расстояние"};

constexpr std::string_view kEnglishAnswers[] = {
    "depth",
    "width",
    "area",
    "time",
    "duration",
    "verdict",
    "arrival (h min s)",
    "harm lasts (h min s)",
    "air speed (m/s)",
    "sector angle (deg)",
    "travel limit (m)",
    "beyond the travel limit",
    "accepted depth (m)",
    "error",
};
constexpr std::string_view kRussianAnswers[] = {
    "Глубина (м)",
    "Ширина (м)",
    "Площадь (м2)",
    "Время (с)",
    "Продолжительность (ч)",
    "Вывод",
    "Подход (ч мин с)",
    "Действие (ч мин с)",
    "Скорость переноса (м/с)",
    "Угол сектора (°)",
    "Гп (м)",
    "Превышение Гп",
    "Принятая глубина (м)",
    "Ошибка",
};
constexpr std::size_t kFiveAnswers = 5;
constexpr std::size_t kAllAnswers = std::size(kEnglishAnswers) - 1;
static_assert(std::size(kRussianAnswers) == std::size(kEnglishAnswers));

// The spaces a spreadsheet or a keyboard puts around a text, and between a
// number's thousands: their bytes in each encoding.
std::size_t SpaceAt(std::string_view s, std::size_t i, Encoding encoding) {
  if (s[i] == ' ') {
    return 1;
  }
  if (encoding == Encoding::Cp1251) {
    return s[i] == '\xA0' ? 1 : 0;
  }
  const std::string_view rest = s.substr(i);
  if (rest.starts_with("\xC2\xA0")) {
    return 2;  // U+00A0 NO-BREAK SPACE
  }
  if (rest.starts_with("\xE2\x80\xAF")) {
    return 3;  // U+202F NARROW NO-BREAK SPACE
  }
  return 0;
}

// The length of a space ending at s[end - 1], or 0.
std::size_t SpaceBefore(std::string_view s, std::size_t end,
                        Encoding encoding) {
  for (const std::size_t n : {1U, 2U, 3U}) {
    if (n <= end && SpaceAt(s, end - n, encoding) == n) {
      return n;
    }
  }
  return 0;
}

}  // namespace

std::string_view ColumnName(Language language, std::size_t column) {
  return (language == Language::Russian ? kRussian : kEnglish).at(column);
}

std::vector<std::string_view> AnswerNames(Language language, bool details,
                                          bool reasons) {
  const auto& names =
      language == Language::Russian ? kRussianAnswers : kEnglishAnswers;
  std::vector<std::string_view> out(std::begin(names),
                                    std::begin(names) + AnswerCount(details));
  if (reasons) {
    out.push_back(names[kAllAnswers]);
  }
  return out;
}

std::size_t AnswerCount(bool details) {
  return details ? kAllAnswers : kFiveAnswers;
}

std::string_view TrimSpaces(std::string_view field, Encoding encoding) {
  std::size_t begin = 0;
  while (begin < field.size()) {
    const std::size_t n = SpaceAt(field, begin, encoding);
    if (n == 0) {
      break;
    }
    begin += n;
  }
  std::size_t end = field.size();
  while (end > begin) {
    const std::size_t n = SpaceBefore(field, end, encoding);
    if (n == 0 || end - n < begin) {
      break;
    }
    end -= n;
  }
  return field.substr(begin, end - begin);
}

std::optional<std::string> Folded(std::string_view field, Encoding encoding) {
  const std::string_view trimmed = TrimSpaces(field, encoding);
  if (encoding == Encoding::Cp1251) {
    return FoldCaseCp1251(trimmed);
  }
  const std::optional<std::string> bytes = EncodeCp1251(trimmed);
  if (!bytes) {
    return std::nullopt;
  }
  return FoldCaseCp1251(*bytes);
}

std::optional<std::int32_t> GroupedDigits(std::string_view field,
                                          Encoding encoding) {
  const std::string_view text = TrimSpaces(field, encoding);
  std::int32_t value = 0;
  std::size_t digits = 0;
  std::size_t group = 0;  // digits since the last space
  bool grouped = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      ++digits;
      ++group;
      ++i;
      if (digits > 5 || (grouped && group > 3) || (!grouped && group > 5)) {
        return std::nullopt;
      }
      continue;
    }
    const std::size_t n = SpaceAt(text, i, encoding);
    // A space only between whole thousands: after 1 to 3 digits first,
    // after exactly 3 later.
    if (n == 0 || group == 0 || group > 3 || (grouped && group != 3)) {
      return std::nullopt;
    }
    grouped = true;
    group = 0;
    i += n;
  }
  if (digits == 0 || (grouped && group != 3)) {
    return std::nullopt;
  }
  return value;
}

std::optional<Columns> ReadHeader(const std::vector<std::string_view>& fields,
                                  Encoding encoding, Language messages,
                                  std::string& problem) {
  std::array<std::array<std::string, Columns::kNeeded>, 2> names;
  for (std::size_t i = 0; i < Columns::kNeeded; ++i) {
    names[0][i] = *Folded(kEnglish[i], Encoding::Utf8);
    names[1][i] = *Folded(kRussian[i], Encoding::Utf8);
  }
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::array<std::size_t, Columns::kNeeded> at{};
  at.fill(kNone);
  Columns columns;
  columns.fields = fields.size();
  bool languageSeen = false;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    const std::optional<std::string> name = Folded(fields[f], encoding);
    if (!name) {
      continue;
    }
    for (std::size_t lang = 0; lang < 2; ++lang) {
      for (std::size_t i = 0; i < Columns::kNeeded; ++i) {
        if (names[lang][i] != *name) {
          continue;
        }
        if (at[i] != kNone) {
          problem = Text(messages, Say::HeaderTwice,
                         {Shown(ColumnName(messages, i)),
                          std::to_string(at[i] + 1), std::to_string(f + 1)});
          return std::nullopt;
        }
        at[i] = f;
        if (!languageSeen) {
          columns.language = lang == 0 ? Language::English : Language::Russian;
          languageSeen = true;
        }
      }
    }
  }
  std::string missing;
  std::size_t count = 0;
  for (std::size_t i = 0; i < Columns::kNeeded; ++i) {
    if (at[i] == kNone) {
      missing += missing.empty() ? "" : ", ";
      missing += Shown(ColumnName(messages, i));
      ++count;
    }
  }
  if (!missing.empty()) {
    problem =
        Text(messages, count == 1 ? Say::HeaderLacks : Say::HeaderLacksMany,
             {missing, Text(messages, Say::MustName)});
    return std::nullopt;
  }
  columns.at = at;
  return columns;
}

}  // namespace sdyav::batch
