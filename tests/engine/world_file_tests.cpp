#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sdyav/map_frame.h"
#include "sdyav/world_file.h"

namespace sdyav {
namespace {

TEST(WorldFile, InMetresGivesScaleAndNorth) {
  // 2.5 m a pixel, north up.
  WorldFileMap m =
      ReadWorldFile("2.5\n0\n0\n-2.5\n500000.0\n6000000\n", 400, 200, "a.pgw");
  SituationMap map{"a.png", m.Scale, m.Metres, m.North, std::nullopt};
  MapFrame frame(map, {200, 100});
  EXPECT_DOUBLE_EQ(frame.MetresPerPixel(), 2.5);
  EXPECT_NEAR(frame.NorthDirection().X, 0, 1e-12);
  EXPECT_NEAR(frame.NorthDirection().Y, -1, 1e-12);
  // Turned 90° clockwise: north on the image's right.
  m = ReadWorldFile("0 -1 -1 0 0 0", 100, 100, "a.pgw");
  map = {"a.png", m.Scale, m.Metres, m.North, std::nullopt};
  frame = MapFrame(map, {50, 50});
  EXPECT_NEAR(frame.NorthDirection().X, -1, 1e-12);
  EXPECT_NEAR(frame.NorthDirection().Y, 0, 1e-12);
  EXPECT_DOUBLE_EQ(frame.MetresPerPixel(), 1);
  // Refused with the file's name, why, and what to do instead.
  const struct {
    const char* text;
    std::string why;
  } bad[] = {
      {"", "в нём должно быть шесть чисел, а числа 1 нет"},
      {"1 0 0", "в нём должно быть шесть чисел, а числа 4 нет"},
      {"1 0 0 -1 x 0", "в нём должно быть шесть чисел, а числа 5 нет"},
      {"0.00001 0 0 -0.00001 37 55",
       "он не в метрах (пиксель 1e-05, похоже на градусы)"},
      {"1 0 0 1 0 0", "он отражает карту зеркально или сводит её в линию"},
      {"1 1 1 1 0 0", "он отражает карту зеркально или сводит её в линию"},
      {"0 0 0 0 0 0", "он вырожден: размер пикселя в нём нулевой"},
      {"1 0 0 0 0 0", "он вырожден: размер пикселя в нём нулевой"},
      // Six sound numbers, but a map wider than any scale line.
      {"1e300 0 0 -1e300 0 0",
       "карта в нём шириной 1e+301 м, а масштаб бывает от 0.001 "
       "до 10000000 м"},
      {"2e6 0 0 -2e6 0 0",
       "карта в нём шириной 20000000 м, а масштаб бывает от 0.001 до "
       "10000000 м"},
      {"1e-300 1e300 1e300 1e-300 0 0",
       "карта в нём шириной 1e+301 м, а масштаб бывает от 0.001 до "
       "10000000 м"},
  };
  for (const auto& [text, why] : bad) {
    try {
      ReadWorldFile(text, 10, 10, "plan.pgw");
      ADD_FAILURE() << text;
    } catch (const SituationError& e) {
      EXPECT_EQ(e.what(), "Файл привязки «plan.pgw» не использован: " + why +
                              "; задайте масштаб и север двумя щелчками.")
          << text;
    }
  }
}

// Whatever is taken gives a finite scale and a north line of two distinct
// points inside the map, which the file's reader takes back.
TEST(WorldFile, WhatIsTakenIsAMapsScaleAndNorth) {
  for (const char* text :
       {"1e6 0 0 -1e6 0 0", "0.001 0 0 -0.001 0 0", "1e5 1e5 1e5 -1e5 0 0",
        "3 1e-300 -1e-300 -3 0 0", "0 -1e6 -1e6 0 0 0"}) {
    const WorldFileMap m = ReadWorldFile(text, 3, 2, "a.pgw");
    EXPECT_TRUE(std::isfinite(m.Metres) && m.Metres > 0) << text;
    for (const PixelPoint p : {m.North.From, m.North.To}) {
      EXPECT_TRUE(p.X >= 0 && p.X <= 3 && p.Y >= 0 && p.Y <= 2) << text;
    }
    EXPECT_NE(m.North.From, m.North.To) << text;
  }
}

}  // namespace
}  // namespace sdyav
