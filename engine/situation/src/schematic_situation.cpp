#include "sdyav/schematic_situation.h"

#include <algorithm>
#include <cmath>

#include "overlay_marks.h"
#include "sdyav/map_overlay.h"

namespace sdyav {

using namespace overlay;

void AddSchematicSituation(ZonePicture& picture,
                           const std::vector<ObjectRow>& rows, int windFrom) {
  const ZonePlan& l = picture.Plan;
  const ZoneBox& box = picture.Diagram;
  Group g;
  g.Name = "situation";
  g.Clip = Path::Rectangle(box.Left, box.Top, box.Width, box.Height);
  // North as the wind turns it: the axis stays to the right. Top right,
  // or the first place along the top, then the bottom, that the picture's
  // texts leave free.
  const PictureDirection n = SchematicDirection(0, windFrom);
  std::vector<ZoneBox> taken = l.Taken;
  struct North {
    Point Tail, Tip, Text;
    ZoneBox Box;
  };
  const auto north = [&](Point centre) {
    North a;
    a.Tail = {centre.X - kArrow / 2 * n.X, centre.Y - kArrow / 2 * n.Y};
    a.Tip = {centre.X + kArrow / 2 * n.X, centre.Y + kArrow / 2 * n.Y};
    a.Text = {a.Tip.X + 10 * n.X, a.Tip.Y + 10 * n.Y + 4};
    const double head = 5;
    const ZoneBox arrow{std::min(a.Tail.X, a.Tip.X) - head,
                        std::min(a.Tail.Y, a.Tip.Y) - head,
                        std::fabs(a.Tip.X - a.Tail.X) + 2 * head,
                        std::fabs(a.Tip.Y - a.Tail.Y) + 2 * head};
    a.Box = Union(arrow, LabelBox(a.Text, "С", TextAnchor::Middle));
    return a;
  };
  const double right = box.Right() - kMargin - kArrow / 2;
  North arrow = north({right, box.Top + kMargin + kArrow / 2 + 14});
  bool placed = false;
  for (const double y : {box.Top + kMargin + kArrow / 2 + 14,
                         box.Bottom() - kMargin - kArrow / 2 - 14}) {
    for (double x = right; x > box.Left + box.Width / 2 && !placed; x -= 20) {
      const North at = north({x, y});
      if (FitsAmong(at.Box, box, taken)) {
        arrow = at;
        placed = true;
      }
    }
  }
  Arrow(g.Items, arrow.Tail, arrow.Tip, 0, "north-arrow");
  Label(g.Items, arrow.Text, "С", TextAnchor::Middle);
  taken.push_back(arrow.Box);
  if (!l.AxisBreak) {
    struct Mark {
      const ObjectRow* Row;
      Point At;
    };
    std::vector<Mark> marks;
    for (const ObjectRow& row : rows) {
      if (row.Main) {
        continue;
      }
      const PictureDirection dir =
          SchematicDirection(row.Place.Azimuth, windFrom);
      const Point at{l.Source.X + row.Place.Distance * l.Scale * dir.X,
                     l.Source.Y + row.Place.Distance * l.Scale * dir.Y};
      marks.push_back({&row, at});
      taken.push_back({at.X - kObjectRadius, at.Y - kObjectRadius,
                       2 * kObjectRadius, 2 * kObjectRadius});
    }
    // Each name to the right of its object, or the first place round it
    // that is free.
    for (const Mark& m : marks) {
      g.Items.push_back(
          Named(Circle(m.At, kObjectRadius,
                       Rgb(VerdictColour(m.Row->Place.Verdict)), Line(0)),
                "object"));
      // Beside it, or farther out where that is taken (objects that fall
      // together fan their names out); left out where there is no room at
      // all, as the objects table names it. Beyond the picture, where it
      // is clipped away, as ever.
      const bool seen = m.At.X >= box.Left && m.At.X <= box.Right() &&
                        m.At.Y >= box.Top && m.At.Y <= box.Bottom();
      if (!seen) {
        Label(g.Items, {m.At.X + kObjectRadius + 3, m.At.Y + 4}, m.Row->Name);
        continue;
      }
      for (int step = 0; step < 4; ++step) {
        const double r = kObjectRadius + 3 + 12 * step;
        const auto places = PlacesRound(m.At, r);
        const auto* free = std::find_if(
            places.begin(), places.end(), [&](const LabelPlace& place) {
              return FitsAmong(
                  LabelBox(place.Baseline, m.Row->Name, place.Anchor), box,
                  taken);
            });
        if (free != places.end()) {
          Label(g.Items, free->Baseline, m.Row->Name, free->Anchor);
          taken.push_back(LabelBox(free->Baseline, m.Row->Name, free->Anchor));
          break;
        }
      }
    }
  }
  picture.Picture.Groups.push_back(std::move(g));
}

}  // namespace sdyav
