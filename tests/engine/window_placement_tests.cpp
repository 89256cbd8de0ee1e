#include <gtest/gtest.h>

#include <vector>

#include "sdyav/window_placement.h"

namespace sdyav {
namespace {

// The main window as it opens, with a desktop's frame of 2 px sides and a
// 30 px title bar: its fields from ComboBox1 to ComboBox3 across and down
// to Edit2.
constexpr ScreenRect kMain{280, 128, 622, 395};
constexpr ScreenRect kFields{302, 233, 462, 144};
// The five result lines under them, the arrival time's the longest.
constexpr ScreenRect kLines{302, 389, 380, 77};

TEST(WindowPlacement, InsideTheAreaBesideTheMainWindowNeverOverItsFields) {
  const struct {
    const char* name;
    ScreenRect area;
    int width, height, minWidth, minHeight;
    ScreenRect placed;
  } cases[] = {
      // Help 620 × 640: no room beside the window; below the result lines
      // it goes, shorter, the lines left to be read.
      {"help at 1280x1024",
       {0, 0, 1280, 1024},
       624,
       672,
       100,
       100,
       {280, 466, 624, 558}},
      // Zone window of 692 × 639, as wide again below the lines.
      {"zone at 1280x1024",
       {0, 0, 1280, 1024},
       696,
       671,
       560,
       500,
       {280, 466, 696, 558}},
      // Taller than the room below the lines allows: below the fields,
      // over the lines, rather than below its least size.
      {"zone at 1280x1024, taller than the lines leave",
       {0, 0, 1280, 1024},
       696,
       671,
       560,
       600,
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
                                     kMain, kFields, kLines, c.area);
    EXPECT_EQ(r, c.placed) << r.Left << "," << r.Top << " " << r.Width << "x"
                           << r.Height;
    EXPECT_TRUE(c.area.Contains(r));
  }
  // Without lines to keep clear, the fields alone, as before.
  EXPECT_EQ(
      PlaceWindow(624, 672, 100, 100, kMain, kFields, {}, {0, 0, 1280, 1024}),
      (ScreenRect{280, 377, 624, 647}));
}

TEST(WindowPlacement, LargerThanTheAreaIsMadeToFit) {
  const ScreenRect area{0, 0, 640, 480};
  const ScreenRect r =
      PlaceWindow(958, 690, 745, 560, {0, 0, 622, 395}, {22, 105, 462, 144},
                  {22, 261, 380, 77}, area);
  EXPECT_TRUE(area.Contains(r));
}

// The zone window's two forms as the window measures them: the objects
// table beside the picture, and under it with the tool row in two.
TEST(WindowPlacement, TakesTheFirstFormThatOpensClearOfTheFields) {
  const std::vector<WindowForm> forms{{1134, 694, 749, 564},
                                      {700, 824, 560, 694}};
  const struct {
    const char* name;
    ScreenRect area;
    std::size_t form;
    ScreenRect placed;
  } cases[] = {
      // Neither form has room clear of the lines: below the fields the
      // wide one fits, a little shorter, over the lines.
      {"1280x1024", {0, 0, 1280, 1024}, 0, {146, 377, 1134, 647}},
      // Taller: the wide form below the lines, clear of them.
      {"1280x1200", {0, 0, 1280, 1200}, 0, {146, 466, 1134, 694}},
      // Neither beside nor below is there room for it; right of the fields
      // there is for the narrow one.
      {"1366x768", {0, 0, 1366, 768}, 1, {764, 0, 602, 768}},
      // A panel at the top: as tall as the area lets it.
      {"1366x768, panel", {0, 32, 1366, 736}, 1, {764, 32, 602, 736}},
      // Over the main window's labels at the right, not its fields.
      {"1920x1080", {0, 0, 1920, 1080}, 0, {764, 128, 1134, 694}},
      {"2560x1440", {0, 0, 2560, 1440}, 0, {902, 128, 1134, 694}},
      // No room clear of the fields for either: the preferred form, over as
      // little of them as it can.
      {"800x600", {0, 0, 800, 600}, 0, {0, 36, 749, 564}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlacedForm p =
        PlaceWindowForms(forms, kMain, kFields, kLines, c.area);
    EXPECT_EQ(p.Form, c.form);
    EXPECT_EQ(p.Frame, c.placed) << p.Frame.Left << "," << p.Frame.Top << " "
                                 << p.Frame.Width << "x" << p.Frame.Height;
    EXPECT_TRUE(c.area.Contains(p.Frame));
  }
  EXPECT_EQ(
      PlaceWindowForms({}, kMain, kFields, kLines, {0, 0, 800, 600}).Frame,
      ScreenRect{});
}

}  // namespace
}  // namespace sdyav
