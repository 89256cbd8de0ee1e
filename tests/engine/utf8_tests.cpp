#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "sdyav/utf8.h"

namespace sdyav {
namespace {

using namespace std::string_view_literals;

// Each boundary of the well-formed ranges, one step inside and one outside.
// The sequence read is the one at `at`; the bytes after it must not matter.
TEST(Utf8, WellFormedSequencesAndTheirNearestMisses) {
  struct Case {
    const char* what;
    std::string_view text;
    std::size_t at;
    std::optional<char32_t> code_point;  // nullopt: no sequence starts there
    std::size_t length;
  };
  const Case cases[] = {
      {"NUL", "\0"sv, 0, 0x00, 1},
      {"DEL", "\x7F", 0, 0x7F, 1},
      {"first of two bytes", "\xC2\x80", 0, 0x80, 2},
      {"last of two bytes", "\xDF\xBF", 0, 0x7FF, 2},
      {"Cyrillic, text after it", "\xD0\x96z", 0, 0x416, 2},
      {"first of three bytes", "\xE0\xA0\x80", 0, 0x800, 3},
      {"before the surrogates", "\xED\x9F\xBF", 0, 0xD7FF, 3},
      {"after the surrogates", "\xEE\x80\x80", 0, 0xE000, 3},
      {"last of three bytes", "\xEF\xBF\xBF", 0, 0xFFFF, 3},
      {"first of four bytes", "\xF0\x90\x80\x80", 0, 0x10000, 4},
      {"four bytes, lead F1", "\xF1\x80\x80\x80", 0, 0x40000, 4},
      {"last code point", "\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4},
      {"after other text", "a\xE2\x82\xAC", 1, 0x20AC, 3},

      {"overlong two bytes, C0", "\xC0\x80", 0, std::nullopt, 0},
      {"overlong two bytes, C1", "\xC1\xBF", 0, std::nullopt, 0},
      {"overlong three bytes", "\xE0\x9F\xBF", 0, std::nullopt, 0},
      {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, std::nullopt, 0},
      {"first surrogate", "\xED\xA0\x80", 0, std::nullopt, 0},
      {"last surrogate", "\xED\xBF\xBF", 0, std::nullopt, 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0, std::nullopt, 0},
      {"lead F5", "\xF5\x80\x80\x80", 0, std::nullopt, 0},
      {"lead F8", "\xF8\x88\x80\x80\x80", 0, std::nullopt, 0},
      {"lead FF", "\xFF", 0, std::nullopt, 0},
      {"lone continuation 80", "\x80", 0, std::nullopt, 0},
      {"lone continuation BF", "\xBF", 0, std::nullopt, 0},
      {"two bytes cut", "\xD0", 0, std::nullopt, 0},
      {"three bytes cut", "\xE2\x82", 0, std::nullopt, 0},
      {"four bytes cut", "\xF0\x9F\x98", 0, std::nullopt, 0},
      // The text ends inside the sequence; the bytes beyond it would end it.
      {"cut after other text", "ab\xE2\x82\xAC"sv.substr(0, 4), 2, std::nullopt,
       0},
      {"ASCII for a second byte", "\xD0(", 0, std::nullopt, 0},
      {"ASCII for a third byte", "\xE2\x82(", 0, std::nullopt, 0},
      {"ASCII for a fourth byte", "\xF0\x9F\x98(", 0, std::nullopt, 0},
      {"a lead for a later byte", "\xF0\x9F\xC2\x80", 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Utf8Length(c.text, c.at), c.length);
    std::size_t i = c.at;
    EXPECT_EQ(NextUtf8CodePoint(c.text, i), c.code_point);
    EXPECT_EQ(i, c.at + c.length);
  }
}

}  // namespace
}  // namespace sdyav
