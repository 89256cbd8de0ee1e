#include "messages.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "sdyav/cp1251.h"
#include "sdyav/utf8.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace sdyav::batch {
namespace {

constexpr std::size_t kShownChars = 60;

struct Words {
  Say what;
  std::string_view english;
  std::string_view russian;
};

// In the order of Say.
constexpr std::array kWords{
    Words{Say::Line, "line {1}: {2}", "строка {1}: {2}"},
    Words{Say::MustName,
          "the first line must name the columns substance, stability, wind, "
          "storage, terrain, quantity, distance (or Вещество, Устойчивость, "
          "Ветер, Хранилище, Местность, Расстояние, Количество), in any order",
          "первая строка должна называть столбцы Вещество, Устойчивость, "
          "Ветер, Хранилище, Местность, Расстояние, Количество (или substance, "
          "stability, wind, storage, terrain, quantity, distance), в любом "
          "порядке"},
    Words{Say::HeaderMissing, "missing header line: {1}",
          "нет строки заголовка: {1}"},
    Words{Say::HeaderLacks, "no column {1}: {2}", "нет столбца {1}: {2}"},
    Words{Say::HeaderLacksMany, "no columns {1}: {2}", "нет столбцов {1}: {2}"},
    Words{Say::HeaderTwice, "column {1} is named twice, as columns {2} and {3}",
          "столбец {1} назван дважды: столбцы {2} и {3}"},
    Words{Say::HeaderProblem, "{1}: {2}", "{1}: {2}"},
    Words{Say::FieldCount, "expected {1} fields, as the header has, found {2}",
          "ожидалось полей: {1}, как в заголовке, а их {2}"},
    Words{Say::NotOneOf, "{1} {2} is not one of: {3}",
          "{1} {2} — не из списка: {3}"},
    Words{Say::NotDigits,
          "{1} {2} must be a whole number of 1 to 5 digits (0-9), its "
          "thousands split off by a space if at all",
          "{1} {2}: нужно целое число из 1–5 цифр (0–9), тысячи можно "
          "отделить пробелом"},
    Words{Say::TooLong, "line longer than {1} bytes",
          "строка длиннее {1} байт"},
    Words{Say::UnclosedQuote, "a quote opened here is not closed",
          "открытая здесь кавычка не закрыта"},
    Words{Say::TextAfterQuote, "text after the closing quote of a field",
          "текст после закрывающей кавычки поля"},
    Words{Say::EncodingByStart,
          "the input is read as {1}, by its text outside ASCII in the first "
          "{2} bytes: UTF-8 characters {3}, other bytes {4}",
          "вход прочитан как {1} по тексту вне ASCII в первых {2} байтах: "
          "символов UTF-8 {3}, других байтов {4}"},
    Words{Say::EncodingByLine,
          "the input is read as {1}, by the text outside ASCII on line {2}, "
          "the first with any: UTF-8 characters {3}, other bytes {4}",
          "вход прочитан как {1} по тексту вне ASCII в строке {2}, первой "
          "с ним: символов UTF-8 {3}, других байтов {4}"},
    Words{Say::UnknownEncoding,
          "unknown encoding {1}: use --encoding=utf-8 or --encoding=cp1251",
          "неизвестная кодировка {1}: укажите --encoding=utf-8 или "
          "--encoding=cp1251"},
    Words{Say::UnknownDelimiter,
          "unknown delimiter {1}: use --delimiter=, or --delimiter=;",
          "неизвестный разделитель {1}: укажите --delimiter=, или "
          "--delimiter=;"},
    Words{Say::UnknownArgument, "unknown argument {1}; see --help",
          "неизвестный аргумент {1}; см. --help"},
    Words{Say::JobsMissing, "--jobs needs a number of threads from 1 to {1}",
          "после --jobs нужно число потоков от 1 до {1}"},
    Words{Say::JobsBad, "--jobs {1} is not a number of threads from 1 to {2}",
          "--jobs {1}: нужно число потоков от 1 до {2}"},
    Words{Say::CannotWrite, "cannot write standard output: {1}",
          "не удаётся записать стандартный вывод: {1}"},
    Words{Say::CannotRead, "cannot read standard input: {1}",
          "не удаётся прочитать стандартный ввод: {1}"},
    Words{Say::ThreadsNone,
          "cannot start a thread ({1}): going on with this one alone",
          "не удаётся запустить поток ({1}): работа продолжается в одном "
          "потоке"},
    Words{Say::ThreadsFewer,
          "only {1} of {2} threads could start ({3}): going on with {1}",
          "запущено потоков: {1} из {2} ({3}); работа продолжается на них"},
    Words{Say::OutOfMemory, "out of memory", "недостаточно памяти"},
    Words{Say::SituationCannotRead, "cannot read {1}: {2}",
          "не удаётся прочитать {1}: {2}"},
    Words{Say::SituationRefused, "{1}: {2}", "{1}: {2}"},
    Words{Say::SituationInput, "{1}: the main window's input: {2}",
          "{1}: поле главного окна: {2}"},
    Words{Say::SituationNotCp1251,
          "{1} has a character Windows-1251 lacks: use --encoding=utf-8",
          "в {1} есть знак, которого нет в Windows-1251: укажите "
          "--encoding=utf-8"},
    Words{Say::SituationNeeded, "{1} needs --situation FILE",
          "{1} нужен --situation ФАЙЛ"},
    Words{Say::SituationMissing, "--situation needs a situation file",
          "после --situation нужен файл обстановки"},
    Words{Say::SituationOutputs, "{1} and {2}: one output at a time",
          "{1} и {2}: вывод только один"},
    Words{Say::SituationNotWith,
          "{1} is for scenarios on standard input, not for --situation",
          "{1} — для сценариев со стандартного ввода, не для --situation"},
};

constexpr bool InOrder() {
  for (std::size_t i = 0; i < kWords.size(); ++i) {
    if (static_cast<std::size_t>(kWords[i].what) != i) {
      return false;
    }
  }
  return true;
}
static_assert(InOrder());

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4U];
    out += kHex[b & 0xFU];
  }
}

