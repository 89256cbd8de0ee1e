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
  d.AcceptedDepth = 100000;
  d.Result.Width = 20000;
  v = FitViewToZone(d, s, 2000, 1000, 640, 400);
  b = box(v);
  EXPECT_NEAR((b[0] + b[2]) / 2, 1250, 1e-9);
  EXPECT_NEAR((b[1] + b[3]) / 2, 500, 1e-9);
  EXPECT_NEAR(v.Zoom, 400 / (1000 * 1.16), 0.001);
  // A zone of 5 m: no nearer than a map pixel to four of the view's.
  d.Result.Depth = 5;
  d.AcceptedDepth = 5;
  d.Result.Width = 2;
  v = FitViewToZone(d, s, 2000, 1000, 640, 400);
  EXPECT_DOUBLE_EQ(v.Zoom, 4);
  EXPECT_NEAR(v.Origin.X + 320 / v.Zoom, 500.25, 0.01);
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
