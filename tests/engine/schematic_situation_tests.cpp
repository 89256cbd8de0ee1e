#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "picture_checks.h"
#include "sdyav/map_frame.h"
#include "sdyav/objects_table.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/zone_drawing.h"
#include "square_zone.h"

namespace sdyav {
namespace {

using testing::Box;
using testing::CrossedTexts;
using testing::Describe;
using testing::Named;
using testing::PlacedText;
using testing::SeenTexts;

TEST(SchematicSituation, TurnsNorthAndPlacesTheObjects) {
  ForecastData d = SquareZone();
  d.Distance = 500;
  ZonePicture picture = DrawZone(d, {});
  const Situation s = [] {
    Situation x;
    x.WindFrom = 270;  // the axis to the east: north is up
    x.Objects.push_back({"Север", std::nullopt, 300, 0, std::nullopt});
    return x;
  }();
  const auto rows =
      BuildObjectsTable(d, ZoneGeometry(d, s.WindFrom), s.Objects, MapFrame());
  AddSchematicSituation(picture, rows, s.WindFrom);
  const auto north = Named(picture.Picture, "north-arrow");
  ASSERT_FALSE(north.empty());
  const Point a = north[0]->Shape.Segments[0].To;
  const Point b = north[0]->Shape.Segments[1].To;
  EXPECT_NEAR(b.X - a.X, 0, 1e-9);
  EXPECT_LT(b.Y - a.Y, 0);
  const auto objects = Named(picture.Picture, "object");
  ASSERT_EQ(objects.size(), 1U);
  EXPECT_NEAR(objects[0]->Centre.X, picture.Plan.Source.X, 1e-9);
  EXPECT_NEAR(objects[0]->Centre.Y,
              picture.Plan.Source.Y - 300 * picture.Plan.Scale, 1e-9);
}

// Objects near the source, where the main drawing would put them on the
// source's mark, are drawn in the inset beside the main object, to its
// scale, where it reaches them; the others stay on the main drawing.
TEST(SchematicSituation, ObjectsNearTheSourceInTheInset) {
  // Chlorine 9 t, inversion, 2 m/s: 57,6 km drawn, the main object at 1 km.
  const ForecastData d = Describe({1, 0, 1, 0, 0}, "9000", "1000");
  struct Object {
    SituationObject Object;
    bool InInset;
  };
  const Object objects[] = {
      {{"Школа № 3", std::nullopt, 800, 230, std::nullopt}, true},
      {{"Больница", std::nullopt, 1200, 225, std::nullopt}, true},
      // Beyond the inset's reach: by the source, but drawn.
      {{"Ферма", std::nullopt, 2500, 225, std::nullopt}, false},
      {{"Посёлок", std::nullopt, 30000, 225, std::nullopt}, false}};
  std::vector<SituationObject> situation;
  for (const Object& o : objects) {
    situation.push_back(o.Object);
  }
  const auto rows =
      BuildObjectsTable(d, ZoneGeometry(d, 45), situation, MapFrame());
  for (const ZonePictureOptions& o :
       {ZonePictureOptions{560, 590},
        ZonePictureOptions{700, 420, ZoneLegend::SymbolsOnly, true}}) {
    ZonePicture z = DrawZone(d, o);
    ASSERT_TRUE(z.Plan.Inset);
    AddSchematicSituation(z, rows, 45);
    const ZoneBox& inset = z.Plan.InsetBox;
    const auto marks = Named(z.Picture, "object");
    ASSERT_EQ(marks.size(), std::size(objects));
    const std::vector<PlacedText> texts = SeenTexts(z.Picture);
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const std::string& name = rows[i + 1].Name;
      const Object& want =
          *std::find_if(std::begin(objects), std::end(objects),
                        [&](const Object& x) { return x.Object.Name == name; });
      const Point c = marks[i]->Centre;
      const bool inside = c.X > inset.Left && c.X < inset.Right() &&
                          c.Y > inset.Top && c.Y < inset.Bottom();
      EXPECT_EQ(inside, want.InInset) << name << ", " << o.Width;
      if (want.InInset) {
        EXPECT_TRUE(
            std::any_of(texts.begin(), texts.end(),
                        [&](const PlacedText& t) { return t.Text == name; }))
            << name << ", " << o.Width;
      }
    }
  }
}

// With the situation's north arrow and objects over it, at the sizes the
// window, the report on paper and the page's report give: no text over
// another, none crossed by a line, none beyond the picture's edge.
TEST(SchematicSituation, NoTwoTextsOverlapAndAllLieInThePicture) {
  struct Case {
    const char* What;
    std::array<int, kChoiceCount> Positions;
    const char* Quantity;
    const char* Distance;
    int WindFrom = 0;
    std::vector<SituationObject> Objects = {};
  };
  const Case cases[] = {
      {"default: the inset, the travel limit",
       {0, 0, 0, 0, 0},
       "10000",
       "1000"},
      {"chlorine 10 t: far past the travel limit",
       {1, 0, 0, 0, 0},
       "10000",
       "1000"},
      {"quantity 0: no zone", {0, 0, 0, 0, 0}, "0", "1000"},
      {"convection, wind 5 m/s", {0, 2, 4, 0, 0}, "10000", "1000"},
      {"far object: the axis broken", {2, 2, 5, 1, 1}, "1", "90000"},
      {"chlorine, an object near the source: the inset",
       {1, 0, 0, 0, 0},
       "10000",
       "50"},
      {"an object at the source", {1, 1, 3, 0, 0}, "500", "0"},
      {"wind from 135°, one more object",
       {0, 0, 0, 0, 0},
       "10000",
       "1000",
       135,
       {{"Школа", std::nullopt, 3000, 90, std::nullopt}}},
      {"chlorine 9 t, wind from 45°: a school and a hospital by the source",
       {1, 0, 1, 0, 0},
       "9000",
       "1000",
       45,
       {{"Школа № 3", std::nullopt, 1021, 240, std::nullopt},
        {"Больница", std::nullopt, 1586, 228, std::nullopt},
        {"пос. Заречный", std::nullopt, 1207, 65, std::nullopt}}},
      {"five objects that fall on one spot",
       {0, 0, 0, 0, 0},
       "10000",
       "1000",
       0,
       {{"Объект 1", std::nullopt, 150, 90, std::nullopt},
        {"Объект 2", std::nullopt, 200, 90, std::nullopt},
        {"Объект 3", std::nullopt, 250, 90, std::nullopt},
        {"Объект 4", std::nullopt, 300, 90, std::nullopt},
        {"Объект 5", std::nullopt, 350, 90, std::nullopt}}},
  };
  // The zone window at its smallest and as it opens, the report's on paper
  // (wide and short when the objects table shares the page), the page's
  // report, a large window.
  const ZonePictureOptions sizes[] = {
      {540, 470},
      {560, 590},
      {700, 420, ZoneLegend::SymbolsOnly, true},
      {700, 210, ZoneLegend::SymbolsOnly, true},
      {640, 400, ZoneLegend::SymbolsOnly, true},
      {1200, 900},
  };
  for (const Case& c : cases) {
    const ForecastData d = Describe(c.Positions, c.Quantity, c.Distance);
    const std::vector<ObjectRow> rows = BuildObjectsTable(
        d, ZoneGeometry(d, c.WindFrom), c.Objects, MapFrame());
    for (const ZonePictureOptions& o : sizes) {
      ZonePicture z = DrawZone(d, o);
      AddSchematicSituation(z, rows, c.WindFrom);
      EXPECT_EQ(CrossedTexts(z.Picture), std::vector<std::string>{})
          << c.What << ", " << o.Width << "x" << o.Height;
      const std::vector<PlacedText> texts = SeenTexts(z.Picture);
      const std::string where = std::string(c.What) + ", " +
                                std::to_string(static_cast<int>(o.Width)) +
                                "x" +
                                std::to_string(static_cast<int>(o.Height));
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box& a = texts[i].Line;
        EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= o.Width &&
                    a.Bottom <= o.Height)
            << "\"" << texts[i].Text << "\" leaves the picture, " << where;
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          const Box& b = texts[j].Line;
          // Half a pixel of the line boxes may touch: ink never reaches it.
          const bool overlap = a.Left + 0.5 < b.Right &&
                               b.Left + 0.5 < a.Right &&
                               a.Top + 0.5 < b.Bottom && b.Top + 0.5 < a.Bottom;
          EXPECT_FALSE(overlap) << "\"" << texts[i].Text << "\" over \""
                                << texts[j].Text << "\", " << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace sdyav
