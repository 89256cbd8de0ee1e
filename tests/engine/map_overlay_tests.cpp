#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "picture_checks.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "sdyav/schematic_situation.h"
#include "sdyav/zone_drawing.h"
#include "square_zone.h"

namespace sdyav {
namespace {

using testing::Box;
using testing::CrossedTexts;
using testing::Describe;
using testing::Named;
using testing::OnMap;
using testing::PlacedText;
using testing::SeenTexts;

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
    s.Objects.push_back({"Школа", PixelPoint{260, 150}, 0, 0, std::nullopt});
    const auto rows = BuildObjectsTable(d, ZoneGeometry(d, r.from), s.Objects,
                                        MapFrame(*s.Map, s.Source));
    // Twice the zoom, the map's (100, 50) at the view's top left.
    const Drawing drawing =
        DrawMapOverlay(d, s, rows, {2, {100, 50}, 800, 600});
    const auto zone = Named(drawing, "zone-shape");
    ASSERT_EQ(zone.size(), 1U);
    EXPECT_TRUE(zone[0]->Fill);
    EXPECT_DOUBLE_EQ(zone[0]->Fill->Opacity, picturestyle::kZoneOpacityOnMap);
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
  // The way the air goes in the horizon short of the depth: the accepted
  // depth, where the zone ends.
  ForecastData d = SquareZone();
  d.TravelLimit = 600;
  d.TravelLimitText = "600 м";
  d.BeyondTravel = true;
  d.AcceptedDepth = 600;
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
  d.BeyondTravel = false;
  d.AcceptedDepth = 1000;
  EXPECT_TRUE(
      Named(DrawMapOverlay(d, s, {}, {1, {0, 0}, 400, 300}), "travel-limit")
          .empty());
}

// The overlay, the schematic picture and the situation added to it draw an
// object, the travel limit and a label's backing alike.
TEST(MapOverlay, DrawsAsTheSchematicPictureDoes) {
  // Chlorine 10 t: the travel limit short of the depth.
  const ForecastData d = Describe({1, 0, 0, 0, 0}, "10000", "1000");
  const std::vector<SituationObject> objects{
      {"Школа", std::nullopt, 3000, 90, std::nullopt}};
  ZonePicture zone = DrawZone(d, {});
  AddSchematicSituation(
      zone, BuildObjectsTable(d, ZoneGeometry(d, 270), objects, MapFrame()),
      270);
  Situation s = OnMap(270);
  s.Objects = objects;
  // The source in the view's middle, the travel limit within it.
  const Drawing map =
      DrawMapOverlay(d, s,
                     BuildObjectsTable(d, ZoneGeometry(d, 270), s.Objects,
                                       MapFrame(*s.Map, s.Source)),
                     {0.05, {200 - 8000, 150 - 5600}, 800, 560});

  const Drawing& schematic = zone.Picture;
  std::vector<double> radii;
  for (const Drawing* picture : {&schematic, &map}) {
    for (const std::string name : {"zone-object", "object"}) {
      for (const Primitive* p : Named(*picture, name)) {
        radii.push_back(p->Radius);
      }
    }
  }
  ASSERT_EQ(radii.size(), 4U);  // the main object and the school, twice
  EXPECT_EQ(std::count(radii.begin(), radii.end(), radii[0]), 4) << radii[1];

  const auto zoneTravel = Named(schematic, "zone-travel");
  const auto mapTravel = Named(map, "travel-limit");
  ASSERT_EQ(zoneTravel.size(), 1U);
  ASSERT_EQ(mapTravel.size(), 1U);
  EXPECT_EQ(mapTravel[0]->Stroke->Ink.Rgb, zoneTravel[0]->Stroke->Ink.Rgb);

  // Every pale backing under a text, in both, the same.
  std::vector<double> backings;
  for (const Drawing* picture : {&schematic, &map}) {
    for (const Group& g : picture->Groups) {
      for (std::size_t i = 0; i + 1 < g.Items.size(); ++i) {
        const Primitive& p = g.Items[i];
        if (p.Fill && p.Fill->Opacity < 1 &&
            g.Items[i + 1].Type == Primitive::Kind::Text) {
          backings.push_back(p.Fill->Opacity);
        }
      }
    }
  }
  ASSERT_GT(backings.size(), 4U);
  EXPECT_EQ(std::count(backings.begin(), backings.end(), backings[0]),
            static_cast<std::ptrdiff_t>(backings.size()));
}

// The overlay over the officer's map in the frames the window, the saved
// The scale bar keeps off the objects: bottom left, else bottom right,
// else top left, wherever an object lies at a corner of the view.
TEST(MapOverlay, TheScaleBarKeepsOffTheObjects) {
  const ForecastData d = Describe({1, 0, 0, 0, 0}, "10000", "1000");
  const MapViewport view{1, {0, 0}, 800, 560};
  struct Case {
    const char* What;
    std::vector<PixelPoint> Objects;
    bool Low;   // along the bottom
    bool Left;  // from the left
  };
  const Case cases[] = {
      {"none there", {{400, 100}}, true, true},
      {"one bottom left", {{40, 548}}, true, false},
      {"both bottom corners", {{40, 548}, {760, 548}}, false, true},
  };
  for (const Case& c : cases) {
    Situation s;
    s.Map = {"m.png", {{0, 0}, {100, 0}}, 1000, std::nullopt, std::nullopt};
    s.Source = {500, 300};
    s.WindFrom = 270;
    for (const PixelPoint& at : c.Objects) {
      s.Objects.push_back({"Дом", at, 0, 0, std::nullopt});
    }
    const auto rows = BuildObjectsTable(d, ZoneGeometry(d, s.WindFrom),
                                        s.Objects, MapFrame(*s.Map, s.Source));
    const Drawing overlay = DrawMapOverlay(d, s, rows, view);
    const auto bars = Named(overlay, "scale-bar");
    ASSERT_EQ(bars.size(), 1U) << c.What;
    Box bar{1e9, 1e9, -1e9, -1e9};
    for (const PathSegment& seg : bars[0]->Shape.Segments) {
      bar = {std::min(bar.Left, seg.To.X), std::min(bar.Top, seg.To.Y),
             std::max(bar.Right, seg.To.X), std::max(bar.Bottom, seg.To.Y)};
    }
    EXPECT_EQ(bar.Bottom > view.Height / 2, c.Low) << c.What;
    EXPECT_EQ(bar.Left < view.Width / 2, c.Left) << c.What;
    for (const Primitive* o : Named(overlay, "object")) {
      EXPECT_FALSE(o->Centre.X + o->Radius > bar.Left &&
                   o->Centre.X - o->Radius < bar.Right &&
                   o->Centre.Y + o->Radius > bar.Top - 14 &&
                   o->Centre.Y - o->Radius < bar.Bottom)
          << "the bar over an object, " << c.What;
    }
  }
}

// picture and the report give it, with what the situations put on it: no
// text over another, none crossed by a mark's line, none beyond the view.
// The zone's own lines are ground, as the map is: a label's backing keeps
// a name readable over them.
TEST(MapOverlay, NoTwoTextsOverlapAndAllLieInTheView) {
  struct Map {
    const char* What;
    SituationMap Map;
    double Width, Height;
    PixelPoint Source;
  };
  const Map maps[] = {
      {"10 m a pixel",
       {"m.png", {{0, 0}, {100, 0}}, 1000, std::nullopt, std::nullopt},
       1000,
       800,
       {500, 400}},
      {"2 m a pixel, north turned 30°",
       {"m.png",
        {{0, 0}, {500, 0}},
        1000,
        PixelLine{{0, 100}, {50, 13.4}},
        std::nullopt},
       1000,
       800,
       {500, 400}},
  };
  struct Case {
    const char* What;
    std::array<int, kChoiceCount> Positions;
    const char* Quantity;
    int WindFrom = 0;
    std::vector<SituationObject> Objects = {};
  };
  // Near the view's edges, inside and just outside them, for the whole
  // map, 1:1 and 3:1 round the source.
  std::vector<SituationObject> edges;
  for (const auto& [x, y] : {std::pair{2.0, 400.0},
                             {998, 10},
                             {500, 798},
                             {995, 795},
                             {104, 400},
                             {896, 126},
                             {500, 676},
                             {369, 400},
                             {630, 309},
                             {362, 450},
                             {520, 496}}) {
    edges.push_back({"У края " + std::to_string(static_cast<int>(x)) + "," +
                         std::to_string(static_cast<int>(y)),
                     PixelPoint{x, y}, 0, 0, std::nullopt});
  }
  const Case cases[] = {
      {"default", {0, 0, 0, 0, 0}, "10000"},
      {"chlorine 10 t: the travel limit", {1, 0, 0, 0, 0}, "10000", 270},
      {"quantity 0: no zone", {0, 0, 0, 0, 0}, "0", 90},
      {"wind from 135°, objects",
       {0, 0, 0, 0, 0},
       "10000",
       135,
       {{"У источника", std::nullopt, 0, 0, std::nullopt},
        {"Школа", std::nullopt, 3000, 315, std::nullopt},
        {"Дом 1", std::nullopt, 1500, 300, std::nullopt},
        {"Дом 2", std::nullopt, 1540, 301, std::nullopt},
        {"Дом 3", std::nullopt, 1580, 299, std::nullopt},
        {"Больница", std::nullopt, 800, 45, std::nullopt},
        {"Ферма", std::nullopt, 400, 135, std::nullopt}}},
      {"objects near the view's edges", {1, 0, 0, 0, 0}, "10000", 180, edges},
  };
  for (const Map& m : maps) {
    for (const Case& c : cases) {
      const ForecastData d = Describe(c.Positions, c.Quantity, "1000");
      Situation s;
      s.Map = m.Map;
      s.Source = m.Source;
      s.WindFrom = c.WindFrom;
      s.Objects = c.Objects;
      const std::vector<ObjectRow> rows =
          BuildObjectsTable(d, ZoneGeometry(d, c.WindFrom), s.Objects,
                            MapFrame(*s.Map, s.Source));
      const double w = 800;
      const double h = 560;
      const double whole = std::min(w / m.Width, h / m.Height);
      const auto round = [&](double zoom) {
        return MapViewport{
            zoom, {m.Source.X - w / 2 / zoom, m.Source.Y - h / 2 / zoom}, w, h};
      };
      const std::pair<const char*, MapViewport> views[] = {
          {"the whole map", {whole, {0, 0}, w, h}},
          {"1:1", round(1)},
          {"3:1", round(3)},
          {"the report's",
           FitViewToZone(d, s, rows, m.Width, m.Height, 700, 420)},
      };
      for (const auto& [view, v] : views) {
        const std::string where =
            std::string(m.What) + ", " + c.What + ", " + view;
        const Drawing overlay = DrawMapOverlay(d, s, rows, v);
        EXPECT_EQ(CrossedTexts(overlay, "map-zone"), std::vector<std::string>{})
            << where;
        // The source's mark over every object that lies on it.
        const Point source{(m.Source.X - v.Origin.X) * v.Zoom,
                           (m.Source.Y - v.Origin.Y) * v.Zoom};
        bool sourceDrawn = false;
        for (const Primitive& p : overlay.Groups.back().Items) {
          sourceDrawn = sourceDrawn || p.Name == "source";
          if (p.Name == "object" &&
              std::fabs(p.Centre.X - source.X) < p.Radius + 4 &&
              std::fabs(p.Centre.Y - source.Y) < p.Radius + 4) {
            EXPECT_FALSE(sourceDrawn)
                << "an object hides the source, " << where;
          }
        }
        const std::vector<PlacedText> texts = SeenTexts(overlay);
        for (std::size_t i = 0; i < texts.size(); ++i) {
          const Box& a = texts[i].Line;
          EXPECT_TRUE(a.Left >= 0 && a.Top >= 0 && a.Right <= v.Width &&
                      a.Bottom <= v.Height)
              << "\"" << texts[i].Text << "\" leaves the view, " << where;
          for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const Box& b = texts[j].Line;
            const bool overlap =
                a.Left + 0.5 < b.Right && b.Left + 0.5 < a.Right &&
                a.Top + 0.5 < b.Bottom && b.Top + 0.5 < a.Bottom;
            EXPECT_FALSE(overlap) << "\"" << texts[i].Text << "\" over \""
                                  << texts[j].Text << "\", " << where;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace sdyav
