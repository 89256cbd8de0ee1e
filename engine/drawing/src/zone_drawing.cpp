#include "sdyav/zone_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace sdyav {
namespace {

namespace pal = picturestyle;

StrokeStyle OutlineLine() { return Line(pal::kZoneOutline); }
StrokeStyle SectorLine() { return Line(pal::kSector, 1, {4, 2}); }
StrokeStyle AxisLine() { return Line(pal::kAxis, 1, {1, 2}); }

Primitive Crisp(Primitive p) {
  p.Crisp = true;
  return p;
}

Point Shift(Point p, double dx, double dy) { return {p.X + dx, p.Y + dy}; }

// Draws into a list of primitives with the picture's font.
class Painter {
 public:
  explicit Painter(std::vector<Primitive>& items)
      : items_(&items),
        font_(LineMetrics(pal::kTextSize, FontWeight::Regular)) {}

  void Into(std::vector<Primitive>& items) { items_ = &items; }
  void Add(Primitive p) { items_->push_back(std::move(p)); }
  const FontLineMetrics& Font() const { return font_; }

  // A line of text by its top left corner, as the layout places texts.
  void TextFromTop(Point topLeft, std::string text,
                   std::uint32_t ink = pal::kInk,
                   FontWeight weight = FontWeight::Regular) {
    Add(TextAt({topLeft.X, topLeft.Y + font_.Ascent}, std::move(text),
               pal::kTextSize, weight, TextAnchor::Start, Rgb(ink)));
  }

  // The same over the picture's lines (the sector's edge runs through the
  // source and the inset): on a backdrop that keeps it legible.
  void TextOnBackdrop(Point topLeft, std::string text) {
    const double width = TextWidth(text, pal::kTextSize, FontWeight::Regular);
    Backdrop({topLeft.X, topLeft.Y, width, font_.LineSpacing});
    TextFromTop(topLeft, std::move(text));
  }

  void Backdrop(const ZoneBox& box) {
    Add(Crisp(FilledPath(
        Path::Rectangle(box.Left - 2, box.Top, box.Width + 4, box.Height),
        Rgb(pal::kBackground, pal::kLabelBackingOpacity))));
  }

  void Source(Point at) {
    Add(Crisp(FilledPath(
        Path::Rectangle(at.X - pal::kSourceHalf, at.Y - pal::kSourceHalf,
                        2 * pal::kSourceHalf, 2 * pal::kSourceHalf),
        Rgb(pal::kInk))));
  }

  void Object(Point at, bool inZone, std::string name = {}) {
    Add(Named(
        Circle(at, pal::kObjectRadius,
               Rgb(inZone ? pal::kInZone : pal::kOutside), Line(pal::kInk)),
        std::move(name)));
  }

  // A label beside a point, kept inside its bounds; broken into lines only
  // where it does not fit.
  void Label(const ZoneLabel& label) {
    ZoneLabelLines laid = LayOutZoneLabel(label);
    Backdrop(laid.Box);
    double top = laid.Box.Top;
    for (std::string& line : laid.Lines) {
      TextFromTop({laid.Box.Left, top}, std::move(line));
      top += font_.LineSpacing;
    }
  }

  void ScaleBar(const ZoneScaleBar& bar) {
    if (!(bar.Pixels > 0)) {
      return;
    }
    const Point l = bar.Left;
    const double px = bar.Pixels;
    Path path;
    path.MoveTo(l).LineTo(Shift(l, px, 0));
    path.MoveTo(Shift(l, 0, -4)).LineTo(Shift(l, 0, 4));
    path.MoveTo(Shift(l, px, -4)).LineTo(Shift(l, px, 4));
    path.MoveTo(Shift(l, px / 2, -2)).LineTo(Shift(l, px / 2, 2));
    Add(Crisp(StrokedPath(std::move(path), Line(pal::kInk))));
    TextOnBackdrop({l.X, l.Y + 4}, bar.Text);
  }

