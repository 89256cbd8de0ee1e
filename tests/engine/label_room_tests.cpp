#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "sdyav/label_room.h"
#include "sdyav/text_metrics.h"

namespace sdyav {
namespace {

namespace style = picturestyle;

double Width(const std::string& text) {
  return TextWidth(text, style::kTextSize, FontWeight::Regular);
}

TEST(LabelRoom, TheBoxIsTheTextsLineWithItsBacking) {
  const FontLineMetrics font =
      LineMetrics(style::kTextSize, FontWeight::Regular);
  const std::string text = "Школа";
  const double w = Width(text);
  const struct {
    TextAnchor Anchor;
    double Left;  // of the text
  } cases[] = {{TextAnchor::Start, 100},
               {TextAnchor::Middle, 100 - w / 2},
               {TextAnchor::End, 100 - w}};
  for (const auto& c : cases) {
    const ZoneBox b = LabelBox({{100, 50}, c.Anchor}, text);
    EXPECT_NEAR(b.Left, c.Left - 2, 1e-9);
    EXPECT_NEAR(b.Right(), c.Left + w + 2, 1e-9);
    EXPECT_NEAR(b.Top, 50 - font.Ascent - 1, 1e-9);
    EXPECT_NEAR(b.Bottom(), 50 + font.Descent + 1, 1e-9);
  }
}

// The text's line box of every place round a mark keeps clear of the mark,
// the right first, then the left, above and below.
TEST(LabelRoom, PlacesRoundAMarkKeepClearOfIt) {
  const Point at{200, 150};
  for (const double r : {4.0, 9.0, 45.0}) {
    const auto places = PlacesRound(at, r);
    for (const LabelPlace& p : places) {
      const ZoneBox b = LabelBox(p, "Дом 1");
      const ZoneBox line{b.Left + 2, b.Top + 1, b.Width - 4, b.Height - 2};
      const double dx = std::max({line.Left - at.X, 0.0, at.X - line.Right()});
      const double dy = std::max({line.Top - at.Y, 0.0, at.Y - line.Bottom()});
      EXPECT_GE(std::hypot(dx, dy), r) << r;
    }
    EXPECT_GT(LabelBox(places[0], "Дом 1").Left, at.X);
    EXPECT_LT(LabelBox(places[1], "Дом 1").Right(), at.X);
    EXPECT_LT(LabelBox(places[2], "Дом 1").Bottom(), at.Y);
    EXPECT_GT(LabelBox(places[3], "Дом 1").Top, at.Y);
  }
  const auto rings = RingsRound(at, 9, 3);
  ASSERT_EQ(rings.size(), 24U);
  EXPECT_DOUBLE_EQ(rings[8].Baseline.X, at.X + 21);  // 12 px further out
}

TEST(LabelRoom, ABackingMayReachPastTheAreaAndOverAMarkButNotItsLetters) {
  LabelRoom room({0, 0, 300, 200});
  const std::string text = "Ферма";
  const FontLineMetrics font =
      LineMetrics(style::kTextSize, FontWeight::Regular);
  const double baseline = 100;
  const double top = baseline - font.Ascent - 1;  // of the backing
  const auto box = [&](double left) {
    return LabelBox({{left + 2, baseline}}, text);
  };
  // The backing's 2 px may lie beyond the area's edge, no more.
  EXPECT_TRUE(room.Free(box(-2)));
  EXPECT_FALSE(room.Free(box(-2.5)));
  EXPECT_TRUE(room.Free(box(300 - Width(text) - 2)));
  EXPECT_FALSE(room.Free(box(300 - Width(text) - 1.5)));

  // A mark under the backing's edge leaves it free; one under the letters
  // does not.
  room.Marks.push_back({96, top - 10, 6, 10.5});
  EXPECT_TRUE(room.Free(box(100)));
  room.Marks.back() = {104, top - 10, 6, 13};
  EXPECT_FALSE(room.Free(box(100)));
  room.Marks.clear();
  // So with a line: along the backing's margin, or through the letters.
  room.Lines.emplace_back(Point{101.5, 0}, Point{101.5, 200});
  EXPECT_TRUE(room.Free(box(100)));
  room.Lines.back() = {Point{110, 0}, Point{110, 200}};
  EXPECT_FALSE(room.Free(box(100)));
  room.Lines.clear();

  // Nothing of it over what is taken, but edge to edge.
  const ZoneBox first = box(100);
  room.Taken.push_back(first);
  EXPECT_FALSE(room.Free(box(100 + first.Width - 1)));
  EXPECT_TRUE(room.Free(box(100 + first.Width)));
}

TEST(LabelRoom, WithoutMarginsTheBoxIsWholeInsideAndClearOfLines) {
  LabelRoom room({0, 0, 300, 200}, LabelMargins{});
  EXPECT_TRUE(room.Free({0, 0, 50, 20}));
  EXPECT_FALSE(room.Free({-0.5, 0, 50, 20}));
  EXPECT_FALSE(room.Free({251, 0, 50, 20}));
  room.Lines.emplace_back(Point{0, 0.5}, Point{300, 0.5});
  EXPECT_FALSE(room.Free({0, 0, 50, 20}));
}

TEST(LabelRoom, TheFirstFreePlaceIsTakenAndKeptClearOf) {
  LabelRoom room({0, 0, 300, 200}, LabelMargins{});
  const std::vector<ZoneBox> boxes{
      {-10, 0, 20, 20}, {10, 10, 20, 20}, {20, 20, 20, 20}, {100, 100, 5, 5}};
  EXPECT_EQ(room.TakeFirst(boxes), 1U);
  // The second now overlaps the first taken, and the third overlaps it.
  EXPECT_EQ(room.TakeFirst(boxes), 3U);
  EXPECT_EQ(room.TakeFirst(boxes), std::nullopt);
  EXPECT_EQ(room.Taken.size(), 2U);
}

TEST(LabelRoom, APlaceBeyondTheAreaIsMovedIntoItOnlyWhenAsked) {
  LabelRoom room({0, 0, 300, 200});
  const std::string text = "Ветер 270° (З), 1 м/с";
  const std::vector<LabelPlace> beyond{{{-40, 100}}, {{350, -5}}};
  EXPECT_EQ(room.Take(text, beyond, false), std::nullopt);
  const auto moved = room.Take(text, beyond, true);
  ASSERT_TRUE(moved);
  const ZoneBox b = LabelBox(*moved, text);
  EXPECT_DOUBLE_EQ(b.Left + 2, 0);  // no further than into the area
  EXPECT_DOUBLE_EQ(moved->Baseline.Y, 100);
  ASSERT_EQ(room.Taken.size(), 1U);
  // The second, also moved: up against the area's top right, clear of the
  // first.
  const auto second = room.Take(text, beyond, true);
  ASSERT_TRUE(second);
  const ZoneBox c = LabelBox(*second, text);
  EXPECT_DOUBLE_EQ(c.Right() - 2, 300);
  EXPECT_DOUBLE_EQ(c.Top + 1, 0);
}

}  // namespace
}  // namespace sdyav
