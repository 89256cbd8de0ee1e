#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "sdyav/schematic_situation.h"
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

TEST(MapOverlay, TheCutIsTheMapInViewAtMostTwoPixelsToOne) {
  const struct {
    const char* what;
    MapViewport view;
    std::optional<MapCut> cut;
  } cases[] = {
      // 1:1, the view inside the map, its edges between pixels.
      {"inside", {1, {10.5, 20.2}, 100, 50}, MapCut{10, 20, 101, 51, 101, 51}},
      // Zoomed in: the map's own pixels, fewer than the view's.
      {"zoomed in", {4, {0, 0}, 100, 60}, MapCut{0, 0, 25, 15, 25, 15}},
      // The view reaches past the map: only the map.
      {"beyond", {2, {-50, -10}, 800, 600}, MapCut{0, 0, 350, 290, 350, 290}},
      // Zoomed out: eight map pixels to one of the view's, cut to two.
      {"zoomed out",
       {0.125, {0, 0}, 100, 100},
       MapCut{0, 0, 400, 300, 100, 75}},
      {"off the map", {1, {500, 0}, 100, 100}, std::nullopt},
      {"no zoom", {0, {0, 0}, 100, 100}, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<MapCut> cut = CutForView(400, 300, c.view);
    ASSERT_EQ(cut.has_value(), c.cut.has_value()) << c.what;
    if (cut) {
      EXPECT_EQ(std::tie(cut->X, cut->Y, cut->Width, cut->Height,
                         cut->PixelWidth, cut->PixelHeight),
                std::tie(c.cut->X, c.cut->Y, c.cut->Width, c.cut->Height,
                         c.cut->PixelWidth, c.cut->PixelHeight))
          << c.what;
    }
  }
}

TEST(MapOverlay, TheReportsViewHoldsTheZoneAsFarAsTheMapGoes) {
  const auto box = [](const MapViewport& v) {
    return std::array<double, 4>{v.Origin.X, v.Origin.Y,
                                 v.Origin.X + v.Width / v.Zoom,
                                 v.Origin.Y + v.Height / v.Zoom};
  };
  // 5000 m east of the source at 10 m a pixel, the arc's ends 98 px
  // either side of the axis: within the map of 2000 x 1000.
  ForecastData d = SquareZone();
  d.Result.Depth = 5000;
  d.Result.Width = 2000;
  Situation s = OnMap(270);
  s.Source = {500, 500};
  MapViewport v = FitViewToZone(d, s, 2000, 1000, 640, 400);
  auto b = box(v);
  EXPECT_LT(b[0], 500);
  EXPECT_GT(b[2], 1000);
  EXPECT_LT(b[1], 500 - 98);
  EXPECT_GT(b[3], 500 + 98);
  // Its long side fills the view but for the margins.
  EXPECT_NEAR(v.Zoom, 640 / (500 * 1.16), 0.001);
  EXPECT_NEAR((b[0] + b[2]) / 2, 750, 0.05);
  // A zone of 100 km on this map: the map from the source to its edge,
  // its whole height.
  d.Result.Depth = 100000;
  d.Result.Width = 20000;
  v = FitViewToZone(d, s, 2000, 1000, 640, 400);
  b = box(v);
  EXPECT_NEAR((b[0] + b[2]) / 2, 1250, 1e-9);
  EXPECT_NEAR((b[1] + b[3]) / 2, 500, 1e-9);
  EXPECT_NEAR(v.Zoom, 400 / (1000 * 1.16), 0.001);
  // A zone of 5 m: no nearer than a map pixel to four of the view's.
  d.Result.Depth = 5;
  d.Result.Width = 2;
  v = FitViewToZone(d, s, 2000, 1000, 640, 400);
  EXPECT_DOUBLE_EQ(v.Zoom, 4);
  EXPECT_NEAR(v.Origin.X + 320 / v.Zoom, 500.25, 0.01);
}

TEST(MapOverlay, TheViewAsOnePictureTheMapUnderTheOverlay) {
  const ForecastData d = SquareZone();
  const Situation s = OnMap(270);
  const MapViewport view{2, {-10, 0}, 600, 400};
  const MapCut cut = *CutForView(400, 300, view);
  const Drawing drawing = DrawMapView(
      d, s, {}, view, MapRaster{cut, "data:image/png;base64,AA"}, true);
  EXPECT_EQ(drawing.Width, 600);
  EXPECT_EQ(drawing.Height, 400);
  ASSERT_GE(drawing.Groups.size(), 4U);
  // First the grey and the map's part, clipped to the view.
  const Group& map = drawing.Groups.front();
  EXPECT_EQ(map.Name, "map-image");
  ASSERT_TRUE(map.Clip);
  ASSERT_EQ(map.Items.size(), 2U);
  EXPECT_EQ(map.Items[0].Fill->Rgb, mappalette::kBeyondMap);
  const Primitive& image = map.Items[1];
  EXPECT_EQ(image.Type, Primitive::Kind::Image);
  EXPECT_EQ(image.Href, "data:image/png;base64,AA");
  // The map's pixel (0, 0) where the view has it, 2 view pixels each.
  EXPECT_DOUBLE_EQ(image.At.X, 20);
  EXPECT_DOUBLE_EQ(image.At.Y, 0);
  EXPECT_DOUBLE_EQ(image.Width, cut.Width * 2);
  EXPECT_DOUBLE_EQ(image.Height, cut.Height * 2);
  // Then the overlay, as the window draws it over its map, and the frame.
  const Drawing overlay = DrawMapOverlay(d, s, {}, view);
  for (std::size_t i = 0; i < overlay.Groups.size(); ++i) {
    EXPECT_EQ(drawing.Groups[i + 1].Name, overlay.Groups[i].Name);
    EXPECT_EQ(drawing.Groups[i + 1].Items.size(),
              overlay.Groups[i].Items.size());
    EXPECT_TRUE(drawing.Groups[i + 1].Clip) << i;
  }
  EXPECT_EQ(drawing.Groups.size(), overlay.Groups.size() + 2);
  // Without the map's part, the grey alone under the overlay; no frame.
  const Drawing bare = DrawMapView(d, s, {}, view, std::nullopt, false);
  EXPECT_EQ(bare.Groups.front().Items.size(), 1U);
  EXPECT_EQ(bare.Groups.size(), overlay.Groups.size() + 1);
}

}  // namespace
}  // namespace sdyav