// Characters a terminal shows as nothing, or as what looks like a plain
// space: format characters, the spaces other than U+0020, fillers.
bool Invisible(char32_t c) {
  return c == 0x00A0 || c == 0x00AD || c == 0x034F || c == 0x061C ||
         c == 0x115F || c == 0x1160 || c == 0x1680 || c == 0x17B4 ||
         c == 0x17B5 || (c >= 0x180B && c <= 0x180E) ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
         (c >= 0x205F && c <= 0x206F) || c == 0x2800 || c == 0x3000 ||
         c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         c == 0xFFA0 || (c >= 0xFFF9 && c <= 0xFFFB) ||
         (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

void AppendCode(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "<U+";
  std::string digits;
  for (char32_t v = c; v != 0 || digits.size() < 4; v >>= 4U) {
    digits.insert(digits.begin(), kHex[v & 0xFU]);
  }
  out += digits;
  out += '>';
}

// One character (or one byte that is none) at s[i], as UTF-8, or escaped.
// n is set to the bytes it took.
void AppendUtf8Char(std::string& out, std::string_view s, std::size_t i,
                    std::size_t& n) {
  std::size_t at = i;
  const std::optional<char32_t> c = NextUtf8CodePoint(s, at);
  if (!c) {
    n = 1;
    AppendEscaped(out, s.substr(i, 1));
    return;
  }
  n = at - i;
  // C0 controls and DEL; C1 controls, U+0080..U+009F.
  if (*c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
    AppendEscaped(out, s.substr(i, n));
  } else if (Invisible(*c)) {
    AppendCode(out, *c);
  } else {
    out += s.substr(i, n);
  }
}

bool SaysRussian(std::string_view value) {
  return value.starts_with("ru") &&
         (value.size() == 2 || value[2] == '_' || value[2] == '.' ||
          value[2] == '@' || value[2] == '-');
}

}  // namespace

Language LanguageOf(const char* lcAll, const char* lcMessages,
                    const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    if (value != nullptr && *value != '\0') {
      return SaysRussian(value) ? Language::Russian : Language::English;
    }
  }
  return Language::English;
}

