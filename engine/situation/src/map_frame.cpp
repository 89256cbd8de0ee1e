#include "sdyav/map_frame.h"

#include <cmath>

namespace sdyav {

MapFrame::MapFrame(const SituationMap& map, PixelPoint source)
    : source_(source) {
  const double pixels = std::hypot(map.Scale.To.X - map.Scale.From.X,
                                   map.Scale.To.Y - map.Scale.From.Y);
  metresPerPixel_ = pixels > 0 ? map.Metres / pixels : 1;
  if (map.North) {
    const double dx = map.North->To.X - map.North->From.X;
    const double dy = map.North->To.Y - map.North->From.Y;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
      north_ = {dx / length, dy / length};
    }
  }
}

MapPoint MapFrame::ToGround(PixelPoint p) const {
  const double dx = p.X - source_.X;
  const double dy = p.Y - source_.Y;
  // East is north turned a right angle clockwise on the image.
  const PixelPoint east{-north_.Y, north_.X};
  return {(dx * east.X + dy * east.Y) * metresPerPixel_,
          (dx * north_.X + dy * north_.Y) * metresPerPixel_};
}

PixelPoint MapFrame::ToImage(MapPoint p) const {
  const PixelPoint east{-north_.Y, north_.X};
  const double e = p.East / metresPerPixel_;
  const double n = p.North / metresPerPixel_;
  return {source_.X + e * east.X + n * north_.X,
          source_.Y + e * east.Y + n * north_.Y};
}

MapPoint ObjectPoint(const SituationObject& object, const MapFrame& frame) {
  if (object.At) {
    return frame.ToGround(*object.At);
  }
  return PointAt(object.Distance, object.Azimuth);
}

}  // namespace sdyav
