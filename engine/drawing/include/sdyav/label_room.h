// Where the labels of a picture go: the places round a mark, and a room
// that keeps each new label clear of the labels, marks and lines already
// there. The zone picture, the situation added to it and the overlay on the
// map all place their labels here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/picture_box.h"
#include "sdyav/picture_style.h"

namespace sdyav {

// Where a one-line text goes.
struct LabelPlace {
  Point Baseline;
  TextAnchor Anchor = TextAnchor::Start;
};

// The box that a one-line label's backing takes: the text's line, 2 px more
// either side and 1 px above and below.
ZoneBox LabelBox(const LabelPlace& place, std::string_view text);
// The same for a text of this width: one measure for all the places tried.
ZoneBox LabelBoxOfWidth(const LabelPlace& place, double width);

// A one-line label: its pale backing, then its text.
void DrawLabel(std::vector<Primitive>& items, const LabelPlace& place,
               const std::string& text, std::uint32_t ink = picturestyle::kInk);

// Round a point at r: to its right, its left, above, below, then the
// corners between.
std::array<LabelPlace, 8> PlacesRound(Point at, double r);

// The places round a point, nearest first, in steps of 12 pixels out.
std::vector<LabelPlace> RingsRound(Point at, double r, int steps);

// How a box is held against the room: how far it may reach beyond the area
// (a label's backing may), and how far in from it its letters begin, which
// no mark or line may meet.
struct LabelMargins {
  double X = 0;
  double Y = 0;
  double InkX = 0;
  double InkY = 0;
};
// A one-line label's box: the backing's margin, and the letters a pixel in
// from their line.
inline constexpr LabelMargins kOneLineLabel{2, 1, 3, 2};

class LabelRoom {
 public:
  explicit LabelRoom(const ZoneBox& area, LabelMargins margins = kOneLineLabel)
      : area_(area), margins_(margins) {}

  // Nothing of a label may lie over these; each label taken joins them.
  std::vector<ZoneBox> Taken;
  // A label's backing may lie over these, its letters not.
  std::vector<ZoneBox> Marks;
  std::vector<std::pair<Point, Point>> Lines;

  // Inside the area but for the margin, clear of what is taken, and its
  // letters clear of the marks and lines.
  bool Free(const ZoneBox& box) const;
  // The first of the boxes that is free, taken; its position in the list.
  std::optional<std::size_t> TakeFirst(const std::vector<ZoneBox>& boxes);
  // The place moved as little as keeps a one-line label inside the area.
  LabelPlace Inside(LabelPlace place, std::string_view text) const;
  // The first free place for a one-line label, taken; with inside, each
  // also moved into the area, after all of them as they are.
  std::optional<LabelPlace> Take(std::string_view text,
                                 const std::vector<LabelPlace>& places,
                                 bool inside);

 private:
  LabelPlace InsideOfWidth(LabelPlace place, double width) const;

  ZoneBox area_;
  LabelMargins margins_;
};

}  // namespace sdyav
