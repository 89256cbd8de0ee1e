#include <gtest/gtest.h>

#include <string>

#include "sdyav/zone_layout.h"

namespace sdyav {
namespace {

// The window's picture size: 700 x 600 with the full legend of 15 px lines.
constexpr ZoneBox kDiagram{0, 0, 700, 600 - 15 * 11.5};

// A forecast reduced to what the layout reads.
ForecastData Forecast(float depthKm, float widthKm, std::int32_t distance,
                      bool inZone, int sectorAngle) {
  ForecastData d;
  d.Result.Depth = depthKm * 1000;
  d.AcceptedDepth = static_cast<double>(d.Result.Depth);
  d.Result.Width = widthKm * 1000;
  d.Distance = distance;
  d.InZone = inZone;
  d.SectorAngle = sectorAngle;
  d.WindSpeed = 1;
  d.ArrivalText = "8 мин 20 с";
  return d;
}

TEST(ZoneLayout, ExtremeRatiosChooseTheInsetOrTheBrokenAxis) {
  const struct {
    const char* name;
    ForecastData d;
    bool inset;
    bool axisBreak;
    const char* label;
    const char* mainBar;
  } cases[] = {
      // 500 m against a 129 km zone: to scale it would fall on the source.
      {"huge zone, near object", Forecast(129, 20, 500, true, 360), true, false,
       "Объект экономики, 500 м\nоблако подойдёт через 8 мин 20 с", "100 км"},
      // 90 km against 90 m: to scale the zone would be a dot.
      {"tiny zone, far object", Forecast(0.09F, 0.01F, 90000, false, 90), false,
       true,
       "Объект экономики, 90 км\nвне зоны заражения\nзаражённый воздух "
       "подойдёт через 8 мин 20 с",
       "50 м"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ZonePlan l = PlanZone(c.d, kDiagram, 14, ",");
    EXPECT_EQ(l.Inset, c.inset);
    EXPECT_EQ(l.AxisBreak, c.axisBreak);
    EXPECT_EQ(l.ObjectLabel.Text, c.label);
    EXPECT_EQ(l.MainBar.Text, c.mainBar);
    // The zone and its sector fit the diagram, the object's label stays
    // inside its own part of it, beside the object.
    EXPECT_GT(l.DepthPixels, 100);
    EXPECT_LE(l.Source.X + l.DepthPixels, kDiagram.Right());
    const ZoneBox& b = l.ObjectLabel.Bounds;
    EXPECT_GE(b.Left, kDiagram.Left);
    EXPECT_LE(b.Right(), kDiagram.Right());
    const ZoneBox box = PlaceZoneLabel(l.ObjectLabel, 200, 45);
    EXPECT_GE(box.Left, b.Left);
    EXPECT_LE(box.Right(), b.Right());
    EXPECT_LE(box.Bottom(), l.Object.Y);
    if (l.Inset) {
      // The object at its distance by the inset's scale, well off its
      // source, and the inset's magnification in its title.
      EXPECT_DOUBLE_EQ(l.Object.X - l.InsetSource.X,
                       c.d.Distance * l.InsetScale);
      EXPECT_GT(l.Object.X - l.InsetSource.X, 40);
      EXPECT_GT(l.Object.X, l.InsetBox.Left);
      EXPECT_LT(l.Object.X, l.InsetBox.Right());
      EXPECT_EQ(l.InsetTitle.rfind("У источника, крупнее в ", 0), 0U);
      EXPECT_GT(l.InsetBar.Pixels, 0);
    } else {
      // Beyond the break, which lies between the zone's end and the object,
      // and the label clear of the zone.
      EXPECT_GT(l.BreakX, l.Source.X + l.DepthPixels);
      EXPECT_LT(l.BreakX, l.Object.X);
      EXPECT_EQ(l.BreakLabel.Text, "не в масштабе");
      EXPECT_GT(b.Left, l.Source.X + l.DepthPixels);
      EXPECT_EQ(l.InsetBar.Pixels, 0);
    }
  }
}

// The object's label in each case, its lengths by the one rule; the inset's
// magnification with its word.
TEST(ZoneLayout, ObjectLabelAndInsetTitleTexts) {
  ForecastData none = Forecast(0, 0, 0, false, 180);
  none.NoZone = true;
  ForecastData quick = Forecast(129, 20, 2500, true, 180);
  quick.ArrivalText = "менее 1 с";
  const struct {
    const char* name;
    ForecastData d;
    const char* label;
  } cases[] = {
      {"no zone", none, "Объект экономики, 0 м\nзоны заражения нет"},
      {"within a second", quick,
       "Объект экономики, 2500 м\nоблако подойдёт менее чем через 1 с"},
      {"in kilometres from 10 km", Forecast(129, 20, 20000, true, 180),
       "Объект экономики, 20 км\nоблако подойдёт через 8 мин 20 с"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlanZone(c.d, kDiagram, 14, ",").ObjectLabel.Text, c.label)
        << c.name;
  }
  // 500 m in a 129 km zone is magnified 102 times in the window's picture.
  const ZonePlan l =
      PlanZone(Forecast(129, 20, 500, true, 180), kDiagram, 14, ",");
  ASSERT_TRUE(l.Inset);
  const std::string title = l.InsetTitle;
  const std::string count =
      title.substr(std::string("У источника, крупнее в ").size());
  const std::int64_t ratio = std::stoll(count);
  EXPECT_EQ(title, "У источника, крупнее в " + std::to_string(ratio) + " " +
                       std::string(TimesWord(ratio)));
}

TEST(ZoneLayout, LabelsMoveInsideTheirBounds) {
  const ZoneBox bounds{100, 50, 300, 200};
  const struct {
    ZonePoint anchor;
    bool above;
    ZonePoint topLeft;
  } cases[] = {
      {{250, 150}, true, {200, 150 - 20 - 9}},  // room: centred above
      {{250, 150}, false, {200, 150 + 9}},      // below
      {{105, 150}, true, {102, 121}},           // held at the left edge
      {{399, 150}, true, {298, 121}},           // and at the right
      {{250, 55}, true, {200, 52}},             // pushed down from the top
      {{250, 249}, false, {200, 228}},          // and up from the bottom
  };
  for (const auto& c : cases) {
    const ZoneBox box =
        PlaceZoneLabel({c.anchor, "", bounds, c.above}, 100, 20);
    EXPECT_DOUBLE_EQ(box.Left, c.topLeft.X) << c.anchor.X << "," << c.anchor.Y;
    EXPECT_DOUBLE_EQ(box.Top, c.topLeft.Y) << c.anchor.X << "," << c.anchor.Y;
  }
}

TEST(ZoneLayout, NiceLengthsAreOneTwoOrFiveTimesAPowerOfTen) {
  const struct {
    double limit;
    double length;
  } cases[] = {{7, 5},         {19.9, 10}, {20, 20}, {0.3, 0.2},
               {12345, 10000}, {0, 0},     {-1, 0}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(NiceLength(c.limit), c.length) << c.limit;
  }
}

}  // namespace
}  // namespace sdyav
