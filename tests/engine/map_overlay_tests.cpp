#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sdyav/map_overlay.h"
#include "square_zone.h"

namespace sdyav {
namespace {

// 10 m a pixel, the source at (200, 150).
Situation OnMap(int windFrom) {
  Situation s;
  s.Map = SituationMap{"a.png", {{0, 0}, {100, 0}}, 1000, std::nullopt};
  s.Source = {200, 150};
  s.WindFrom = windFrom;
  return s;
}

std::vector<const Primitive*> Named(const Drawing& d, const std::string& name) {
  std::vector<const Primitive*> out;
  for (const Group& g : d.Groups) {
    for (const Primitive& p : g.Items) {
      if (p.Name == name) {
        out.push_back(&p);
      }
    }
  }
  return out;
}

Point Last(const Primitive& p) {
  return p.Shape.Segments.back().Type == PathSegment::Kind::Close
             ? p.Shape.Segments[p.Shape.Segments.size() - 2].To
             : p.Shape.Segments.back().To;
}

TEST(MapOverlay, TheZoneAndTheMarksWhereTheGeometryPutsThem) {
  const ForecastData d = SquareZone();
  struct Row {
    int from;
    double dx;  // the axis's direction in the view
    double dy;
  };
  for (const Row& r : {Row{270, 1, 0}, Row{0, 0, 1}, Row{90, -1, 0},
                       Row{135, -std::sqrt(0.5), -std::sqrt(0.5)}}) {
    Situation s = OnMap(r.from);
    s.Objects.push_back({"Школа", PixelPoint{260, 150}, 0, 0});
    const auto rows = BuildObjectsTable(d, ZoneGeometry(d, r.from), s.Objects,
                                        MapFrame(*s.Map, s.Source));
    // Twice the zoom, the map's (100, 50) at the view's top left.
    const Drawing drawing =
        DrawMapOverlay(d, s, rows, {2, {100, 50}, 800, 600});
    const auto zone = Named(drawing, "zone-shape");
    ASSERT_EQ(zone.size(), 1U);
    EXPECT_TRUE(zone[0]->Fill);
    EXPECT_DOUBLE_EQ(zone[0]->Fill->Opacity, mappalette::kZoneOpacity);
    // The zone starts at the source, (200 - 100) × 2, (150 - 50) × 2, and
    // its arc's middle lies 1000 m = 100 map px = 200 view px along the axis.
    const PathSegment& start = zone[0]->Shape.Segments.front();
    EXPECT_NEAR(start.To.X, 200, 1e-9);
    EXPECT_NEAR(start.To.Y, 200, 1e-9);
    const PathSegment& arc = zone[0]->Shape.Segments[1];
    ASSERT_EQ(arc.Type, PathSegment::Kind::Arc);
    EXPECT_NEAR(arc.Radius, 200, 1e-9);
    const double middle = arc.Start + arc.Sweep / 2;
    EXPECT_NEAR(std::cos(middle), r.dx, 1e-9) << r.from;
    EXPECT_NEAR(std::sin(middle), r.dy, 1e-9) << r.from;
    EXPECT_EQ(Named(drawing, "zone-sector").size(), 1U);
    const auto objects = Named(drawing, "object");
    ASSERT_EQ(objects.size(), 2U);  // the main object and the school
    EXPECT_NEAR(objects[1]->Centre.X, 320, 1e-9);
    EXPECT_NEAR(objects[1]->Centre.Y, 200, 1e-9);
    EXPECT_EQ(objects[1]->Fill->Rgb, VerdictColour(rows[1].Place.Verdict));
    // The wind arrow points along the axis, onto the source.
    const auto wind = Named(drawing, "wind-arrow");
    ASSERT_FALSE(wind.empty());
    const Point tail = wind[0]->Shape.Segments[0].To;
    const Point tip = wind[0]->Shape.Segments[1].To;
    EXPECT_NEAR((tip.X - tail.X) / 36, r.dx, 1e-9);
    EXPECT_NEAR((tip.Y - tail.Y) / 36, r.dy, 1e-9);
    EXPECT_EQ(Named(drawing, "source").size(), 1U);
  }
}

TEST(MapOverlay, NorthScaleAndTravelLimit) {
  ForecastData d = SquareZone();
  d.TravelLimit = 600;
  d.TravelLimitText = "600 м";
  Situation s = OnMap(0);
  // North drawn to the right on this map.
  s.Map->North = PixelLine{{0, 0}, {10, 0}};
  const Drawing drawing = DrawMapOverlay(d, s, {}, {1, {0, 0}, 400, 300});
  const auto north = Named(drawing, "north-arrow");
  ASSERT_FALSE(north.empty());
  const Point a = north[0]->Shape.Segments[0].To;
  const Point b = north[0]->Shape.Segments[1].To;
  EXPECT_NEAR(b.Y - a.Y, 0, 1e-9);
  EXPECT_GT(b.X - a.X, 0);
  // 10 m a pixel: 140 px hold at most 1400 m, the bar is 1000 m, 100 px.
  const auto bar = Named(drawing, "scale-bar");
  ASSERT_EQ(bar.size(), 1U);
  EXPECT_NEAR(Last(*bar[0]).X - bar[0]->Shape.Segments[0].To.X, 100, 1e-9);
  const auto limit = Named(drawing, "travel-limit");
  ASSERT_EQ(limit.size(), 1U);
  EXPECT_NEAR(limit[0]->Shape.Segments[0].Radius, 60, 1e-9);
  // Beyond the depth, no mark.
  d.TravelLimit = 2000;
  EXPECT_TRUE(
      Named(DrawMapOverlay(d, s, {}, {1, {0, 0}, 400, 300}), "travel-limit")
          .empty());
}

TEST(MapOverlay, TheSchematicTurnsNorthAndPlacesTheObjects) {
  ForecastData d = SquareZone();
  d.Distance = 500;
  ZonePicture picture = DrawZone(d, {});
  const Situation s = [] {
    Situation x;
    x.WindFrom = 270;  // the axis to the east: north is up
    x.Objects.push_back({"Север", std::nullopt, 300, 0});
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

}  // namespace
}  // namespace sdyav
