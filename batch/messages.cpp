#include "messages.h"

#include <optional>

#include "sdyav/cp1251.h"
#include "sdyav/utf8.h"

namespace sdyav::batch {
namespace {

constexpr std::size_t kShownChars = 60;

void AppendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += "\\x";
    out += kHex[b >> 4U];
    out += kHex[b & 0xFU];
  }
}

// One character (or one byte that is none) at s[i], as UTF-8; empty when it
// is to be escaped. n is set to the bytes it took.
std::string_view Utf8Char(std::string_view s, std::size_t i, std::size_t& n) {
  n = Utf8Length(s, i);
  if (n == 0) {
    n = 1;
    return {};
  }
  const std::string_view one = s.substr(i, n);
  const auto lead = static_cast<unsigned char>(one[0]);
  // C0 controls and DEL; C1 controls, U+0080..U+009F.
  if (lead < 0x20 || lead == 0x7F ||
      (lead == 0xC2 && static_cast<unsigned char>(one[1]) < 0xA0)) {
    return {};
  }
  return one;
}

}  // namespace

std::string Message(std::string_view text) {
  std::string out(kProgramPrefix);
  out += text;
  out += '\n';
  return out;
}

std::string LineMessage(std::size_t line, std::string_view what) {
  return Message("line " + std::to_string(line) + ": " + std::string(what));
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
      const std::string_view one = Utf8Char(field, i, n);
      if (one.empty()) {
        AppendEscaped(out, field.substr(i, n));
      } else {
        out += one;
      }
    } else {
      // Windows-1251 has no C1 controls: 0x80..0x9F are letters and signs,
      // but for 0x98, which is nothing.
      const auto b = static_cast<unsigned char>(field[i]);
      const std::optional<std::string> utf8 = DecodeCp1251(field.substr(i, 1));
      if (!utf8 || b < 0x20 || b == 0x7F) {
        AppendEscaped(out, field.substr(i, 1));
      } else {
        out += *utf8;
      }
    }
    i += n;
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

}  // namespace sdyav::batch
