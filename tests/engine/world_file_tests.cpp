#include <gtest/gtest.h>

#include <string>

#include "sdyav/map_frame.h"
#include "sdyav/world_file.h"

namespace sdyav {
namespace {

TEST(WorldFile, InMetresGivesScaleAndNorth) {
  // 2.5 m a pixel, north up.
  WorldFileMap m =
      ReadWorldFile("2.5\n0\n0\n-2.5\n500000.0\n6000000\n", 400, 200, "a.pgw");
  SituationMap map{"a.png", m.Scale, m.Metres, m.North};
  MapFrame frame(map, {200, 100});
  EXPECT_DOUBLE_EQ(frame.MetresPerPixel(), 2.5);
  EXPECT_NEAR(frame.NorthDirection().X, 0, 1e-12);
  EXPECT_NEAR(frame.NorthDirection().Y, -1, 1e-12);
  // Turned 90° clockwise: north on the image's right.
  m = ReadWorldFile("0 -1 -1 0 0 0", 100, 100, "a.pgw");
  map = {"a.png", m.Scale, m.Metres, m.North};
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

}  // namespace
}  // namespace sdyav
