#include "sdyav/map_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

#include "overlay_marks.h"
#include "sdyav/label_room.h"
#include "sdyav/map_frame.h"

namespace sdyav {
namespace {

using namespace overlay;
namespace style = picturestyle;

constexpr double kBarRoom = 140;  // the longest scale bar

// The box of Arrow's head.
ZoneBox HeadBox(Point tail, Point tip) {
  const double a = std::atan2(tip.Y - tail.Y, tip.X - tail.X);
  ZoneBox box{tip.X, tip.Y, 0, 0};
  for (const double spread : {-0.45, 0.45}) {
    box = ZoneBoxUnion(box, {tip.X - 9 * std::cos(a + spread),
                             tip.Y - 9 * std::sin(a + spread), 0, 0});
  }
  return box;
}

ZoneBox AroundPoint(Point p, double r) {
  return {p.X - r, p.Y - r, 2 * r, 2 * r};
}

struct ViewFrame {
  MapFrame Frame;
  MapViewport View;
  Point ToView(PixelPoint p) const {
    return {(p.X - View.Origin.X) * View.Zoom,
            (p.Y - View.Origin.Y) * View.Zoom};
  }
  Point Ground(MapPoint g) const { return ToView(Frame.ToImage(g)); }
  // The angle, in the view, of an azimuth on the ground.
  double Angle(double azimuth) const {
    const Point a = Ground({0, 0});
    const Point b = Ground(PointAt(1000, azimuth));
    return std::atan2(b.Y - a.Y, b.X - a.X);
  }
  double PixelsPerMetre() const { return View.Zoom / Frame.MetresPerPixel(); }
};

// On a map in real coordinates the ground's plane reaches the image through
// its projection, which neither keeps lengths alike in every direction nor
// the same across the map: a shape in metres (the source at the origin,
// the axis along +x) goes over point by point, its arcs and sides in short
// steps, every step where the ground puts it.
Path Warped(const Path& path, const std::function<Point(Point)>& map) {
  constexpr double kArcStep = 0.25 * std::numbers::pi / 180;
  constexpr int kLineSteps = 32;
  Path out;
  Point at{};
  bool open = false;
  const auto lineTo = [&](Point to) {
    for (int i = 1; i <= kLineSteps; ++i) {
      const double t = static_cast<double>(i) / kLineSteps;
      out.LineTo(map({at.X + (to.X - at.X) * t, at.Y + (to.Y - at.Y) * t}));
    }
    at = to;
  };
  for (const PathSegment& seg : path.Segments) {
    switch (seg.Type) {
      case PathSegment::Kind::Move:
        out.MoveTo(map(seg.To));
        at = seg.To;
        open = true;
        break;
      case PathSegment::Kind::Line:
        lineTo(seg.To);
        break;
      case PathSegment::Kind::Arc: {
        const Point start{seg.To.X + seg.Radius * std::cos(seg.Start),
                          seg.To.Y + seg.Radius * std::sin(seg.Start)};
        if (open) {
          lineTo(start);
        } else {
          out.MoveTo(map(start));
          open = true;
        }
        const int steps = std::max(
            1, static_cast<int>(std::ceil(std::fabs(seg.Sweep) / kArcStep)));
        for (int i = 1; i <= steps; ++i) {
          const double a = seg.Start + seg.Sweep * i / steps;
          at = {seg.To.X + seg.Radius * std::cos(a),
                seg.To.Y + seg.Radius * std::sin(a)};
          out.LineTo(map(at));
        }
        break;
      }
      case PathSegment::Kind::Close:
        out.Close();
        open = false;
        break;
    }
  }
  return out;
}

ViewFrame FrameOf(const Situation& s, const MapViewport& view) {
  return {MapFrame(s), view};
}

}  // namespace

std::uint32_t VerdictColour(ZoneVerdict verdict) {
  switch (verdict) {
    case ZoneVerdict::InZone:
      return style::kInZone;
    case ZoneVerdict::InSector:
      return style::kInSector;
    case ZoneVerdict::Outside:
      break;
  }
  return style::kOutside;
}

MapOverlayPlaces MapOverlayAnchors(const ForecastData& d, const Situation& s,
                                   const MapViewport& view) {
  const ViewFrame f = FrameOf(s, view);
  const ZoneGeometry zone(d, s.WindFrom);
  return {f.ToView(s.Source),
          f.Ground(PointAt(std::max(zone.Depth(), 1.0), zone.AxisAzimuth()))};
}

Drawing DrawMapOverlay(const ForecastData& d, const Situation& s,
                       const std::vector<ObjectRow>& rows,
                       const MapViewport& view) {
  Drawing drawing;
  drawing.Width = view.Width;
  drawing.Height = view.Height;
  drawing.Title = "Обстановка на карте";
  const ViewFrame f = FrameOf(s, view);
  const ZoneGeometry zone(d, s.WindFrom);
  const Point source = f.ToView(s.Source);
  const double k = f.PixelsPerMetre();
  const double axis = f.Angle(zone.AxisAzimuth());

  // Nothing beyond the view's farthest corner is seen: the shapes stop
  // there, which keeps a zone of thousands of kilometres within what a
  // rasterizer takes.
  double reach = 0;
  for (const Point corner :
       {Point{0, 0}, Point{view.Width, 0}, Point{0, view.Height},
        Point{view.Width, view.Height}}) {
    reach =
        std::max(reach, std::hypot(corner.X - source.X, corner.Y - source.Y));
  }
  Group shapes = ZoneShapes(d, (reach + kMargin) / k);
  for (Primitive& p : shapes.Items) {
    if (p.Name == "zone-shape" && p.Fill) {
      p.Fill->Opacity = style::kZoneOpacityOnMap;
    }
  }
  Group zoneGroup;
  if (f.Frame.Geo()) {
    // Shape metres along the axis and across it to the ground's azimuths.
    const auto onGround = [&](Point p) {
      const double r = std::hypot(p.X, p.Y);
      const double turn = std::atan2(p.Y, p.X) * 180 / std::numbers::pi;
      return r > 0 ? f.Ground(PointAt(r, zone.AxisAzimuth() + turn)) : source;
    };
    zoneGroup = shapes;
    for (Primitive& p : zoneGroup.Items) {
      p.Shape = Warped(p.Shape, onGround);
    }
  } else {
    shapes.Place = {k, axis, source.X, source.Y};
    zoneGroup = Placed(shapes);
  }
  zoneGroup.Name = "map-zone";
  drawing.Groups.push_back(std::move(zoneGroup));

  // Where each mark goes, first: every label then keeps clear of all of
  // them, whichever is drawn first. A label's backing may lie over a mark's
  // edge; its letters may not.
  LabelRoom room({0, 0, view.Width, view.Height});
  // The zone ends at the way the air goes in the horizon: its arc marked.
  const bool travel = d.BeyondTravel && d.TravelLimit > 0 &&
                      d.TravelLimit * k <= reach + kMargin;
  const double half = zone.SectorHalfAngle() * std::numbers::pi / 180;
  const bool warped = f.Frame.Geo().has_value();
  // A point of the travel limit's arc by its angle in the view from the
  // axis's; on a map in real coordinates by the ground's azimuth.
  const auto on = [&](double angle) {
    if (warped) {
      return f.Ground(PointAt(
          d.TravelLimit,
          zone.AxisAzimuth() + (angle - axis) * 180 / std::numbers::pi));
    }
    return Point{source.X + d.TravelLimit * k * std::cos(angle),
                 source.Y + d.TravelLimit * k * std::sin(angle)};
  };
  const Point travelAt = on(axis);
  if (travel) {
    const int steps =
        std::max(1, static_cast<int>(std::ceil(half * 360 / std::numbers::pi)));
    for (int i = 0; i < steps; ++i) {
      room.Lines.emplace_back(on(axis - half + 2 * half * i / steps),
                              on(axis - half + 2 * half * (i + 1) / steps));
    }
  }
  const Point tail{source.X - kWindTail * std::cos(axis),
                   source.Y - kWindTail * std::sin(axis)};
  const Point tip{source.X - kWindTip * std::cos(axis),
                  source.Y - kWindTip * std::sin(axis)};
  room.Lines.emplace_back(tail, tip);
  room.Marks.push_back(HeadBox(tail, tip));
  room.Marks.push_back(AroundPoint(source, style::kSourceHalf));
  std::vector<std::pair<const ObjectRow*, Point>> objects;
  for (const ObjectRow& row : rows) {
    const Point at = f.Ground(row.At);
    if (at.X < -kMargin || at.Y < -kMargin || at.X > view.Width + kMargin ||
        at.Y > view.Height + kMargin) {
      continue;
    }
    objects.emplace_back(&row, at);
    room.Marks.push_back(AroundPoint(at, style::kObjectRadius));
  }
  const double north = f.Angle(0);
  const Point centre{view.Width - kMargin - kArrow / 2,
                     kMargin + kArrow / 2 + 14};
  const Point ntail{centre.X - kArrow / 2 * std::cos(north),
                    centre.Y - kArrow / 2 * std::sin(north)};
  const Point ntip{centre.X + kArrow / 2 * std::cos(north),
                   centre.Y + kArrow / 2 * std::sin(north)};
  const Point northAt{ntip.X + 10 * std::cos(north),
                      ntip.Y + 10 * std::sin(north) + 4};
  room.Lines.emplace_back(ntail, ntip);
  room.Marks.push_back(HeadBox(ntail, ntip));
  room.Taken.push_back(LabelBox({northAt, TextAnchor::Middle}, "С"));
  const double metres = NiceLength(kBarRoom / k);
  const std::string barText =
      metres > 0 ? FormatLength(metres, d.Separator) : std::string();
  // Bottom left, or the first other corner where it covers no mark (an
  // object at the corner of the map stays seen), else bottom left after all.
  Point barLeft{kMargin, view.Height - kMargin};
  if (metres > 0) {
    const double barWidth = metres * k;
    const ZoneBox text = LabelBox({{0, -9}}, barText);
    const auto barBox = [&](Point left) {
      const double right = std::max(barWidth, text.Right());
      return ZoneBox{left.X - 1, left.Y + text.Top, right + 2, -text.Top + 2};
    };
    const Point corners[] = {
        barLeft,
        {view.Width - kMargin - barWidth, view.Height - kMargin},
        {kMargin, kMargin - text.Top}};
    for (const Point c : corners) {
      const ZoneBox box = barBox(c);
      if (std::none_of(
              room.Marks.begin(), room.Marks.end(),
              [&](const ZoneBox& m) { return ZoneBoxesOverlap(box, m); })) {
        barLeft = c;
        break;
      }
    }
  }
  if (metres > 0) {
    const Point barRight{barLeft.X + metres * k, barLeft.Y};
    room.Lines.emplace_back(Point{barLeft.X, barLeft.Y - 5}, barLeft);
    room.Lines.emplace_back(barLeft, barRight);
    room.Lines.emplace_back(barRight, Point{barRight.X, barRight.Y - 5});
    room.Taken.push_back(LabelBox({{barLeft.X, barLeft.Y - 9}}, barText));
  }

  // The wind's text above the arrow's tail, or the first place round the
  // tail that is free, moved into the view where the tail is beyond it;
  // the travel limit's beside the arc's middle, or round it. Each where
  // it was if nothing is free.
  const std::string windText = WindLabelText(s.WindFrom, d.WindSpeed);
  std::vector<LabelPlace> windPlaces{
      {{tail.X, tail.Y - 6}, TextAnchor::Middle}};
  for (const LabelPlace& p : RingsRound(tail, 6, 4)) {
    windPlaces.push_back(p);
  }
  const LabelPlace wind =
      room.Take(windText, windPlaces, true).value_or(windPlaces.front());
  const std::string travelText = "Гп = " + d.TravelLimitText;
  std::vector<LabelPlace> travelPlaces{
      {{travelAt.X + 4, travelAt.Y - 4}, TextAnchor::Start}};
  for (const LabelPlace& p : RingsRound(travelAt, 4, 4)) {
    travelPlaces.push_back(p);
  }
  const LabelPlace travelLabel = travel
                                     ? room.Take(travelText, travelPlaces, true)
                                           .value_or(travelPlaces.front())
                                     : travelPlaces.front();
  // Each name to the right of its object, or the first place round it that
  // is free; left out where none is, as the objects table names it.
  std::vector<std::optional<LabelPlace>> names;
  for (const auto& [row, at] : objects) {
    names.push_back(room.Take(
        row->Name, RingsRound(at, style::kObjectRadius + style::kLabelGap, 4),
        false));
  }

  Group marks;
  marks.Name = "map-marks";
  std::vector<Primitive>& items = marks.Items;
  // The travel limit, the sector's arc where it is the accepted depth.
  if (travel) {
    Path arc;
    if (warped) {
      arc = Warped(Path().ArcTo({0, 0}, d.TravelLimit, -half, 2 * half),
                   [&](Point p) { return on(axis + std::atan2(p.Y, p.X)); });
    } else {
      arc.ArcTo(source, d.TravelLimit * k, axis - half, 2 * half);
    }
    items.push_back(
        Named(StrokedPath(std::move(arc), Line(style::kTravelLimit, 2, {6, 3})),
              "travel-limit"));
    DrawLabel(items, travelLabel, travelText, style::kTravelLimit);
  }

  // The wind: an arrow blowing onto the source along the axis.
  Arrow(items, tail, tip, style::kWindOnMap, "wind-arrow");
  DrawLabel(items, wind, windText, style::kWindOnMap);

  // The source over an object that lies on it, where it would be hidden.
  const Primitive sourceMark =
      Named(FilledPath(
                Path::Rectangle(source.X - style::kSourceHalf,
                                source.Y - style::kSourceHalf,
                                2 * style::kSourceHalf, 2 * style::kSourceHalf),
                Rgb(style::kInk)),
            "source");
  const bool covered =
      std::any_of(objects.begin(), objects.end(), [&](const auto& object) {
        return ZoneBoxesOverlap(
            AroundPoint(object.second, style::kObjectRadius),
            AroundPoint(source, style::kSourceHalf));
      });
  if (!covered) {
    items.push_back(sourceMark);
  }

  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto& [row, at] = objects[i];
    items.push_back(
        Named(Circle(at, style::kObjectRadius,
                     Rgb(VerdictColour(row->Place.Verdict)), Line(style::kInk)),
              "object"));
    if (names[i]) {
      DrawLabel(items, *names[i], row->Name);
    }
  }
  if (covered) {
    items.push_back(sourceMark);
  }

  // North, top right.
  Arrow(items, ntail, ntip, style::kInk, "north-arrow");
  DrawLabel(items, {northAt, TextAnchor::Middle}, "С");

  // The scale bar, bottom left.
  if (metres > 0) {
    const double pixels = metres * k;
    Primitive bar =
        StrokedPath(Path()
                        .MoveTo({barLeft.X, barLeft.Y - 5})
                        .LineTo(barLeft)
                        .LineTo({barLeft.X + pixels, barLeft.Y})
                        .LineTo({barLeft.X + pixels, barLeft.Y - 5}),
                    Line(style::kInk, 2));
    items.push_back(Named(std::move(bar), "scale-bar"));
    DrawLabel(items, {{barLeft.X, barLeft.Y - 9}}, barText);
  }
  drawing.Groups.push_back(std::move(marks));
  return drawing;
}

}  // namespace sdyav
