#include "sdyav/schematic_situation.h"

#include <algorithm>
#include <cmath>

#include "overlay_marks.h"
#include "sdyav/label_room.h"
#include "sdyav/map_overlay.h"
#include "sdyav/text_metrics.h"
#include "sdyav/zone_layout.h"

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
      bool InInset = false;
    };
    // The inset's own room: what the zone picture put in it, its frame
    // aside.
    const double r = style::kObjectRadius;
    const ZoneBox inner{l.InsetBox.Left + r + 2, l.InsetBox.Top + r + 2,
                        l.InsetBox.Width - 2 * r - 4,
                        l.InsetBox.Height - 2 * r - 4};
    LabelRoom insetRoom(l.InsetBox);
    if (l.Inset) {
      for (const ZoneBox& b : l.Taken) {
        if (b.Left != l.InsetBox.Left || b.Top != l.InsetBox.Top ||
            b.Width != l.InsetBox.Width || b.Height != l.InsetBox.Height) {
          insetRoom.Taken.push_back(b);
        }
      }
      const FontLineMetrics font =
          LineMetrics(style::kTextSize, FontWeight::Regular);
      insetRoom.Taken.push_back(
          {l.InsetTitleAt.X - 2, l.InsetTitleAt.Y - 1,
           TextWidth(l.InsetTitle, style::kTextSize, FontWeight::Regular) + 4,
           font.LineSpacing + 2});
      insetRoom.Taken.push_back(
          {l.InsetBar.Left.X - 2, l.InsetBar.Left.Y - 4,
           std::max(l.InsetBar.Pixels,
                    TextWidth(l.InsetBar.Text, style::kTextSize,
                              FontWeight::Regular)) +
               4,
           8 + font.LineSpacing});
      insetRoom.Marks.push_back(
          {l.InsetSource.X - 5, l.InsetSource.Y - 5, 10, 10});
    }
    std::vector<Mark> marks;
    for (const ObjectRow& row : rows) {
      if (row.Main) {
        continue;
      }
      const PictureDirection dir =
          SchematicDirection(row.Place.Azimuth, windFrom);
      const Point at{l.Source.X + row.Place.Distance * l.Scale * dir.X,
                     l.Source.Y + row.Place.Distance * l.Scale * dir.Y};
      const Point near{
          l.InsetSource.X + row.Place.Distance * l.InsetScale * dir.X,
          l.InsetSource.Y + row.Place.Distance * l.InsetScale * dir.Y};
      // Where the zone picture draws the source larger, an object that
      // would fall on the source's mark goes there, as the main object does.
      const bool inInset = l.Inset &&
                           row.Place.Distance * l.Scale < kInsetCrowded &&
                           near.X >= inner.Left && near.X <= inner.Right() &&
                           near.Y >= inner.Top && near.Y <= inner.Bottom();
      const Point p = inInset ? near : at;
      marks.push_back({&row, p, inInset});
      const ZoneBox mark{p.X - r, p.Y - r, 2 * r, 2 * r};
      (inInset ? insetRoom : room).Taken.push_back(mark);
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
              (m.InInset ? insetRoom : room)
                  .Take(m.Row->Name, RingsRound(m.At, gap, 4), false)) {
        DrawLabel(g.Items, *place, m.Row->Name);
      }
    }
  }
  picture.Picture.Groups.push_back(std::move(g));
}

}  // namespace sdyav
