#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// The numbers read as a stream in the classic locale reads them, one after
// another until one fails: what the readers of typed numbers, world files
// and calibration files did before they read without streams.
std::vector<std::optional<double>> StreamNumbers(std::string_view text,
                                                 bool whole) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  std::vector<std::optional<double>> out;
  do {
    double value = 0;
    in >> value;
    const bool failed = in.fail();
    if (whole) {
      out.push_back(failed || in.peek() != EOF ? std::nullopt
                                               : std::optional(value));
      break;
    }
    out.push_back(failed ? std::nullopt : std::optional(value));
  } while (out.back());
  return out;
}

std::vector<std::optional<double>> ReadNumbers(std::string_view text,
                                               bool whole) {
  if (whole) {
    return {ReadWholeNumber(text)};
  }
  std::vector<std::optional<double>> out;
  std::size_t at = 0;
  do {
    out.push_back(ReadNumberAt(text, at));
  } while (out.back());
  return out;
}

// The same bits, -0 and the least subnormal among them.
bool Same(const std::vector<std::optional<double>>& a,
          const std::vector<std::optional<double>>& b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].has_value() != b[i].has_value() ||
        (a[i] && std::memcmp(&*a[i], &*b[i], sizeof(double)) != 0)) {
      return false;
    }
  }
  return true;
}

TEST(ReadNumber, AsAStreamInTheClassicLocale) {
  for (const std::string_view text :
       {"0",
        "12",
        "-12.5",
        "+3",
        "5.",
        ".5",
        "-.5",
        "000.250",
        "-0",
        "1e3",
        "1E-3",
        "2.5e+2",
        "1e0400",
        "  \t\n7",
        "7 ",
        "",
        " ",
        "-",
        "+",
        ".",
        "-.",
        "+-5",
        "--5",
        "- 5",
        "e5",
        ".e5",
        "1e",
        "1e+",
        "1e-",
        "1ee5",
        "1e5e3",
        "1e5.5",
        "1.2.3",
        "1,5",
        "0x10",
        "0x1p3",
        "inf",
        "-inf",
        "nan",
        "infinity",
        "1e309",
        "-1e309",
        "1e-400",
        "-1e-400",
        "4.9e-324",
        "2e-324",
        "2.4e-308",
        "1e-310",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "0.000000000000000000000000001e-300",
        "100000000000000000000000000000000000000000000000000e260",
        "1e99999999999999999999",
        "1e-99999999999999999999",
        "12 м",
        "1\u00A0000",
        "١٢"}) {
    for (const bool whole : {true, false}) {
      EXPECT_TRUE(Same(ReadNumbers(text, whole), StreamNumbers(text, whole)))
          << (whole ? "whole: " : "one after another: ") << text;
    }
  }
  // Several in a row, as a world file holds them.
  for (const std::string_view text :
       {"2.5\n0\n0\n-2.5\n500000\n6000000\n", "2.5\r\n0 0\t-2.5x 1", "1.2.3",
        "1e5.5 7", "0x10", "4 5 e 6"}) {
    EXPECT_TRUE(Same(ReadNumbers(text, false), StreamNumbers(text, false)))
        << text;
  }
}

}  // namespace
}  // namespace sdyav
