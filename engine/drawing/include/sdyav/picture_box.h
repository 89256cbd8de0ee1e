// Boxes on a picture, in its own units (y down), and what meets them: what
// the layouts keep their texts and marks apart by.
#pragma once

#include "sdyav/drawing.h"

namespace sdyav {

using ZonePoint = Point;

struct ZoneBox {
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  double Right() const { return Left + Width; }
  double Bottom() const { return Top + Height; }
};

// Whether two boxes share more than an edge.
bool ZoneBoxesOverlap(const ZoneBox& a, const ZoneBox& b);

// Whether the segment from a to b passes through the box.
bool ZoneSegmentMeets(ZonePoint a, ZonePoint b, const ZoneBox& box);

// The smallest box holding both.
ZoneBox ZoneBoxUnion(const ZoneBox& a, const ZoneBox& b);

}  // namespace sdyav
