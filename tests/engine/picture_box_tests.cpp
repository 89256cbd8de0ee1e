#include <gtest/gtest.h>

#include "sdyav/picture_box.h"

namespace sdyav {
namespace {

// Against the box from (10, 20) to (30, 40): what a segment does by
// construction, whatever way the test is computed.
TEST(PictureBox, SegmentsMeetABoxOnlyThroughItsInside) {
  const ZoneBox box{10, 20, 20, 20};
  const struct {
    const char* What;
    ZonePoint From, To;
    bool Meets;
  } cases[] = {
      {"across it", {0, 30}, {40, 30}, true},
      {"within it", {12, 22}, {28, 38}, true},
      {"from inside out", {20, 30}, {100, 100}, true},
      {"a diagonal through the corners", {0, 10}, {40, 50}, true},
      {"a point inside", {20, 30}, {20, 30}, true},
      {"short of it", {0, 30}, {9, 30}, false},
      {"past it, in line", {31, 30}, {50, 30}, false},
      {"beside it, parallel", {5, 0}, {5, 100}, false},
      {"touching a corner", {0, 30}, {10, 20}, false},
      {"by its corner, outside", {0, 25}, {15, 10}, false},
      {"a point outside", {0, 0}, {0, 0}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoneSegmentMeets(c.From, c.To, box), c.Meets) << c.What;
    EXPECT_EQ(ZoneSegmentMeets(c.To, c.From, box), c.Meets)
        << c.What << ", reversed";
  }
}

TEST(PictureBox, BoxesOverlapOnlyBeyondAnEdge) {
  const ZoneBox box{10, 20, 20, 20};
  const struct {
    const char* What;
    ZoneBox Other;
    bool Overlap;
  } cases[] = {
      {"itself", box, true},
      {"inside it", {15, 25, 5, 5}, true},
      {"round it", {0, 0, 100, 100}, true},
      {"over its corner", {25, 35, 10, 10}, true},
      {"edge to edge", {30, 20, 10, 20}, false},
      {"corner to corner", {30, 40, 5, 5}, false},
      {"apart", {50, 50, 5, 5}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ZoneBoxesOverlap(box, c.Other), c.Overlap) << c.What;
    EXPECT_EQ(ZoneBoxesOverlap(c.Other, box), c.Overlap)
        << c.What << ", reversed";
  }
}

TEST(PictureBox, TheUnionHoldsBoth) {
  const ZoneBox u = ZoneBoxUnion({10, 20, 20, 20}, {-5, 30, 10, 40});
  EXPECT_DOUBLE_EQ(u.Left, -5);
  EXPECT_DOUBLE_EQ(u.Top, 20);
  EXPECT_DOUBLE_EQ(u.Right(), 30);
  EXPECT_DOUBLE_EQ(u.Bottom(), 70);
}

}  // namespace
}  // namespace sdyav