  // The zone and the sector from a source at scale pixels a metre; beyond
  // reach pixels nothing is seen, and the shapes stop there, which keeps the
  // coordinates of a magnified view within what rasterizers take.
  void Shapes(const ForecastData& d, Point source, double scale, double reach) {
    Group shapes = ZoneShapes(d, reach / scale);
    shapes.Place = {scale, 0, source.X, source.Y};
    for (Primitive& p : Placed(shapes).Items) {
      Add(std::move(p));
    }
  }

 private:
  std::vector<Primitive>* items_;
  FontLineMetrics font_;
};

}  // namespace

Group ZoneShapes(const ForecastData& d, double reach) {
  Group g;
  g.Name = "zone";
  // The accepted depth: the zone and the sector end where the air can go.
  const double r = d.AcceptedDepth;
  const auto calculated = static_cast<double>(d.Result.Depth);
  if (!(r > 0) || !(calculated > 0)) {
    return g;
  }
  const double half =
      std::min(d.SectorAngle / 2.0, 90.0) * std::numbers::pi / 180;
  // The triangle's sides, of the width at the calculated depth and never
  // wider than the sector; cut by the arc of radius r (no farther than that
  // depth), the triangle is the sector of those sides, since its far side
  // touches the arc only on the axis.
  const double side = std::min(
      std::atan(static_cast<double>(d.Result.Width) / 2 / calculated), half);
  const auto ray = [](double length, double angle) {
    return Point{length * std::cos(angle), length * std::sin(angle)};
  };
  if (r * std::cos(side) <= reach) {
    Path zone;
    zone.MoveTo({0, 0}).ArcTo({0, 0}, r, -side, 2 * side).Close();
    Primitive p = FilledPath(std::move(zone), Rgb(pal::kZone));
    p.Stroke = OutlineLine();
    g.Items.push_back(Named(std::move(p), "zone-shape"));
  } else {
    // Seen only up to reach: the sides to there, filled, the cut unstroked.
    const double y = reach * std::tan(side);
    g.Items.push_back(
        Named(FilledPath(Path::Polygon({{0, 0}, {reach, -y}, {reach, y}}),
                         Rgb(pal::kZone)),
              "zone-shape"));
    Path sides;
    sides.MoveTo({reach, -y}).LineTo({0, 0}).LineTo({reach, y});
    g.Items.push_back(StrokedPath(std::move(sides), OutlineLine()));
  }
  Path sector;
  if (r <= reach) {
    sector.MoveTo({0, 0}).ArcTo({0, 0}, r, -half, 2 * half).Close();
  } else {
    sector.MoveTo(ray(reach, -half)).LineTo({0, 0}).LineTo(ray(reach, half));
  }
  g.Items.push_back(
      Named(StrokedPath(std::move(sector), SectorLine()), "zone-sector"));
  return g;
}

