#include "sdyav/picture_box.h"

#include <algorithm>
#include <utility>

namespace sdyav {

bool ZoneSegmentMeets(ZonePoint a, ZonePoint b, const ZoneBox& r) {
  double t0 = 0;
  double t1 = 1;
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  for (const auto& [p, q] :
       {std::pair{-dx, a.X - r.Left}, std::pair{dx, r.Right() - a.X},
        std::pair{-dy, a.Y - r.Top}, std::pair{dy, r.Bottom() - a.Y}}) {
    if (p == 0) {
      if (q < 0) {
        return false;
      }
    } else if (p < 0) {
      t0 = std::max(t0, q / p);
    } else {
      t1 = std::min(t1, q / p);
    }
  }
  return t0 < t1;
}

bool ZoneBoxesOverlap(const ZoneBox& a, const ZoneBox& b) {
  return a.Left < b.Right() && b.Left < a.Right() && a.Top < b.Bottom() &&
         b.Top < a.Bottom();
}

ZoneBox ZoneBoxUnion(const ZoneBox& a, const ZoneBox& b) {
  const double left = std::min(a.Left, b.Left);
  const double top = std::min(a.Top, b.Top);
  return {left, top, std::max(a.Right(), b.Right()) - left,
          std::max(a.Bottom(), b.Bottom()) - top};
}

}  // namespace sdyav
