#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <span>
#include <stdexcept>
#include <string_view>

#include "sdyav/format.h"

namespace sdyav {
namespace {

TEST(FormatFixed2, RoundsTheExactSingleTiesAwayFromZero) {
  struct Case {
    float value;
    const char* expected;
  };
  for (const Case& c : {
           Case{0.0F, "0,00"},
           Case{0.125F, "0,13"},  // ties to even would give 0,12
           Case{0.625F, "0,63"}, Case{12499.875F, "12499,88"},
           Case{0.375F, "0,38"},
           // The single below 0.005 and below 1.005: no tie, rounds down.
           Case{0.005F, "0,00"}, Case{1.005F, "1,00"}, Case{2.675F, "2,67"},
           Case{0.994999F, "0,99"},
           Case{0.995F, "1,00"},  // the single is just above 0.995
           Case{99.999F, "100,00"}, Case{128934.8359375F, "128934,84"},
           Case{16777215.0F, "16777215,00"},  // last single with a fraction bit
           Case{16777216.0F, "16777216,00"},
           Case{147595624448.0F, "147595624448,00"}, Case{-0.125F, "-0,13"},
           Case{-0.001F, "0,00"},  // no "-0,00"
       }) {
    EXPECT_EQ(FormatFixed2(c.value, ","), c.expected) << c.value;
  }
}

TEST(FormatFixed2, NoGroupingNoExponentEvenAtTheTop) {
  EXPECT_EQ(FormatFixed2(std::numeric_limits<float>::max(), "."),
            "340282346638528859811704183484516925440.00");
  EXPECT_EQ(FormatFixed2(std::numeric_limits<float>::denorm_min(), "."),
            "0.00");
}

TEST(FormatFixed2, UsesTheHostSeparatorAsGiven) {
  EXPECT_EQ(FormatFixed2(1.3F, "."), "1.30");
  EXPECT_EQ(FormatFixed2(1.3F, "٫"), "1٫30");  // Arabic decimal separator
  std::string out = "x=";
  EXPECT_EQ(AppendFixed2(out, 500.0F, ","), "x=500,00");
}

TEST(WriteFixed2, TheWidestValueFitsItsRoomAndLessRoomIsRefused) {
  std::array<char, kFixed2MaxBytes + 2> room{};
  ASSERT_EQ(room.size(), Fixed2Room("٫"));
  const std::size_t n =
      WriteFixed2(room, -std::numeric_limits<float>::max(), "٫");
  EXPECT_EQ(std::string_view(room.data(), n),
            "-340282346638528859811704183484516925440٫00");
  room.fill('x');
  EXPECT_THAT(
      [&] {
        WriteFixed2(std::span<char>(room).first(room.size() - 1), 0, "٫");
      },
      ::testing::Throws<std::length_error>());
  EXPECT_EQ(room.front(), 'x');  // refused before anything is written
}

// The program's own texts: five whole digits or more in threes, split by a
// narrow no-break space; the decimals, the unit and four digits as they are.
TEST(GroupDigits, FiveWholeDigitsOrMoreInThrees) {
  const std::string n = "\u202F";
  const std::pair<const char*, std::string> cases[] = {
      {"0", "0"},
      {"2375 м", "2375 м"},
      {"9999,99", "9999,99"},
      {"10000", "10" + n + "000"},
      {"128934,84 м", "128" + n + "934,84 м"},
      {"-3136831.00", "-3" + n + "136" + n + "831.00"},
      {"3400000000000 км",
       "3" + n + "400" + n + "000" + n + "000" + n + "000 км"},
      {"км", "км"},
      {"", ""},
  };
  for (const auto& [text, grouped] : cases) {
    EXPECT_EQ(GroupDigits(text), grouped) << text;
  }
  EXPECT_EQ(FormatGrouped2(128934.84F, ","), "128" + n + "934,84");
  EXPECT_EQ(FormatGrouped2(28800.0F, "٫"), "28" + n + "800٫00");
}

}  // namespace
}  // namespace sdyav
