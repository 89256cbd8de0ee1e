// The messages: fields shown as one line of printable text, and the
// language the locale names.
#include <gtest/gtest.h>

#include <string>

#include "batch_test_support.h"
#include "messages.h"

namespace sdyav::batch {
namespace {

// Whatever a field holds, its message is one line of printable text.
TEST(Batch, MessagesEscapeControlsAndInvalidBytes) {
  struct Case {
    const char* field;
    const char* shown;
  };
  const Case cases[] = {
      {"\xC2\x85x", "\\xC2\\x85x"},                  // NEL, a C1 control
      {"\xC2\x9F", "\\xC2\\x9F"},                    // the last C1 control
      {"\xC2\xA0", "<U+00A0>"},                      // no-break space
      {"\xE2\x80\xAF", "<U+202F>"},                  // narrow no-break space
      {"a\xE2\x80\x8B", "a<U+200B>"},                // zero-width space
      {"\xEF\xBB\xBF", "<U+FEFF>"},                  // a mark inside the text
      {"\xF3\xA0\x80\x81", "<U+E0001>"},             // a tag
      {"\x1B[31m", "\\x1B[31m"},                     // a terminal's escape
      {"\x7F", "\\x7F"},                             // DEL
      {"\xFF", "\\xFF"},                             // never UTF-8
      {"Х\xD0", "Х\\xD0"},                           // cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},                    // overlong
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},           // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
  };
  // A good line first: with it, the text outside ASCII is more UTF-8 than
  // not, whatever the field (the note that says so is tested below).
  // The row gives the field back as it came, the reason as the message.
  for (const Case& c : cases) {
    const std::string row =
        c.field + std::string(",Инверсия,1,Открытое,Открытая,1,1");
    const std::string reason = "substance \"" + std::string(c.shown) +
                               "\" is not one of: Аммиак, Хлор, Фосген, "
                               "Сернистый ангидрид";
    const Outcome o =
        RunBatch(std::string(kHeader) + kGood + "\n" + row + "\n");
    EXPECT_EQ(o.err.substr(o.err.find("sdyav-batch: line")),
              "sdyav-batch: line 3: " + reason + "\n")
        << c.shown;
    EXPECT_EQ(o.out,
              kOutHeader + std::string(kGoodAnswer) + BadRow(row, reason))
        << c.shown;
  }
  // Cut after 60 characters, an escaped byte counting as one.
  const Outcome o =
      RunBatch(std::string(kHeader) + Repeat(std::string(kGood) + "\n", 3) +
               std::string(61, '\xFF') + ",Инверсия,1,Открытое,Открытая,1,1\n");
  EXPECT_EQ(o.err.substr(o.err.find("sdyav-batch: line")),
            "sdyav-batch: line 5: substance \"" + Repeat("\\xFF", 60) +
                "...\" is not one of: Аммиак, Хлор, Фосген, "
                "Сернистый ангидрид\n");
}

// In Windows-1251 a message shows the field decoded to UTF-8; 0x80..0x9F are
// letters and signs there, all but 0x98, which is no character.
TEST(Batch, MessagesDecodeWindows1251) {
  struct Case {
    const char* field;
    const char* shown;
  };
  const Case cases[] = {
      {"\xD5\xEB\xEE\xF0\xF0", "Хлорр"},
      {"\xD5\xEB\xEE\xF0\x98", "Хлор\\x98"},
      {"\x85\x80\xB9", "…Ђ№"},
      {"\x1B\x7F", "\\x1B\\x7F"},
  };
  for (const Case& c : cases) {
    const Outcome o =
        RunBatch(std::string(kHeader) +
                 "\xD5\xEB\xEE\xF0,\xC8\xED\xE2\xE5\xF0\xF1\xE8\xFF,1,"
                 "\xCE\xF2\xEA\xF0\xFB\xF2\xEE\xE5,"
                 "\xCE\xF2\xEA\xF0\xFB\xF2\xE0\xFF,1,1\n" +
                 c.field + ",1,1,1,1,1,1\n");
    EXPECT_EQ(o.err, "sdyav-batch: line 3: substance \"" +
                         std::string(c.shown) +
                         "\" is not one of: Аммиак, Хлор, Фосген, Сернистый "
                         "ангидрид\n")
        << c.shown;
  }
}

// The locale's language, as POSIX ranks the variables: the first one set
// and not empty says.
TEST(Batch, MessagesLanguageFromTheLocale) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language language;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, "ru_RU.UTF-8", Language::Russian},
      {nullptr, nullptr, "ru", Language::Russian},
      {nullptr, nullptr, "ru_UA.KOI8-U", Language::Russian},
      {nullptr, nullptr, "run_RU", Language::English},
      {nullptr, nullptr, "de_DE.UTF-8", Language::English},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", Language::Russian},
      {nullptr, "C", "ru_RU.UTF-8", Language::English},
      {"C.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::English},
      {"ru_RU.CP1251", nullptr, "en_GB.UTF-8", Language::Russian},
      {"", "", "ru_RU.UTF-8", Language::Russian},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageOf(c.lcAll, c.lcMessages, c.lang), c.language)
        << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace sdyav::batch
