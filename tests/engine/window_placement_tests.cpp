#include <gtest/gtest.h>

#include "sdyav/window_placement.h"

namespace sdyav {
namespace {

// The main window as it opens, with a desktop's frame of 2 px sides and a
// 30 px title bar: its fields from ComboBox1 to ComboBox3 across and down
// to Edit2.
constexpr ScreenRect kMain{280, 128, 622, 395};
constexpr ScreenRect kFields{302, 233, 462, 144};

TEST(WindowPlacement, InsideTheAreaBesideTheMainWindowNeverOverItsFields) {
  const struct {
    const char* name;
    ScreenRect area;
    int width, height, minWidth, minHeight;
    ScreenRect placed;
  } cases[] = {
      // Help 620 × 640: no room beside the window, its height below the
      // fields a little short; there it goes, a little shorter.
      {"help at 1280x1024",
       {0, 0, 1280, 1024},
       624,
       672,
       100,
       100,
       {280, 377, 624, 647}},
      // Zone window of 692 × 639, as wide again beside the fields.
      {"zone at 1280x1024",
       {0, 0, 1280, 1024},
       696,
       671,
       560,
       500,
       {280, 377, 696, 647}},
      // 1366 × 768: right of the fields there is more room than below.
      {"help at 1366x768",
       {0, 0, 1366, 768},
       624,
       672,
       100,
       100,
       {764, 96, 602, 672}},
      {"zone at 1366x768",
       {0, 0, 1366, 768},
       696,
       671,
       560,
       500,
       {764, 97, 602, 671}},
      // Room to the right of the main window: beside it, tops level.
      {"wide screen",
       {0, 0, 1920, 1080},
       696,
       671,
       560,
       500,
       {902, 128, 696, 671}},
      // A panel on the left: the area starts past it.
      {"wide screen, main at the left",
       {64, 0, 1856, 1080},
       624,
       672,
       100,
       100,
       {902, 128, 624, 672}},
      // No room of the least size clear of the fields: the least size, on
      // the side of them where it covers the least.
      {"too small for its least size",
       {0, 0, 1366, 768},
       958,
       690,
       745,
       560,
       {621, 128, 745, 560}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ScreenRect r = PlaceWindow(c.width, c.height, c.minWidth, c.minHeight,
                                     kMain, kFields, c.area);
    EXPECT_EQ(r, c.placed) << r.Left << "," << r.Top << " " << r.Width << "x"
                           << r.Height;
    EXPECT_TRUE(c.area.Contains(r));
  }
}

TEST(WindowPlacement, LargerThanTheAreaIsMadeToFit) {
  const ScreenRect area{0, 0, 640, 480};
  const ScreenRect r = PlaceWindow(958, 690, 745, 560, {0, 0, 622, 395},
                                   {22, 105, 462, 144}, area);
  EXPECT_TRUE(area.Contains(r));
}

}  // namespace
}  // namespace sdyav
