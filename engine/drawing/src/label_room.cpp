#include "sdyav/label_room.h"

#include <algorithm>

#include "sdyav/text_metrics.h"

namespace sdyav {

namespace style = picturestyle;

ZoneBox LabelBox(const LabelPlace& place, std::string_view text) {
  return LabelBoxOfWidth(
      place, TextWidth(text, style::kTextSize, FontWeight::Regular));
}

ZoneBox LabelBoxOfWidth(const LabelPlace& place, double width) {
  double left = place.Baseline.X;
  if (place.Anchor == TextAnchor::Middle) {
    left -= width / 2;
  } else if (place.Anchor == TextAnchor::End) {
    left -= width;
  }
  const FontLineMetrics font =
      LineMetrics(style::kTextSize, FontWeight::Regular);
  return {left - 2, place.Baseline.Y - font.Ascent - 1, width + 4,
          font.Height + 2};
}

void DrawLabel(std::vector<Primitive>& items, const LabelPlace& place,
               const std::string& text, std::uint32_t ink) {
  const ZoneBox box = LabelBox(place, text);
  items.push_back(
      FilledPath(Path::Rectangle(box.Left, box.Top, box.Width, box.Height),
                 Rgb(style::kBackground, style::kLabelBackingOpacity)));
  items.push_back(TextAt(place.Baseline, text, style::kTextSize,
                         FontWeight::Regular, place.Anchor, Rgb(ink)));
}

std::array<LabelPlace, 8> PlacesRound(Point at, double r) {
  const FontLineMetrics font =
      LineMetrics(style::kTextSize, FontWeight::Regular);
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

std::vector<LabelPlace> RingsRound(Point at, double r, int steps) {
  std::vector<LabelPlace> out;
  for (int step = 0; step < steps; ++step) {
    const auto ring = PlacesRound(at, r + 12 * step);
    out.insert(out.end(), ring.begin(), ring.end());
  }
  return out;
}

bool LabelRoom::Free(const ZoneBox& box) const {
  const LabelMargins& m = margins_;
  if (!(box.Left + m.X >= area_.Left && box.Top + m.Y >= area_.Top &&
        box.Right() - m.X <= area_.Right() &&
        box.Bottom() - m.Y <= area_.Bottom())) {
    return false;
  }
  const ZoneBox ink{box.Left + m.InkX, box.Top + m.InkY, box.Width - 2 * m.InkX,
                    box.Height - 2 * m.InkY};
  return std::none_of(
             Taken.begin(), Taken.end(),
             [&](const ZoneBox& t) { return ZoneBoxesOverlap(box, t); }) &&
         std::none_of(Marks.begin(), Marks.end(),
                      [&](const ZoneBox& mark) {
                        return ZoneBoxesOverlap(ink, mark);
                      }) &&
         std::none_of(Lines.begin(), Lines.end(), [&](const auto& line) {
           return ZoneSegmentMeets(line.first, line.second, ink);
         });
}

std::optional<std::size_t> LabelRoom::TakeFirst(
    const std::vector<ZoneBox>& boxes) {
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (Free(boxes[i])) {
      Taken.push_back(boxes[i]);
      return i;
    }
  }
  return std::nullopt;
}

LabelPlace LabelRoom::Inside(LabelPlace p, std::string_view text) const {
  return InsideOfWidth(p,
                       TextWidth(text, style::kTextSize, FontWeight::Regular));
}

LabelPlace LabelRoom::InsideOfWidth(LabelPlace p, double width) const {
  const LabelMargins& m = margins_;
  const ZoneBox b = LabelBoxOfWidth(p, width);
  if (b.Left + m.X < area_.Left) {
    p.Baseline.X += area_.Left - b.Left - m.X;
  } else if (b.Right() - m.X > area_.Right()) {
    p.Baseline.X -= b.Right() - m.X - area_.Right();
  }
  if (b.Top + m.Y < area_.Top) {
    p.Baseline.Y += area_.Top - b.Top - m.Y;
  } else if (b.Bottom() - m.Y > area_.Bottom()) {
    p.Baseline.Y -= b.Bottom() - m.Y - area_.Bottom();
  }
  return p;
}

std::optional<LabelPlace> LabelRoom::Take(std::string_view text,
                                          const std::vector<LabelPlace>& places,
                                          bool inside) {
  // Measured once: a name of 200 letters tried at 32 places round each of
  // 2,000 objects is measured 2,000 times, not 64,000.
  const double width = TextWidth(text, style::kTextSize, FontWeight::Regular);
  for (const bool move : {false, true}) {
    if (move && !inside) {
      break;
    }
    for (const LabelPlace& place : places) {
      const LabelPlace p = move ? InsideOfWidth(place, width) : place;
      const ZoneBox box = LabelBoxOfWidth(p, width);
      if (Free(box)) {
        Taken.push_back(box);
        return p;
      }
    }
  }
  return std::nullopt;
}

}  // namespace sdyav
