#include <gtest/gtest.h>

#include <optional>

#include "sdyav/map_frame.h"

namespace sdyav {
namespace {

TEST(MapFrame, TurnsPixelsIntoMetresAroundTheSource) {
  // 100 px are 1000 m; north is up, the line drawn bottom to top.
  Situation s;
  s.Map = SituationMap{"plan.png",
                       {{10, 20}, {110, 20}},
                       1000,
                       PixelLine{{50, 90}, {50, 10}},
                       std::nullopt};
  s.Source = {60, 40};
  s.Objects = {{"Школа № 3", PixelPoint{80.5, 45}, 0, 0, std::nullopt},
               {"Посёлок Лесной", std::nullopt, 2500, 100, std::nullopt}};
  const MapFrame frame(*s.Map, s.Source);
  EXPECT_DOUBLE_EQ(frame.MetresPerPixel(), 10);
  EXPECT_EQ(frame.ToGround({60, 40}), (MapPoint{0, 0}));
  EXPECT_EQ(frame.ToGround({70, 40}), (MapPoint{100, 0}));
  EXPECT_EQ(frame.ToGround({60, 30}), (MapPoint{0, 100}));
  // North drawn to the right: up on the image is west.
  SituationMap turned = *s.Map;
  turned.North = PixelLine{{0, 0}, {5, 0}};
  const MapFrame east(turned, s.Source);
  EXPECT_EQ(east.ToGround({60, 30}), (MapPoint{-100, 0}));
  EXPECT_EQ(east.ToGround({70, 40}), (MapPoint{0, 100}));
  for (const MapFrame& f : {frame, east}) {
    const PixelPoint back = f.ToImage(f.ToGround({12.5, 77}));
    EXPECT_NEAR(back.X, 12.5, 1e-9);
    EXPECT_NEAR(back.Y, 77, 1e-9);
  }
  const MapPoint school = ObjectPoint(s.Objects[0], frame);
  EXPECT_DOUBLE_EQ(school.East, 205);
  EXPECT_DOUBLE_EQ(school.North, -50);
  const MapPoint village = ObjectPoint(s.Objects[1], frame);
  EXPECT_NEAR(AzimuthOf(village), 100, 1e-12);
}

}  // namespace
}  // namespace sdyav
