#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <tuple>

#include "picture_checks.h"
#include "sdyav/map_overlay.h"
#include "sdyav/map_view.h"
#include "square_zone.h"

namespace sdyav {
namespace {

using testing::OnMap;

TEST(MapView, TheCutIsTheMapInViewAtMostTwoPixelsToOne) {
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

TEST(MapView, TheReportsViewHoldsTheZoneAsFarAsTheMapGoes) {
  const auto box = [](const MapViewport& v) {
    return std::array<double, 4>{v.Origin.X, v.Origin.Y,
                                 v.Origin.X + v.Width / v.Zoom,
                                 v.Origin.Y + v.Height / v.Zoom};
  };
  // 5000 m east of the source at 10 m a pixel, the arc's ends 98 px
  // either side of the axis: within the map of 2000 x 1000.
  ForecastData d = SquareZone();
  d.Result.Depth = 5000;
  d.AcceptedDepth = 5000;
  d.Result.Width = 2000;
  Situation s = OnMap(270);
  s.Source = {500, 500};
  MapViewport v = FitViewToZone(d, s, {}, 2000, 1000, 640, 400);
  auto b = box(v);
  // The wind's arrow and label west of the source, the arc's end east.
  EXPECT_LT(b[0], 500 - 46 / v.Zoom);
  EXPECT_GT(b[2], 1000);
  EXPECT_LT(b[1], 500 - 98);
  EXPECT_GT(b[3], 500 + 98);
  // Its long side fills the view but for its edges.
  EXPECT_GT(v.Zoom * (b[2] - 1000), 7.9);
  EXPECT_LT(v.Zoom * (b[2] - 1000), 8.1);
  // A zone of 100 km on this map: as far as the map's edge, and the map's
  // whole height.
  d.Result.Depth = 100000;
  d.AcceptedDepth = 100000;
  d.Result.Width = 20000;
  v = FitViewToZone(d, s, {}, 2000, 1000, 640, 400);
  b = box(v);
  EXPECT_GE(b[2], 2000);
  EXPECT_LT(b[2], 2000 + 10 / v.Zoom);
  EXPECT_LE(b[1], 0);
  EXPECT_GE(b[3], 1000);
  // A zone of 5 m: no nearer than a map pixel to four of the view's.
  d.Result.Depth = 5;
  d.AcceptedDepth = 5;
  d.Result.Width = 2;
  v = FitViewToZone(d, s, {}, 2000, 1000, 640, 400);
  EXPECT_DOUBLE_EQ(v.Zoom, 4);
  b = box(v);
  EXPECT_LT(b[0], 500 - 46 / 4.0);
  EXPECT_GT(b[2], 500.5);
}

// The report's picture with a map frames the source, the wind's arrow,
// every label and every object within the accepted depth, whatever the
// wind and wherever the source lies on the map; an object outside the
// frame is named in the caption, which nothing else covers.
TEST(MapView, TheReportsFrameHoldsTheSourceTheArrowsTheLabelsAndTheObjects) {
  // Ammonia, 25 kg, isothermia, 2 m/s: 1060 m within the 10,8 km of 4 h.
  const ForecastData d = testing::Describe({0, 1, 1, 0, 0}, "25", "500");
  ASSERT_FALSE(d.BeyondTravel);
  const double accepted = d.AcceptedDepth;
  // On a map of 10 m a pixel, 400 x 300: the source at its middle and a
  // few pixels from each edge.
  const PixelPoint sources[] = {
      {200, 150}, {200, 4}, {396, 150}, {200, 296}, {4, 150}};
  for (const int wind : {0, 45, 135, 270}) {
    for (const PixelPoint source : sources) {
      Situation s = OnMap(wind);
      s.Source = source;
      const int axis = NormalAzimuth(wind + 180);
      // Down the axis within the zone, on its edge, across it within the
      // depth, upwind, and one far beyond the depth.
      s.Objects = {
          {"Школа", std::nullopt, accepted * 0.6, double(axis), std::nullopt},
          {"Больница", std::nullopt, accepted, double(axis), std::nullopt},
          {"Посёлок Лесной", std::nullopt, accepted * 0.8,
           double(NormalAzimuth(axis + 60)), std::nullopt},
          {"Ферма", std::nullopt, accepted * 0.5, double(wind), std::nullopt},
          {"Станция", std::nullopt, accepted * 40, double(axis), std::nullopt}};
      const MapFrame frame(*s.Map, s.Source);
      const std::vector<ObjectRow> rows =
          BuildObjectsTable(d, ZoneGeometry(d, wind), s.Objects, frame);
      const MapViewport v = FitViewToZone(d, s, rows, 400, 300, 640, 420);
      const Drawing picture = DrawMapView(d, s, rows, v, std::nullopt, true);
      const std::string where = "wind " + std::to_string(wind) + ", source " +
                                std::to_string(source.X) + "," +
                                std::to_string(source.Y);
      const auto inView = [&](Point p) {
        return p.X >= 0 && p.X <= v.Width && p.Y >= 0 && p.Y <= v.Height;
      };
      const auto toView = [&](PixelPoint p) {
        return Point{(p.X - v.Origin.X) * v.Zoom, (p.Y - v.Origin.Y) * v.Zoom};
      };
      EXPECT_TRUE(inView(toView(s.Source))) << where;
      for (const Primitive* arrow : testing::Named(picture, "wind-arrow")) {
        const testing::Box b = testing::Bounds(arrow->Shape);
        EXPECT_TRUE(inView({b.Left, b.Top}) && inView({b.Right, b.Bottom}))
            << "the wind's arrow, " << where;
      }
      const std::vector<testing::PlacedText> texts =
          testing::SeenTexts(picture);
      const auto drawn = [&](const std::string& text) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const auto& t) { return t.Text == text; });
      };
      const auto caption = std::find_if(
          texts.begin(), texts.end(),
          [](const auto& t) { return t.Text.starts_with("За рамкой"); });
      ASSERT_NE(caption, texts.end()) << where;
      for (const testing::PlacedText& t : texts) {
        EXPECT_TRUE(t.Line.Left >= 0 && t.Line.Top >= 0 &&
                    t.Line.Right <= v.Width && t.Line.Bottom <= v.Height)
            << "\"" << t.Text << "\" leaves the frame, " << where;
        const testing::Box& c = caption->Line;
        const bool under = &t != &*caption && t.Line.Left < c.Right &&
                           c.Left < t.Line.Right && t.Line.Top < c.Bottom &&
                           c.Top < t.Line.Bottom;
        EXPECT_FALSE(under) << t.Text << " under the caption, " << where;
      }
      EXPECT_TRUE(drawn(WindLabelText(s.WindFrom, d.WindSpeed))) << where;
      std::vector<std::string> outside;
      for (const ObjectRow& row : rows) {
        const bool seen = inView(toView(frame.ToImage(row.At)));
        if (row.Place.Distance <= accepted) {
          EXPECT_TRUE(seen) << row.Name << ", " << where;
          EXPECT_TRUE(drawn(row.Name)) << row.Name << "'s name, " << where;
        }
        if (!seen) {
          outside.push_back(row.Name);
        }
      }
      EXPECT_EQ(outside, std::vector<std::string>{"Станция"}) << where;
      EXPECT_TRUE(drawn("За рамкой рисунка: Станция")) << where;
    }
  }
}

TEST(MapView, OnePictureTheMapUnderTheOverlay) {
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
  EXPECT_EQ(map.Items[0].Fill->Rgb, picturestyle::kBeyondMap);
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
