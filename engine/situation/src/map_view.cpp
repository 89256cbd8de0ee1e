#include "sdyav/map_view.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "overlay_marks.h"
#include "sdyav/map_frame.h"
#include "sdyav/picture_style.h"
#include "sdyav/text_metrics.h"

namespace sdyav {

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

namespace {

// The caption's band: a line of the overlay's text and its backing.
double CaptionBand() {
  return LineMetrics(picturestyle::kTextSize, FontWeight::Regular).LineSpacing +
         6;
}

// A point of the map to be in view, with the view's pixels it takes to each
// side of it: its mark and its label.
struct Need {
  PixelPoint At;
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

// The view's span, along x (or y), that the needs take at a zoom: from the
// least of their left (top) edges to the greatest of their right (bottom).
std::pair<double, double> Span(const std::vector<Need>& needs, double zoom,
                               bool alongX) {
  double least = std::numeric_limits<double>::infinity();
  double most = -least;
  for (const Need& n : needs) {
    const double at = (alongX ? n.At.X : n.At.Y) * zoom;
    least = std::min(least, at - (alongX ? n.Left : n.Top));
    most = std::max(most, at + (alongX ? n.Right : n.Bottom));
  }
  return {least, most};
}

}  // namespace

MapViewport FitViewToZone(const ForecastData& d, const Situation& s,
                          const std::vector<ObjectRow>& rows, double mapWidth,
                          double mapHeight, double width, double height) {
  constexpr double kMostZoom = 4;
  constexpr double kEdge = 8;  // between what is drawn and the view's edge
  const MapFrame frame(s);
  const ZoneGeometry zone(d, s.WindFrom);
  const FontLineMetrics font =
      LineMetrics(picturestyle::kTextSize, FontWeight::Regular);
  std::vector<Need> needs;
  // A zone beyond the map's edges shows the map, not the grey past it.
  const double left = std::min(0.0, s.Source.X);
  const double top = std::min(0.0, s.Source.Y);
  const double right = std::max(mapWidth, s.Source.X);
  const double bottom = std::max(mapHeight, s.Source.Y);
  for (const MapPoint& g : zone.ZoneOutline()) {
    const PixelPoint p = frame.ToImage(g);
    needs.push_back(
        {{std::clamp(p.X, left, right), std::clamp(p.Y, top, bottom)}});
  }
  // The source, the wind's arrow upwind of it and the label above the
  // arrow's tail: the directions in the view are those on the map.
  {
    const PixelPoint a = frame.ToImage({0, 0});
    const PixelPoint b = frame.ToImage(PointAt(1000, zone.AxisAzimuth()));
    const double axis = std::atan2(b.Y - a.Y, b.X - a.X);
    const Point tail{-overlay::kWindTail * std::cos(axis),
                     -overlay::kWindTail * std::sin(axis)};
    const double w = TextWidth(WindLabelText(s.WindFrom, d.WindSpeed),
                               picturestyle::kTextSize, FontWeight::Regular) +
                     4;
    const double labelTop = tail.Y - 6 - font.Ascent - 1;
    Need source{s.Source};
    source.Left = std::max({6.0, -(tail.X - w / 2), -tail.X});
    source.Right = std::max({6.0, tail.X + w / 2, tail.X});
    source.Top = std::max({6.0, -labelTop, -tail.Y});
    source.Bottom = std::max({6.0, tail.Y, labelTop + font.Height + 2});
    needs.push_back(source);
  }
  // Every object the zone may reach: its mark, and its name to its right.
  for (const ObjectRow& row : rows) {
    if (row.Place.Distance > d.AcceptedDepth) {
      continue;
    }
    const double r = picturestyle::kObjectRadius;
    Need object{frame.ToImage(row.At)};
    object.Left = r + 2;
    object.Right =
        r + picturestyle::kLabelGap +
        TextWidth(row.Name, picturestyle::kTextSize, FontWeight::Regular) + 4;
    object.Top = std::max(r, font.Ascent + 1 - 4) + 2;
    object.Bottom = std::max(r, font.Descent + 1 + 4) + 2;
    needs.push_back(object);
  }
  const double band = CaptionBand();
  const double roomX = width - 2 * kEdge;
  const double roomY = height - band - 2 * kEdge;
  const auto fits = [&](double zoom) {
    const auto [x0, x1] = Span(needs, zoom, true);
    const auto [y0, y1] = Span(needs, zoom, false);
    return x1 - x0 <= roomX && y1 - y0 <= roomY;
  };
  double zoom = kMostZoom;
  if (!fits(zoom)) {
    // What the needs take grows with the zoom from what their pixels take
    // at none: the greatest zoom that fits, halved towards it.
    double lo = 0;
    double hi = kMostZoom;
    for (int i = 0; i < 60; ++i) {
      const double mid = (lo + hi) / 2;
      (fits(mid) ? lo : hi) = mid;
    }
    zoom = lo;
  }
  if (!(zoom > 0)) {
    // A view too small for the labels: the points alone, edge to edge.
    for (Need& n : needs) {
      n.Left = n.Top = n.Right = n.Bottom = 0;
    }
    const auto [x0, x1] = Span(needs, 1, true);
    const auto [y0, y1] = Span(needs, 1, false);
    zoom = kMostZoom;
    if (x1 > x0) {
      zoom = std::min(zoom, std::max(width, 1.0) / (x1 - x0));
    }
    if (y1 > y0) {
      zoom = std::min(zoom, std::max(height, 1.0) / (y1 - y0));
    }
  }
  // What the needs take, centred in the room below the band.
  const auto [x0, x1] = Span(needs, zoom, true);
  const auto [y0, y1] = Span(needs, zoom, false);
  MapViewport view;
  view.Zoom = zoom;
  view.Width = width;
  view.Height = height;
  view.Origin = {((x0 + x1) / 2 - width / 2) / zoom,
                 ((y0 + y1) / 2 - (band + height) / 2) / zoom};
  return view;
}

std::vector<std::string> ObjectsOutsideView(const Situation& s,
                                            const std::vector<ObjectRow>& rows,
                                            const MapViewport& view) {
  const MapFrame frame(s);
  std::vector<std::string> names;
  for (const ObjectRow& row : rows) {
    const PixelPoint p = frame.ToImage(row.At);
    const double x = (p.X - view.Origin.X) * view.Zoom;
    const double y = (p.Y - view.Origin.Y) * view.Zoom;
    if (!(x >= 0 && x <= view.Width && y >= 0 && y <= view.Height)) {
      names.push_back(row.Name);
    }
  }
  return names;
}

std::string OutsideCaption(const std::vector<std::string>& names) {
  if (names.empty()) {
    return {};
  }
  std::string text = "За рамкой рисунка: ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    text += i == 0 ? "" : ", ";
    text += names[i];
  }
  return text;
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
                                Rgb(picturestyle::kBeyondMap));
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
    // The objects outside, named in the band at the top that the fitted
    // view keeps clear, left of the north arrow; cut short with "…" where
    // the line is too long.
    std::string caption = OutsideCaption(ObjectsOutsideView(s, rows, view));
    if (!caption.empty()) {
      const double room =
          view.Width - 12 - 2 * overlay::kMargin - overlay::kArrow;
      std::vector<std::string> lines =
          WrapText(caption, picturestyle::kTextSize, FontWeight::Regular, room);
      if (lines.size() > 1) {
        caption = lines.front();
        while (!caption.empty() &&
               TextWidth(caption + "…", picturestyle::kTextSize,
                         FontWeight::Regular) > room) {
          caption.pop_back();
          // Whole characters only: UTF-8 continuation bytes go with them.
          while (!caption.empty() &&
                 (static_cast<unsigned char>(caption.back()) & 0xC0U) ==
                     0x80U) {
            caption.pop_back();
          }
        }
        caption += "…";
      }
      const FontLineMetrics font =
          LineMetrics(picturestyle::kTextSize, FontWeight::Regular);
      edge.Name = "caption";
      edge.Items.push_back(FilledPath(
          Path::Rectangle(
              0, 0,
              TextWidth(caption, picturestyle::kTextSize, FontWeight::Regular) +
                  12,
              CaptionBand()),
          Rgb(0xFFFFFF)));
      edge.Items.push_back(TextAt({6, 3 + font.Ascent}, caption,
                                  picturestyle::kTextSize, FontWeight::Regular,
                                  TextAnchor::Start, Rgb(0)));
    }
    Primitive line =
        StrokedPath(Path::Rectangle(0.5, 0.5, view.Width - 1, view.Height - 1),
                    Line(picturestyle::kFrame));
    line.Crisp = true;
    edge.Items.push_back(std::move(line));
    drawing.Groups.push_back(std::move(edge));
  }
  return drawing;
}

}  // namespace sdyav
