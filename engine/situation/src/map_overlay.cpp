#include "sdyav/map_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sdyav {
namespace {

constexpr double kObjectRadius = 5;
constexpr double kTextSize = 12;
constexpr double kArrow = 36;  // the wind arrow's and north arrow's length
constexpr double kMargin = 16;
constexpr double kBarRoom = 140;  // the longest scale bar

// An arrow from tail to tip with its head at the tip.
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

// The box that Label's backing takes.
ZoneBox LabelBox(Point baseline, const std::string& text,
                 TextAnchor anchor = TextAnchor::Start) {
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

// A text with a pale backing so that it reads on any map.
void Label(std::vector<Primitive>& items, Point baseline,
           const std::string& text, TextAnchor anchor = TextAnchor::Start,
           std::uint32_t ink = 0) {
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

// Free of what is taken, and inside the area but for the backing.
bool FitsAmong(const ZoneBox& box, const ZoneBox& area,
               const std::vector<ZoneBox>& taken) {
  return box.Left + 2 >= area.Left && box.Top + 1 >= area.Top &&
         box.Right() - 2 <= area.Right() && box.Bottom() - 1 <= area.Bottom() &&
         std::none_of(taken.begin(), taken.end(), [&](const ZoneBox& t) {
           return ZoneBoxesOverlap(box, t);
         });
}

// Where a text goes.
struct LabelPlace {
  Point Baseline;
  TextAnchor Anchor = TextAnchor::Start;
};

// Round a point at r: to its right, its left, above, below, then the
// corners between.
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

// What the overlay's labels must keep clear of: the labels already placed,
// and the marks and their lines. A backing may lie over a mark's edge; the
// letters, a pixel in from their line's box, may not.
struct Room {
  ZoneBox Area;
  std::vector<ZoneBox> Labels;
  std::vector<ZoneBox> Marks;
  std::vector<std::pair<Point, Point>> Lines;

  bool Free(const ZoneBox& box) const {
    const ZoneBox ink{box.Left + 3, box.Top + 2, box.Width - 6, box.Height - 4};
    return FitsAmong(box, Area, Labels) &&
           std::none_of(
               Marks.begin(), Marks.end(),
               [&](const ZoneBox& m) { return ZoneBoxesOverlap(ink, m); }) &&
           std::none_of(Lines.begin(), Lines.end(), [&](const auto& line) {
             return ZoneSegmentMeets(line.first, line.second, ink);
           });
  }
  // The place moved as little as keeps its text inside the area.
  LabelPlace Inside(LabelPlace p, const std::string& text) const {
    const ZoneBox b = LabelBox(p.Baseline, text, p.Anchor);
    if (b.Left + 2 < Area.Left) {
      p.Baseline.X += Area.Left - b.Left - 2;
    } else if (b.Right() - 2 > Area.Right()) {
      p.Baseline.X -= b.Right() - 2 - Area.Right();
    }
    if (b.Top + 1 < Area.Top) {
      p.Baseline.Y += Area.Top - b.Top - 1;
    } else if (b.Bottom() - 1 > Area.Bottom()) {
      p.Baseline.Y -= b.Bottom() - 1 - Area.Bottom();
    }
    return p;
  }
  // The first free place, taken; with inside, each also moved into the
  // area, after all of them as they are.
  std::optional<LabelPlace> Take(const std::string& text,
                                 const std::vector<LabelPlace>& places,
                                 bool inside) {
    for (const bool move : {false, true}) {
      if (move && !inside) {
        break;
      }
      for (const LabelPlace& place : places) {
        const LabelPlace p = move ? Inside(place, text) : place;
        const ZoneBox box = LabelBox(p.Baseline, text, p.Anchor);
        if (Free(box)) {
          Labels.push_back(box);
          return p;
        }
      }
    }
    return std::nullopt;
  }
};

// The places round a point, nearest first, in steps of 12 pixels out.
std::vector<LabelPlace> RingsRound(Point at, double r, int steps) {
  std::vector<LabelPlace> out;
  for (int step = 0; step < steps; ++step) {
    const auto ring = PlacesRound(at, r + 12 * step);
    out.insert(out.end(), ring.begin(), ring.end());
  }
  return out;
}

// The box of Arrow's head.
ZoneBox HeadBox(Point tail, Point tip) {
  const double a = std::atan2(tip.Y - tail.Y, tip.X - tail.X);
  ZoneBox box{tip.X, tip.Y, 0, 0};
  for (const double spread : {-0.45, 0.45}) {
    box = Union(box, {tip.X - 9 * std::cos(a + spread),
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

ViewFrame FrameOf(const Situation& s, const MapViewport& view) {
  return {s.Map ? MapFrame(*s.Map, s.Source) : MapFrame(), view};
}

}  // namespace

std::uint32_t VerdictColour(ZoneVerdict verdict) {
  switch (verdict) {
    case ZoneVerdict::InZone:
      return mappalette::kInZone;
    case ZoneVerdict::InSector:
      return mappalette::kInSector;
    case ZoneVerdict::Outside:
      break;
  }
  return mappalette::kOutside;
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
      p.Fill->Opacity = mappalette::kZoneOpacity;
    }
  }
  shapes.Place = {k, axis, source.X, source.Y};
  Group zoneGroup = Placed(shapes);
  zoneGroup.Name = "map-zone";
  drawing.Groups.push_back(std::move(zoneGroup));

  // Where each mark goes, first: every label then keeps clear of all of
  // them, whichever is drawn first.
  Room room;
  room.Area = {0, 0, view.Width, view.Height};
  const bool travel = d.TravelLimit > 0 && d.TravelLimit < zone.Depth() &&
                      d.TravelLimit * k <= reach + kMargin;
  const double half = zone.SectorHalfAngle() * std::numbers::pi / 180;
  const Point travelAt{source.X + d.TravelLimit * k * std::cos(axis),
                       source.Y + d.TravelLimit * k * std::sin(axis)};
  if (travel) {
    const auto on = [&](double angle) {
      return Point{source.X + d.TravelLimit * k * std::cos(angle),
                   source.Y + d.TravelLimit * k * std::sin(angle)};
    };
    const int steps =
        std::max(1, static_cast<int>(std::ceil(half * 360 / std::numbers::pi)));
    for (int i = 0; i < steps; ++i) {
      room.Lines.emplace_back(on(axis - half + 2 * half * i / steps),
                              on(axis - half + 2 * half * (i + 1) / steps));
    }
  }
  const Point tail{source.X - (kArrow + 10) * std::cos(axis),
                   source.Y - (kArrow + 10) * std::sin(axis)};
  const Point tip{source.X - 10 * std::cos(axis),
                  source.Y - 10 * std::sin(axis)};
  room.Lines.emplace_back(tail, tip);
  room.Marks.push_back(HeadBox(tail, tip));
  room.Marks.push_back(AroundPoint(source, 4));
  std::vector<std::pair<const ObjectRow*, Point>> objects;
  for (const ObjectRow& row : rows) {
    const Point at = f.Ground(row.At);
    if (at.X < -kMargin || at.Y < -kMargin || at.X > view.Width + kMargin ||
        at.Y > view.Height + kMargin) {
      continue;
    }
    objects.emplace_back(&row, at);
    room.Marks.push_back(AroundPoint(at, kObjectRadius));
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
  room.Labels.push_back(LabelBox(northAt, "С", TextAnchor::Middle));
  const double metres = NiceLength(kBarRoom / k);
  const Point barLeft{kMargin, view.Height - kMargin};
  const std::string barText =
      metres > 0 ? FormatLength(metres, d.Separator) : std::string();
  if (metres > 0) {
    const Point barRight{barLeft.X + metres * k, barLeft.Y};
    room.Lines.emplace_back(Point{barLeft.X, barLeft.Y - 5}, barLeft);
    room.Lines.emplace_back(barLeft, barRight);
    room.Lines.emplace_back(barRight, Point{barRight.X, barRight.Y - 5});
    room.Labels.push_back(LabelBox({barLeft.X, barLeft.Y - 9}, barText));
  }

  // The wind's text above the arrow's tail, or the first place round the
  // tail that is free, moved into the view where the tail is beyond it;
  // the travel limit's beside the arc's middle, or round it. Each where
  // it was if nothing is free.
  const std::string windText = "Ветер " + WindFromText(s.WindFrom) + ", " +
                               std::to_string(d.WindSpeed) + " м/с";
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
    names.push_back(
        room.Take(row->Name, RingsRound(at, kObjectRadius + 3, 4), false));
  }

  Group marks;
  marks.Name = "map-marks";
  std::vector<Primitive>& items = marks.Items;
  // The travel limit across the sector, where it is nearer than the depth.
  if (travel) {
    Path arc;
    arc.ArcTo(source, d.TravelLimit * k, axis - half, 2 * half);
    items.push_back(Named(
        StrokedPath(std::move(arc), Line(mappalette::kTravelLimit, 2, {6, 3})),
        "travel-limit"));
    Label(items, travelLabel.Baseline, travelText, travelLabel.Anchor,
          mappalette::kTravelLimit);
  }

  // The wind: an arrow blowing onto the source along the axis.
  Arrow(items, tail, tip, 0x1D3557, "wind-arrow");
  Label(items, wind.Baseline, windText, wind.Anchor, 0x1D3557);

  // The source over an object that lies on it, where it would be hidden.
  const Primitive sourceMark = Named(
      FilledPath(Path::Rectangle(source.X - 4, source.Y - 4, 8, 8), Rgb(0)),
      "source");
  const bool covered =
      std::any_of(objects.begin(), objects.end(), [&](const auto& object) {
        return ZoneBoxesOverlap(AroundPoint(object.second, kObjectRadius),
                                AroundPoint(source, 4));
      });
  if (!covered) {
    items.push_back(sourceMark);
  }

  for (std::size_t i = 0; i < objects.size(); ++i) {
    const auto& [row, at] = objects[i];
    items.push_back(
        Named(Circle(at, kObjectRadius, Rgb(VerdictColour(row->Place.Verdict)),
                     Line(0)),
              "object"));
    if (names[i]) {
      Label(items, names[i]->Baseline, row->Name, names[i]->Anchor);
    }
  }
  if (covered) {
    items.push_back(sourceMark);
  }

  // North, top right.
  Arrow(items, ntail, ntip, 0, "north-arrow");
  Label(items, northAt, "С", TextAnchor::Middle);

  // The scale bar, bottom left.
  if (metres > 0) {
    const double pixels = metres * k;
    Primitive bar =
        StrokedPath(Path()
                        .MoveTo({barLeft.X, barLeft.Y - 5})
                        .LineTo(barLeft)
                        .LineTo({barLeft.X + pixels, barLeft.Y})
                        .LineTo({barLeft.X + pixels, barLeft.Y - 5}),
                    Line(0, 2));
    items.push_back(Named(std::move(bar), "scale-bar"));
    Label(items, {barLeft.X, barLeft.Y - 9}, barText);
  }
  drawing.Groups.push_back(std::move(marks));
  return drawing;
}

std::optional<MapCut> CutForView(double mapWidth, double mapHeight,
                                 const MapViewport& view) {
  if (!(view.Zoom > 0) || !(mapWidth > 0) || !(mapHeight > 0)) {
    return std::nullopt;
  }
  const double left = std::max(0.0, std::floor(view.Origin.X));
  const double top = std::max(0.0, std::floor(view.Origin.Y));
  const double right =
      std::min(mapWidth, std::ceil(view.Origin.X + view.Width / view.Zoom));
  const double bottom =
      std::min(mapHeight, std::ceil(view.Origin.Y + view.Height / view.Zoom));
  if (!(right > left && bottom > top)) {
    return std::nullopt;
  }
  MapCut cut;
  cut.X = static_cast<int>(left);
  cut.Y = static_cast<int>(top);
  cut.Width = static_cast<int>(right - left);
  cut.Height = static_cast<int>(bottom - top);
  // Two map pixels to one of the view's at most, as the saved PNG of the
  // schematic picture has them: a zoomed-out view of a large map stays a
  // picture's size.
  const double k = std::min(1.0, 2 * view.Zoom);
  cut.PixelWidth = std::max(1, static_cast<int>(std::lround(cut.Width * k)));
  cut.PixelHeight = std::max(1, static_cast<int>(std::lround(cut.Height * k)));
  return cut;
}

MapViewport FitViewToZone(const ForecastData& d, const Situation& s,
                          double mapWidth, double mapHeight, double width,
                          double height) {
  constexpr double kMostZoom = 4;
  constexpr double kMarginShare = 0.08;
  const MapFrame frame = s.Map ? MapFrame(*s.Map, s.Source) : MapFrame();
  const ZoneGeometry zone(d, s.WindFrom);
  double left = s.Source.X;
  double right = s.Source.X;
  double top = s.Source.Y;
  double bottom = s.Source.Y;
  for (const MapPoint& g : zone.ZoneOutline()) {
    const PixelPoint p = frame.ToImage(g);
    left = std::min(left, p.X);
    right = std::max(right, p.X);
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  // A zone beyond the map's edges shows the map, not the grey past it.
  left = std::max(left, std::min(0.0, s.Source.X));
  top = std::max(top, std::min(0.0, s.Source.Y));
  right = std::min(right, std::max(mapWidth, s.Source.X));
  bottom = std::min(bottom, std::max(mapHeight, s.Source.Y));
  const double spanX = (right - left) * (1 + 2 * kMarginShare);
  const double spanY = (bottom - top) * (1 + 2 * kMarginShare);
  double zoom = kMostZoom;
  if (spanX > 0) {
    zoom = std::min(zoom, width / spanX);
  }
  if (spanY > 0) {
    zoom = std::min(zoom, height / spanY);
  }
  MapViewport view;
  view.Zoom = zoom;
  view.Width = width;
  view.Height = height;
  view.Origin = {(left + right) / 2 - width / 2 / zoom,
                 (top + bottom) / 2 - height / 2 / zoom};
  return view;
}

Drawing DrawMapView(const ForecastData& d, const Situation& s,
                    const std::vector<ObjectRow>& rows, const MapViewport& view,
                    const std::optional<MapRaster>& raster, bool frame) {
  Drawing overlay = DrawMapOverlay(d, s, rows, view);
  Drawing drawing;
  drawing.Width = view.Width;
  drawing.Height = view.Height;
  drawing.Title = overlay.Title;
  Group map;
  map.Name = "map-image";
  map.Clip = Path::Rectangle(0, 0, view.Width, view.Height);
  Primitive beyond = FilledPath(Path::Rectangle(0, 0, view.Width, view.Height),
                                Rgb(mappalette::kBeyondMap));
  beyond.Crisp = true;
  map.Items.push_back(std::move(beyond));
  if (raster) {
    const MapCut& c = raster->Cut;
    map.Items.push_back(ImageAt(
        {(c.X - view.Origin.X) * view.Zoom, (c.Y - view.Origin.Y) * view.Zoom},
        c.Width * view.Zoom, c.Height * view.Zoom, raster->Href));
  }
  drawing.Groups.push_back(std::move(map));
  // On paper nothing stops at the view's edge as the window's view does.
  for (Group& g : overlay.Groups) {
    g.Clip = Path::Rectangle(0, 0, view.Width, view.Height);
    drawing.Groups.push_back(std::move(g));
  }
  if (frame) {
    Group edge;
    Primitive line =
        StrokedPath(Path::Rectangle(0.5, 0.5, view.Width - 1, view.Height - 1),
                    Line(zonepalette::kFrame));
    line.Crisp = true;
    edge.Items.push_back(std::move(line));
    drawing.Groups.push_back(std::move(edge));
  }
  return drawing;
}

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
