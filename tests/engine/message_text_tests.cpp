#include <gtest/gtest.h>

#include <string>

#include "sdyav/message_text.h"

namespace sdyav {
namespace {

// A value of millions of characters is quoted by its first hundred, cut
// between characters, never inside one.
TEST(MessageText, QuotedValuesAreCutAndMarked) {
  EXPECT_EQ(QuotedValue("plan.png"), "plan.png");
  const std::string hundred(100, 'x');
  EXPECT_EQ(QuotedValue(hundred), hundred);
  EXPECT_EQ(QuotedValue(hundred + "y"), hundred + std::string(kCutMark));
  std::string russian;
  for (int i = 0; i < 30'000'000; ++i) {
    russian += "ж";
  }
  const std::string quoted = QuotedValue(russian);
  std::string expected;
  for (int i = 0; i < 100; ++i) {
    expected += "ж";
  }
  EXPECT_EQ(quoted, expected + std::string(kCutMark));
  // What a box cannot show is shown as something it can.
  EXPECT_EQ(QuotedValue("a\nb\x1B"
                        "c\xFF"
                        "d"),
            "a b c\xEF\xBF\xBD"
            "d");
}

TEST(MessageText, XmlTextLeavesOutWhatXmlForbids) {
  struct Case {
    std::string text;
    std::string xml;
  };
  for (const Case& c : {
           Case{"Школа № 3", "Школа № 3"}, Case{"a\tb\nc\rd", "a\tb\nc\rd"},
           Case{std::string("a\0b", 3) + "\x01\x1F"
                                         "c",
                "abc"},
           Case{"a\xEF\xBF\xBE"
                "b\xEF\xBF\xBF"
                "c",
                "abc"},  // U+FFFE, U+FFFF
           Case{"a\xED\xA0\x80"
                "b",
                "ab"},  // a surrogate
           Case{"a\xC0\xAF"
                "b\xFF",
                "ab"},  // not UTF-8
           Case{"\x7F\xC2\x85\xEF\xBF\xBD\xF0\x9F\x98\x80",
                "\x7F\xC2\x85\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // XML takes these
       }) {
    EXPECT_EQ(XmlText(c.text), c.xml) << c.text;
  }
}

// What spreadsheet programs are advised to be given: no cell that starts a
// formula, no control character.
TEST(MessageText, SpreadsheetCells) {
  struct Case {
    const char* cell;
    const char* taken;
  };
  for (const Case& c : {
           Case{"Школа № 3", "Школа № 3"},
           Case{"=1+1", "'=1+1"},
           Case{"+7 495", "'+7 495"},
           Case{"-1", "'-1"},
           Case{"@SUM(A1)", "'@SUM(A1)"},
           Case{"a=b", "a=b"},
           Case{"a\tb\nc\rd", "a b c d"},
           Case{"\x1B[31mкрасный\x07\x7F", "[31mкрасный"},
           Case{"\xC2\x9B"
                "x",
                "x"},              // C1 as well
           Case{"\x1B=1", "'=1"},  // not hidden behind a dropped one
           Case{"—", "—"},
       }) {
    EXPECT_EQ(SpreadsheetCell(c.cell), c.taken) << c.cell;
  }
}

}  // namespace
}  // namespace sdyav
