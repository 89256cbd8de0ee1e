#include "sdyav/schematic_situation.h"

#include <algorithm>
#include <cmath>

#include "overlay_marks.h"
#include "sdyav/label_room.h"
#include "sdyav/map_overlay.h"

namespace sdyav {

using namespace overlay;
namespace style = picturestyle;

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
  LabelRoom room(box);
  room.Taken = l.Taken;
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
    a.Box = ZoneBoxUnion(arrow, LabelBox({a.Text, TextAnchor::Middle}, "С"));
    return a;
  };
  const double right = box.Right() - kMargin - kArrow / 2;
  North arrow = north({right, box.Top + kMargin + kArrow / 2 + 14});
  bool placed = false;
  for (const double y : {box.Top + kMargin + kArrow / 2 + 14,
                         box.Bottom() - kMargin - kArrow / 2 - 14}) {
    for (double x = right; x > box.Left + box.Width / 2 && !placed; x -= 20) {
      const North at = north({x, y});
      if (room.Free(at.Box)) {
        arrow = at;
        placed = true;
      }
    }
  }
  Arrow(g.Items, arrow.Tail, arrow.Tip, style::kInk, "north-arrow");
  DrawLabel(g.Items, {arrow.Text, TextAnchor::Middle}, "С");
  room.Taken.push_back(arrow.Box);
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
      room.Taken.push_back(
          {at.X - style::kObjectRadius, at.Y - style::kObjectRadius,
           2 * style::kObjectRadius, 2 * style::kObjectRadius});
    }
    const double gap = style::kObjectRadius + style::kLabelGap;
    for (const Mark& m : marks) {
      g.Items.push_back(Named(
          Circle(m.At, style::kObjectRadius,
                 Rgb(VerdictColour(m.Row->Place.Verdict)), Line(style::kInk)),
          "object"));
      // Beside it, or the first place round it that is free, farther out
      // where that is taken (objects that fall together fan their names
      // out); left out where there is no room at all, as the objects table
      // names it. Beyond the picture, where it is clipped away, as ever.
      const bool seen = m.At.X >= box.Left && m.At.X <= box.Right() &&
                        m.At.Y >= box.Top && m.At.Y <= box.Bottom();
      if (!seen) {
        DrawLabel(g.Items, {{m.At.X + gap, m.At.Y + 4}}, m.Row->Name);
        continue;
      }
      if (const auto place =
              room.Take(m.Row->Name, RingsRound(m.At, gap, 4), false)) {
        DrawLabel(g.Items, *place, m.Row->Name);
      }
    }
  }
  picture.Picture.Groups.push_back(std::move(g));
}

}  // namespace sdyav
