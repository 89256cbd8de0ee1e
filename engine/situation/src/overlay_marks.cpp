#include "overlay_marks.h"

#include <cmath>

#include "sdyav/map_geometry.h"
#include "sdyav/map_overlay.h"

namespace sdyav {

std::string WindLabelText(int windFrom, int windSpeed) {
  return "Ветер " + WindFromText(windFrom) + ", " + std::to_string(windSpeed) +
         " м/с";
}

}  // namespace sdyav

namespace sdyav::overlay {

void Arrow(std::vector<Primitive>& items, Point tail, Point tip,
           std::uint32_t ink, const std::string& name) {
  items.push_back(Named(StrokedPath(Segment(tail, tip), Line(ink, 2)), name));
  const double a = std::atan2(tip.Y - tail.Y, tip.X - tail.X);
  const double head = 9;
  const double spread = 0.45;
  items.push_back(
      Named(FilledPath(Path::Polygon({tip,
                                      {tip.X - head * std::cos(a - spread),
                                       tip.Y - head * std::sin(a - spread)},
                                      {tip.X - head * std::cos(a + spread),
                                       tip.Y - head * std::sin(a + spread)}}),
                       Rgb(ink)),
            name));
}

}  // namespace sdyav::overlay
