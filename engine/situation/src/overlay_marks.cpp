#include "overlay_marks.h"

#include <algorithm>
#include <cmath>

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

ZoneBox LabelBox(Point baseline, const std::string& text, TextAnchor anchor) {
  const double width = TextWidth(text, kTextSize, FontWeight::Regular);
  double left = baseline.X;
  if (anchor == TextAnchor::Middle) {
    left -= width / 2;
  } else if (anchor == TextAnchor::End) {
    left -= width;
  }
  const FontLineMetrics font = LineMetrics(kTextSize, FontWeight::Regular);
  return {left - 2, baseline.Y - font.Ascent - 1, width + 4, font.Height + 2};
}

void Label(std::vector<Primitive>& items, Point baseline,
           const std::string& text, TextAnchor anchor, std::uint32_t ink) {
  const ZoneBox box = LabelBox(baseline, text, anchor);
  items.push_back(
      FilledPath(Path::Rectangle(box.Left, box.Top, box.Width, box.Height),
                 Rgb(0xFFFFFF, 0.75)));
  items.push_back(
      TextAt(baseline, text, kTextSize, FontWeight::Regular, anchor, Rgb(ink)));
}

ZoneBox Union(const ZoneBox& a, const ZoneBox& b) {
  const double left = std::min(a.Left, b.Left);
  const double top = std::min(a.Top, b.Top);
  return {left, top, std::max(a.Right(), b.Right()) - left,
          std::max(a.Bottom(), b.Bottom()) - top};
}

bool FitsAmong(const ZoneBox& box, const ZoneBox& area,
               const std::vector<ZoneBox>& taken) {
  return box.Left + 2 >= area.Left && box.Top + 1 >= area.Top &&
         box.Right() - 2 <= area.Right() && box.Bottom() - 1 <= area.Bottom() &&
         std::none_of(taken.begin(), taken.end(), [&](const ZoneBox& t) {
           return ZoneBoxesOverlap(box, t);
         });
}

std::array<LabelPlace, 8> PlacesRound(Point at, double r) {
  const FontLineMetrics font = LineMetrics(kTextSize, FontWeight::Regular);
  const double up = at.Y - r - font.Descent - 1;
  const double down = at.Y + r + font.Ascent + 1;
  const double side = r * 0.7;
  return {{{{at.X + r, at.Y + 4}, TextAnchor::Start},
           {{at.X - r, at.Y + 4}, TextAnchor::End},
           {{at.X, up}, TextAnchor::Middle},
           {{at.X, down}, TextAnchor::Middle},
           {{at.X + side, up + r - side}, TextAnchor::Start},
           {{at.X + side, down - r + side}, TextAnchor::Start},
           {{at.X - side, up + r - side}, TextAnchor::End},
           {{at.X - side, down - r + side}, TextAnchor::End}}};
}

}  // namespace sdyav::overlay
