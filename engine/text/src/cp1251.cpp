#include "sdyav/cp1251.h"

#include <array>
#include <cstdint>

#include "sdyav/utf8.h"

namespace sdyav {
namespace {

// Bytes 0x80..0xBF; 0 marks the one unassigned byte, 0x98. From 0xC0 up the
// code page is U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh{
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

constexpr std::optional<unsigned char> EncodeChar(char32_t c) {
  if (c < 0x80) {
    return static_cast<unsigned char>(c);
  }
  if (c >= 0x0410 && c <= 0x044F) {
    return static_cast<unsigned char>(0xC0 + (c - 0x0410));
  }
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] != 0 && kHigh[i] == c) {
      return static_cast<unsigned char>(0x80 + i);
    }
  }
  return std::nullopt;
}

// The byte of each character U+0400..U+047F, the two-byte sequences led by
// 0xD0 and 0xD1 that Russian text is made of; 0 for one outside the code
// page.
constexpr std::array<unsigned char, 128> kCyrillic = [] {
  std::array<unsigned char, 128> t{};
  for (char32_t c = 0; c < t.size(); ++c) {
    t[c] = EncodeChar(0x0400 + c).value_or(0);
  }
  return t;
}();

// The lower-case letter of an upper-case one, for the letters the code page
// holds: Latin, the basic Cyrillic block and the letters beside it.
constexpr char32_t LowerCase(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0x0410 && c <= 0x042F)) {
    return c + 0x20;
  }
  if (c >= 0x0400 && c <= 0x040F) {
    return c + 0x50;
  }
  return c == 0x0490 ? 0x0491 : c;
}

constexpr char32_t CharOf(unsigned b) {
  if (b < 0x80) {
    return b;
  }
  return b >= 0xC0 ? 0x0410 + (b - 0xC0) : kHigh[b - 0x80];
}

constexpr std::array<unsigned char, 256> MakeFoldTable() {
  std::array<unsigned char, 256> t{};
  for (unsigned b = 0; b < 256; ++b) {
    t[b] = static_cast<unsigned char>(b);
    const char32_t lower = LowerCase(CharOf(b));
    if (lower == CharOf(b)) {
      continue;
    }
    for (unsigned to = 0; to < 256; ++to) {
      if (CharOf(to) == lower) {
        t[b] = static_cast<unsigned char>(to);
      }
    }
  }
  return t;
}

constexpr std::array<unsigned char, 256> kFold = MakeFoldTable();

}  // namespace

unsigned char FoldCaseCp1251(unsigned char byte) { return kFold[byte]; }

std::string FoldCaseCp1251(std::string_view cp1251) {
  std::string out(cp1251);
  for (char& c : out) {
    c = static_cast<char>(kFold[static_cast<unsigned char>(c)]);
  }
  return out;
}

bool AppendCp1251(std::string& out, std::string_view utf8) {
  const std::size_t start = out.size();
  // A byte out for each character, which takes one byte in at least.
  out.resize(start + utf8.size());
  char* p = out.data() + start;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      *p++ = static_cast<char>(lead);
      ++i;
      continue;
    }
    if ((lead == 0xD0 || lead == 0xD1) && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[i + 1]);
      if ((next & 0xC0U) == 0x80U) {
        const unsigned char byte =
            kCyrillic[static_cast<std::size_t>(lead - 0xD0) << 6U |
                      (next & 0x3FU)];
        if (byte != 0) {
          *p++ = static_cast<char>(byte);
          i += 2;
          continue;
        }
      }
    }
    const std::optional<char32_t> c = NextUtf8CodePoint(utf8, i);
    const std::optional<unsigned char> byte = c ? EncodeChar(*c) : std::nullopt;
    if (!byte) {
      out.resize(start);
      return false;
    }
    *p++ = static_cast<char>(*byte);
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return true;
}

std::optional<std::string> EncodeCp1251(std::string_view utf8) {
  std::string out;
  if (!AppendCp1251(out, utf8)) {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> EncodeResultsFile(
    std::span<const std::string> captions, std::string_view separator) {
  const bool replace = !separator.empty() && !EncodeCp1251(separator);
  std::string out;
  for (const std::string& caption : captions) {
    std::string text;
    if (replace) {
      std::size_t from = 0;
      for (std::size_t at = caption.find(separator); at != std::string::npos;
           at = caption.find(separator, from)) {
        text.append(caption, from, at - from).push_back('.');
        from = at + separator.size();
      }
      text.append(caption, from);
    } else {
      text = caption;
    }
    const std::optional<std::string> encoded = EncodeCp1251(text);
    if (!encoded) {
      return std::nullopt;
    }
    out += *encoded;
    out += "\r\n";
  }
  return out;
}

std::optional<char32_t> DecodeCp1251Byte(unsigned char byte) {
  if (byte < 0x80) {
    return byte;
  }
  if (byte >= 0xC0) {
    return static_cast<char32_t>(0x0410 + (byte - 0xC0));
  }
  const char16_t c = kHigh[byte - 0x80U];
  if (c == 0) {
    return std::nullopt;
  }
  return c;
}

std::optional<std::string> DecodeCp1251(std::string_view cp1251) {
  std::string out;
  out.reserve(cp1251.size() * 2);
  for (const char byte : cp1251) {
    const std::optional<char32_t> c =
        DecodeCp1251Byte(static_cast<unsigned char>(byte));
    if (!c) {
      return std::nullopt;
    }
    // The code page reaches U+2122 at most: three UTF-8 bytes.
    if (*c < 0x80) {
      out += static_cast<char>(*c);
    } else if (*c < 0x800) {
      out += static_cast<char>(0xC0U | (*c >> 6U));
      out += static_cast<char>(0x80U | (*c & 0x3FU));
    } else {
      out += static_cast<char>(0xE0U | (*c >> 12U));
      out += static_cast<char>(0x80U | ((*c >> 6U) & 0x3FU));
      out += static_cast<char>(0x80U | (*c & 0x3FU));
    }
  }
  return out;
}

}  // namespace sdyav
