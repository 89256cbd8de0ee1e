#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdyav/cp1251.h"

namespace sdyav {
namespace {

TEST(Cp1251, InterfaceTextsAndUnits) {
  EXPECT_EQ(EncodeCp1251("Глубина: 1,30 м2 c час"),
            std::string("\xC3\xEB\xF3\xE1\xE8\xED\xE0: 1,30 \xEC"
                        "2 c \xF7\xE0\xF1"));
  EXPECT_EQ(EncodeCp1251("Ёё№€"), std::string("\xA8\xB8\xB9\x88"));
  EXPECT_EQ(EncodeCp1251(""), std::string());
}

TEST(Cp1251, NeverReplacesWhatItCannotEncode) {
  for (const char* text : {"1٫30",             // Arabic separator
                           "\xE2\x80\xAF",     // narrow no-break space
                           "\xFF",             // not UTF-8
                           "\xD0",             // cut sequence
                           "\xC0\xAF",         // overlong
                           "\xED\xA0\x80",     // surrogate
                           "\xC2\x98",         // U+0098, the byte 0x98 has none
                           "\xD0\x80",         // U+0400, beside the letters
                           "\xD1\xBF",         // U+047F, after them
                           "\xD0\x41",         // a lead, then ASCII
                           "\xD0\xB0\xD1"}) {  // a letter, then cut
    EXPECT_EQ(EncodeCp1251(text), std::nullopt) << text;
    std::string out = "kept";
    EXPECT_FALSE(AppendCp1251(out, text)) << text;
    EXPECT_EQ(out, "kept");
  }
  std::string out = "a ";
  EXPECT_TRUE(AppendCp1251(out, "Ёж"));
  EXPECT_EQ(out, "a \xA8\xE6");
}

TEST(ResultsFile, SeparatorOutsideTheCodePageIsWrittenAsAPoint) {
  struct Case {
    const char* separator;
    std::vector<std::string> captions;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {",",
       {"Глубина: 1,30 м", "c 2,00"},
       "\xC3\xEB\xF3\xE1\xE8\xED\xE0: 1,30 \xEC\r\nc 2,00\r\n"},
      {".", {"a 1.30"}, "a 1.30\r\n"},
      {"·",
       {"a 1·30"},
       "a 1\xB7"
       "30\r\n"},  // in the code page: kept
      {"٫",
       {"a 1٫30", "b 2٫00 м2"},
       "a 1.30\r\nb 2.00 \xEC"
       "2\r\n"},
      {"٫", {"٫٫"}, "..\r\n"},
      {"٫", {}, ""},
      // Only the separator is replaced; any other character still fails.
      {"٫", {"a 1٫30", "中 2٫00"}, std::nullopt},
      {",", {"a 1٫30"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EncodeResultsFile(c.captions, c.separator), c.bytes)
        << c.separator << " " << (c.captions.empty() ? "" : c.captions[0]);
  }
}

TEST(Cp1251, EveryAssignedByteRoundTrips) {
  int assigned = 0;
  for (int b = 0; b < 256; ++b) {
    const auto c = DecodeCp1251Byte(static_cast<unsigned char>(b));
    if (!c) {
      EXPECT_EQ(b, 0x98);
      continue;
    }
    ++assigned;
    std::string utf8;
    const char32_t cp = *c;
    if (cp < 0x80) {
      utf8 += static_cast<char>(cp);
    } else if (cp < 0x800) {
      utf8 += static_cast<char>(0xC0 | (cp >> 6));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      utf8 += static_cast<char>(0xE0 | (cp >> 12));
      utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (cp & 0x3F));
    }
    EXPECT_EQ(EncodeCp1251(utf8), std::string(1, static_cast<char>(b))) << b;
  }
  EXPECT_EQ(assigned, 255);
}

// The whole code page both ways: decoding every byte and encoding the text
// back gives the same bytes, and a text of only the unassigned byte, or with
// it anywhere, decodes to nothing.
TEST(Cp1251, DecodesTheWholeCodePageAndBack) {
  std::string page;
  for (int b = 1; b < 256; ++b) {
    if (b != 0x98) {
      page += static_cast<char>(b);
    }
  }
  const std::optional<std::string> utf8 = DecodeCp1251(page);
  ASSERT_TRUE(utf8.has_value());
  EXPECT_EQ(EncodeCp1251(*utf8), page);
  EXPECT_EQ(DecodeCp1251("\xD5\xEB\xEE\xF0 \xA8\xB8\xB9\x88\x99"),
            std::string("Хлор Ёё№€™"));
  EXPECT_EQ(DecodeCp1251(""), std::string());
  for (const char* text : {"\x98", "\xD5\x98", "abc\x98"}) {
    EXPECT_EQ(DecodeCp1251(text), std::nullopt) << text;
  }
}

// Case folding through the code page: every upper-case letter it holds, and
// nothing else, goes to its lower-case letter.
TEST(Cp1251, FoldsEveryUpperCaseLetterItHolds) {
  const auto encoded = [](const char* utf8) { return *EncodeCp1251(utf8); };
  EXPECT_EQ(FoldCaseCp1251(encoded("ХЛОР Сернистый АНГИДРИД, AbZ 10")),
            encoded("хлор сернистый ангидрид, abz 10"));
  EXPECT_EQ(FoldCaseCp1251(encoded("ЁЂЃЉЊЌЋЏЎЈҐЄЇІЅ")),
            encoded("ёђѓљњќћџўјґєїіѕ"));
  EXPECT_EQ(FoldCaseCp1251(encoded("«№€™°±µ¶·»")), encoded("«№€™°±µ¶·»"));
  int changed = 0;
  for (int b = 0; b < 256; ++b) {
    const unsigned char folded = FoldCaseCp1251(static_cast<unsigned char>(b));
    EXPECT_EQ(FoldCaseCp1251(folded), folded) << b;
    changed += folded != b ? 1 : 0;
  }
  // 26 Latin, 32 basic Cyrillic, Ё and the 14 others above.
  EXPECT_EQ(changed, 26 + 32 + 15);
}

}  // namespace
}  // namespace sdyav
