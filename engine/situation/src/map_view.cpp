#include "sdyav/map_view.h"

#include <algorithm>
#include <cmath>

#include "sdyav/map_frame.h"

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
