// The picture font's measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdyav/text_metrics.h"

namespace sdyav {
namespace {

TEST(FontMetrics, WidthsAreTheFontsAdvances) {
  const struct {
    const char* text;
    FontWeight weight;
    double width;  // font units of 2048 to the em, at 2048 px
  } cases[] = {
      {"0", FontWeight::Regular, 1139},
      {"00", FontWeight::Regular, 2278},
      {"Ж", FontWeight::Regular, 1891},
      {"Ж", FontWeight::Bold, 1851},
      {"м", FontWeight::Regular, 1408},
      {"м", FontWeight::Bold, 1515},
      {"", FontWeight::Regular, 0},
      // The ends of the table's runs of code points, and of the table.
      {" ", FontWeight::Regular, 569},
      {"~", FontWeight::Regular, 1196},
      {"\u00A0", FontWeight::Regular, 569},
      {"\uFB02", FontWeight::Regular, 1024},
      // Missing from the font, and no UTF-8: the glyph drawn instead.
      {"\u066B", FontWeight::Regular, 748},
      {"\xFF", FontWeight::Regular, 748},
      {"\t", FontWeight::Regular, 748},
      {"\x7F", FontWeight::Regular, 748},
      {"\u00A0\u0191", FontWeight::Regular, 569 + 748},
      {"\uFB03", FontWeight::Regular, 748},
      {"\U0001F600", FontWeight::Regular, 748},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(TextWidth(c.text, 2048, c.weight), c.width) << c.text;
  }
  EXPECT_DOUBLE_EQ(TextWidth("0", 12, FontWeight::Regular), 1139 * 12 / 2048.0);
  const FontLineMetrics m = LineMetrics(2048, FontWeight::Regular);
  EXPECT_DOUBLE_EQ(m.Ascent, 1854);
  EXPECT_DOUBLE_EQ(m.Descent, 434);
  EXPECT_DOUBLE_EQ(m.LineSpacing, 1854 + 434 + 67);
}

TEST(FontMetrics, WrapsAtSpacesWhereALineWouldBeTooWide) {
  const double w = TextWidth("один два", 12, FontWeight::Regular);
  const double time = TextWidth("через 2 ч 46", 12, FontWeight::Regular);
  const struct {
    const char* text;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"один два три", 1000, {"один два три"}},
      {"один два три", w, {"один два", "три"}},
      {"один два три", w - 0.01, {"один", "два три"}},
      {"один\nдва три", 1000, {"один", "два три"}},
      {"длинноеслово два", 5, {"длинноеслово", "два"}},
      {"", 100, {""}},
      // Never a number on one line and its unit on the next.
      {"через 2 ч 46 мин", time, {"через 2 ч", "46 мин"}},
      {"до 500 м", 1, {"до", "500 м"}},
      {"в 2022 году 5", 1, {"в", "2022 году", "5"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WrapText(c.text, 12, FontWeight::Regular, c.width), c.lines)
        << c.text;
  }
}

}  // namespace
}  // namespace sdyav
