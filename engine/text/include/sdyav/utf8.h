// Well-formed UTF-8, the one set of rules for every reader of text: no
// overlong forms, no surrogates (U+D800..U+DFFF), nothing past U+10FFFF, no
// sequence cut short by the end of the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace sdyav {

// The length, 1 to 4, of the well-formed sequence at s[i], or 0 where none
// starts there. i < s.size().
inline std::size_t Utf8Length(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    return 1;
  }
  std::size_t n = 0;
  // The second byte's range, where the lead limits it: this is what rules
  // out overlongs, surrogates and code points past U+10FFFF.
  unsigned char lo = 0x80;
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

// The code point at s[i], and i moved past it; nullopt, i unchanged, where
// no well-formed sequence starts there. i < s.size().
inline std::optional<char32_t> NextUtf8CodePoint(std::string_view s,
                                                 std::size_t& i) {
  const std::size_t n = Utf8Length(s, i);
  if (n == 0) {
    return std::nullopt;
  }
  constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  auto c =
      static_cast<char32_t>(static_cast<unsigned char>(s[i]) & kLeadBits[n]);
  for (std::size_t k = 1; k < n; ++k) {
    c = (c << 6U) | (static_cast<unsigned char>(s[i + k]) & 0x3FU);
  }
  i += n;
  return c;
}

}  // namespace sdyav