Language LanguageFromEnvironment() {
  const char* lcAll = std::getenv("LC_ALL");
  const char* lcMessages = std::getenv("LC_MESSAGES");
  const char* lang = std::getenv("LANG");
#ifdef _WIN32
  const auto unset = [](const char* v) { return v == nullptr || *v == '\0'; };
  if (unset(lcAll) && unset(lcMessages) && unset(lang)) {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN
               ? Language::Russian
               : Language::English;
  }
#endif
  return LanguageOf(lcAll, lcMessages, lang);
}

std::string Text(Language language, Say what,
                 std::initializer_list<std::string_view> args) {
  const Words& words = kWords[static_cast<std::size_t>(what)];
  const std::string_view pattern =
      language == Language::Russian ? words.russian : words.english;
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
      const auto k = static_cast<std::size_t>(pattern[i + 1] - '1');
      if (k < args.size()) {
        out += *(args.begin() + k);
      }
      i += 2;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string SystemError(Language language, int error) {
  if (language == Language::Russian) {
    struct Error {
      int code;
      std::string_view text;
    };
    static constexpr Error kRussian[] = {
        {EPIPE, "обрыв канала"},
        {ENOSPC, "на устройстве не осталось свободного места"},
        {EIO, "ошибка ввода-вывода"},
        {EISDIR, "это каталог"},
        {EBADF, "неправильный дескриптор файла"},
        {EFBIG, "файл слишком велик"},
        {EACCES, "отказано в доступе"},
        {ENOMEM, "недостаточно памяти"},
        {EINVAL, "недопустимый аргумент"},
        {EAGAIN, "ресурс временно недоступен"},
#ifdef EDQUOT
        {EDQUOT, "превышена дисковая квота"},
#endif
    };
    for (const Error& e : kRussian) {
      if (e.code == error) {
        return std::string(e.text);
      }
    }
  }
  return std::strerror(error);
}

std::string Message(std::string_view text) {
  std::string out(kProgramPrefix);
  out += text;
  out += '\n';
  return out;
}

std::string LineMessage(Language language, std::size_t line,
                        std::string_view what) {
  return Message(Text(language, Say::Line, {std::to_string(line), what}));
}

std::string Shown(std::string_view field, Encoding encoding) {
  std::string out = "\"";
  std::size_t chars = 0;
  for (std::size_t i = 0; i < field.size();) {
    if (++chars > kShownChars) {
      out += "...";
      break;
    }
    std::size_t n = 1;
    if (encoding == Encoding::Utf8) {
      AppendUtf8Char(out, field, i, n);
    } else {
      // Windows-1251 has no C1 controls: 0x80..0x9F are letters and signs,
      // but for 0x98, which is nothing.
      const auto b = static_cast<unsigned char>(field[i]);
      const std::optional<char32_t> c = DecodeCp1251Byte(b);
      if (!c || b < 0x20 || b == 0x7F) {
        AppendEscaped(out, field.substr(i, 1));
      } else if (Invisible(*c)) {
        AppendCode(out, *c);
      } else {
        out += *DecodeCp1251(field.substr(i, 1));
      }
    }
    i += n;
  }
  out += '"';
  return out;
}

std::string ProblemText(Language language, CsvRecord::Problem problem) {
  switch (problem) {
    case CsvRecord::Problem::None:
      break;
    case CsvRecord::Problem::TooLong:
      return Text(language, Say::TooLong,
                  {std::to_string(CsvReader::kMaxRecordBytes)});
    case CsvRecord::Problem::UnclosedQuote:
      return Text(language, Say::UnclosedQuote);
    case CsvRecord::Problem::TextAfterQuote:
      return Text(language, Say::TextAfterQuote);
  }
  return {};
}

}  // namespace sdyav::batch
