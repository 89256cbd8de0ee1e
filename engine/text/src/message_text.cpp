#include "sdyav/message_text.h"

#include "sdyav/utf8.h"

namespace sdyav {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// C0, DEL and C1.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void Append(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6U));
    out += static_cast<char>(0x80 | (c & 0x3FU));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12U));
    out += static_cast<char>(0x80 | ((c >> 6U) & 0x3FU));
    out += static_cast<char>(0x80 | (c & 0x3FU));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18U));
    out += static_cast<char>(0x80 | ((c >> 12U) & 0x3FU));
    out += static_cast<char>(0x80 | ((c >> 6U) & 0x3FU));
    out += static_cast<char>(0x80 | (c & 0x3FU));
  }
}

}  // namespace

std::string QuotedValue(std::string_view value) {
  std::string out;
  std::size_t i = 0;
  for (std::size_t shown = 0; i < value.size(); ++shown) {
    if (shown == kQuotedCharacters) {
      out += kCutMark;
      return out;
    }
    const std::optional<char32_t> c = NextUtf8CodePoint(value, i);
    if (!c) {
      out += kReplacement;
      ++i;
    } else if (IsControl(*c)) {
      out += ' ';
    } else {
      Append(out, *c);
    }
  }
  return out;
}

std::string XmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Surrogates are not well-formed UTF-8: they never come back from here.
    const std::optional<char32_t> c = NextUtf8CodePoint(text, i);
    if (!c) {
      ++i;
      continue;
    }
    const bool allowed = *c == '\t' || *c == '\n' || *c == '\r' ||
                         (*c >= 0x20 && *c != 0xFFFE && *c != 0xFFFF);
    if (allowed) {
      Append(out, *c);
    }
  }
  return out;
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const std::optional<char32_t> c = NextUtf8CodePoint(text, i);
    if (!c) {
      ++i;
      out += text[start];  // as it was: the copy is the program's own text
      continue;
    }
    if (*c == '\t' || *c == '\n' || *c == '\r') {
      out += ' ';
    } else if (!IsControl(*c)) {
      out.append(text.substr(start, i - start));
    }
  }
  return out;
}

std::string SpreadsheetCell(std::string_view cell) {
  std::string out = WithoutControls(cell);
  if (!out.empty() &&
      (out[0] == '=' || out[0] == '+' || out[0] == '-' || out[0] == '@')) {
    out.insert(out.begin(), '\'');
  }
  return out;
}

}  // namespace sdyav