ZonePicture DrawZone(const ForecastData& d, const ZonePictureOptions& o) {
  ZonePicture out;
  Drawing& drawing = out.Picture;
  drawing.Width = o.Width;
  drawing.Height = o.Height;
  drawing.Title = "Схема зоны заражения";
  const ZoneBox area{0, 0, o.Width, o.Height};
  const bool full = o.Legend == ZoneLegend::Full;
  const FontLineMetrics font = LineMetrics(pal::kTextSize, FontWeight::Regular);
  out.Diagram = ZoneDiagramBox(area, font.LineSpacing, full);
  const ZoneBox& diagram = out.Diagram;
  out.Plan = PlanZone(d, diagram, font.Height, d.Separator);
  const ZonePlan& l = out.Plan;
  const Point source = l.Source;

  // The painter below writes into the last group: no reallocation.
  drawing.Groups.reserve(6);
  drawing.Groups.resize(1);
  Group& back = drawing.Groups.back();
  Painter p(back.Items);
  p.Add(FilledPath(Path::Rectangle(0, 0, o.Width, o.Height),
                   Rgb(pal::kBackground)));

  // The diagram, clipped to its place above the legend.
  {
    Group main;
    main.Name = "zone-diagram";
    main.Clip = Path::Rectangle(diagram.Left, diagram.Top, diagram.Width,
                                diagram.Height);
    p.Into(main.Items);
    p.Add(Crisp(StrokedPath(Segment(source, {diagram.Right() - 4, source.Y}),
                            AxisLine())));
    p.Shapes(d, source, l.Scale, 1e5);
    if (l.HasTravelMark) {
      // The zone ends where the air goes in the horizon: the sector's arc
      // is that way's end.
      Path arc;
      arc.ArcTo(source, l.DepthPixels, -l.HalfAngle, 2 * l.HalfAngle);
      p.Add(
          Named(StrokedPath(std::move(arc), Line(pal::kTravelLimit, 2, {6, 3})),
                "zone-travel"));
    }
    drawing.Groups.push_back(std::move(main));
  }
  drawing.Groups.emplace_back();
  p.Into(drawing.Groups.back().Items);

  if (l.HasSectorText) {
    p.Add(TextAt(l.SectorAt, l.SectorText, pal::kTextSize, FontWeight::Regular,
                 TextAnchor::Start, Rgb(pal::kSector)));
  }
  p.Source(source);
  p.TextOnBackdrop(l.SourceAt, l.SourceText);

  if (l.AxisBreak) {
    // Two slanted strokes across the axis: the distance is not to scale.
    const double x = l.BreakX;
    const double y = source.Y;
    p.Add(Crisp(FilledPath(Path::Rectangle(x - 5, y - 8, 10, 16),
                           Rgb(pal::kBackground))));
    Path strokes;
    strokes.MoveTo({x - 6, y + 8}).LineTo({x - 1, y - 8});
    strokes.MoveTo({x + 1, y + 8}).LineTo({x + 6, y - 8});
    p.Add(StrokedPath(std::move(strokes), Line(pal::kInk)));
    p.Label(l.BreakLabel);
  }

  if (l.Inset) {
    const ZoneBox& inset = l.InsetBox;
    const Point insetSource = l.InsetSource;
    // Where the inset looks, on the main drawing, and the inset itself.
    p.Add(Crisp(StrokedPath(Path::Rectangle(source.X - 9, source.Y - 9, 18, 18),
                            Line(pal::kInset))));
    p.Add(StrokedPath(Segment(Shift(source, 9, 9), {inset.Left, inset.Top}),
                      Line(pal::kInset)));
    p.Add(Crisp(FilledPath(
        Path::Rectangle(inset.Left, inset.Top, inset.Width, inset.Height),
        Rgb(pal::kBackground))));
    Group view;
    view.Name = "zone-inset";
    view.Clip =
        Path::Rectangle(inset.Left, inset.Top, inset.Width, inset.Height);
    p.Into(view.Items);
    p.Add(Crisp(StrokedPath(
        Segment(insetSource, {inset.Right(), insetSource.Y}), AxisLine())));
    p.Shapes(d, insetSource, l.InsetScale, inset.Width * 2);
    p.Source(insetSource);
    drawing.Groups.push_back(std::move(view));
    drawing.Groups.emplace_back();
    p.Into(drawing.Groups.back().Items);
    p.Add(Crisp(StrokedPath(
        Path::Rectangle(inset.Left, inset.Top, inset.Width, inset.Height),
        Line(pal::kInset))));
    p.TextOnBackdrop(l.InsetTitleAt, l.InsetTitle);
    p.ScaleBar(l.InsetBar);
  }

  if (l.HasTravelLabel) {
    p.Label(l.TravelLabel);
  }

  p.Object(l.Object, d.InZone, "zone-object");
  p.Label(l.ObjectLabel);
  p.ScaleBar(l.MainBar);

  // The wind, top left, and its arrow after the text.
  {
    p.TextFromTop(l.WindAt, l.WindText);
    const double x0 =
        l.WindAt.X +
        TextWidth(l.WindText, pal::kTextSize, FontWeight::Regular) + 8;
    const double y = l.WindAt.Y + font.Ascent / 2 + 1;
    p.Add(StrokedPath(Segment({x0, y}, {x0 + 40, y}), Line(pal::kInk, 2)));
    p.Add(FilledPath(
        Path::Polygon({{x0 + 46, y}, {x0 + 36, y - 5}, {x0 + 36, y + 5}}),
        Rgb(pal::kInk)));
  }

  // The legend.
  const double line = font.LineSpacing;
  double y = diagram.Bottom() + line * 0.4;
  const double x = 8;
  const auto swatch = [&](double at, std::string text, auto&& draw) {
    draw(ZoneBox{at, y + 1, 22, line - 3});
    const double next =
        at + 28 + TextWidth(text, pal::kTextSize, FontWeight::Regular) + 18;
    p.TextFromTop({at + 28, y}, std::move(text));
    return next;
  };
  const auto centre = [](const ZoneBox& r) {
    return Point{r.Left + r.Width / 2, r.Top + r.Height / 2};
  };
  double at = swatch(x, "зона заражения", [&](const ZoneBox& r) {
    Primitive s = FilledPath(Path::Rectangle(r.Left, r.Top, r.Width, r.Height),
                             Rgb(pal::kZone));
    s.Stroke = OutlineLine();
    p.Add(Crisp(std::move(s)));
  });
  at = swatch(
      at, "зона возможного заражения, " + std::to_string(d.SectorAngle) + "°",
      [&](const ZoneBox& r) {
        p.Add(Crisp(StrokedPath(
            Path::Rectangle(r.Left, r.Top, r.Width, r.Height), SectorLine())));
      });
  swatch(at, "источник", [&](const ZoneBox& r) { p.Source(centre(r)); });
  y += line;
  at = swatch(x, "объект в зоне",
              [&](const ZoneBox& r) { p.Object(centre(r), true); });
  swatch(at, "объект вне зоны",
         [&](const ZoneBox& r) { p.Object(centre(r), false); });
  y += line;
  if (full) {
    y += line * 0.4;
    for (const std::string& text : d.Lines) {
      p.TextFromTop({x, y}, text);
      y += line;
    }
    p.TextFromTop({x, y},
                  "Скорость переноса заражённого воздуха: " + d.AirSpeedText);
    y += line * 1.2;
    for (std::string& text :
         WrapText(d.Verdict, pal::kTextSize, FontWeight::Bold, o.Width - 16)) {
      p.TextFromTop({x, y}, std::move(text), pal::kInk, FontWeight::Bold);
      y += LineMetrics(pal::kTextSize, FontWeight::Bold).LineSpacing;
    }
    if (d.BeyondTravel) {
      for (std::string& text : WrapText(d.TravelWarning, pal::kTextSize,
                                        FontWeight::Regular, o.Width - 16)) {
        p.TextFromTop({x, y}, std::move(text), pal::kTravelLimit);
        y += line;
      }
    }
  }
  if (o.Frame) {
    p.Add(
        Crisp(StrokedPath(Path::Rectangle(0.5, 0.5, o.Width - 1, o.Height - 1),
                          Line(pal::kFrame))));
  }
  return out;
}

Drawing DrawZoneMessage(double width, double height, std::string_view message) {
  Drawing drawing;
  drawing.Width = width;
  drawing.Height = height;
  drawing.Title = "Схема зоны заражения";
  drawing.Groups.resize(1);
  std::vector<Primitive>& items = drawing.Groups.back().Items;
  items.push_back(
      FilledPath(Path::Rectangle(0, 0, width, height), Rgb(pal::kBackground)));
  const FontLineMetrics font = LineMetrics(pal::kTextSize, FontWeight::Regular);
  const std::vector<std::string> lines =
      WrapText(message, pal::kTextSize, FontWeight::Regular, width - 40);
  double baseline =
      (height - static_cast<double>(lines.size()) * font.LineSpacing) / 2 +
      font.Ascent;
  for (const std::string& text : lines) {
    items.push_back(TextAt({width / 2, baseline}, text, pal::kTextSize,
                           FontWeight::Regular, TextAnchor::Middle));
    baseline += font.LineSpacing;
  }
  return drawing;
}

}  // namespace sdyav
