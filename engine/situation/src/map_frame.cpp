#include "sdyav/map_frame.h"

#include <cmath>

namespace sdyav {

MapFrame::MapFrame(const SituationMap& map, PixelPoint source)
    : source_(source) {
  if (map.Geo) {
    geo_ = map.Geo;
    plane_ = LocalPlane(sdyav::PixelToGeo(*map.Geo, source));
    // The local scale and north, a few pixels round the source.
    const MapPoint across = ToGround({source.X + 1, source.Y});
    metresPerPixel_ = DistanceOf(across);
    const double step = 10 * metresPerPixel_;
    const PixelPoint up = ToImage(PointAt(step, 0));
    const double dx = up.X - source.X;
    const double dy = up.Y - source.Y;
    const double length = std::hypot(dx, dy);
    if (length > 0 && std::isfinite(length) && metresPerPixel_ > 0) {
      north_ = {dx / length, dy / length};
    } else {
      metresPerPixel_ = 1;
    }
    return;
  }
  const double pixels = std::hypot(map.Scale.To.X - map.Scale.From.X,
                                   map.Scale.To.Y - map.Scale.From.Y);
  metresPerPixel_ = pixels > 0 && map.Metres > 0 ? map.Metres / pixels : 1;
  if (map.North) {
    const double dx = map.North->To.X - map.North->From.X;
    const double dy = map.North->To.Y - map.North->From.Y;
    const double length = std::hypot(dx, dy);
    if (length > 0) {
      north_ = {dx / length, dy / length};
    }
  }
}

MapFrame::MapFrame(const Situation& s)
    : MapFrame(s.Map ? MapFrame(*s.Map, s.Source) : MapFrame()) {
  if (!plane_ && s.SourceGeo) {
    plane_ = LocalPlane(*s.SourceGeo);
  }
}

MapPoint MapFrame::ToGround(PixelPoint p) const {
  if (geo_) {
    return plane_->ToPlane(sdyav::PixelToGeo(*geo_, p));
  }
  const double dx = p.X - source_.X;
  const double dy = p.Y - source_.Y;
  // East is north turned a right angle clockwise on the image.
  const PixelPoint east{-north_.Y, north_.X};
  return {(dx * east.X + dy * east.Y) * metresPerPixel_,
          (dx * north_.X + dy * north_.Y) * metresPerPixel_};
}

PixelPoint MapFrame::ToImage(MapPoint p) const {
  if (geo_) {
    return GeoToPixel(*geo_, plane_->ToGeo(p));
  }
  const PixelPoint east{-north_.Y, north_.X};
  const double e = p.East / metresPerPixel_;
  const double n = p.North / metresPerPixel_;
  return {source_.X + e * east.X + n * north_.X,
          source_.Y + e * east.Y + n * north_.Y};
}

std::optional<GeoPoint> MapFrame::SourceGeo() const {
  if (!plane_) {
    return std::nullopt;
  }
  return plane_->Centre();
}

std::optional<GeoPoint> MapFrame::GroundToGeo(MapPoint p) const {
  if (!plane_) {
    return std::nullopt;
  }
  return plane_->ToGeo(p);
}

std::optional<MapPoint> MapFrame::GeoToGround(GeoPoint p) const {
  if (!plane_) {
    return std::nullopt;
  }
  return plane_->ToPlane(p);
}

std::optional<GeoPoint> MapFrame::PixelToGeo(PixelPoint p) const {
  if (geo_) {
    return sdyav::PixelToGeo(*geo_, p);
  }
  return GroundToGeo(ToGround(p));
}

MapPoint ObjectPoint(const SituationObject& object, const MapFrame& frame) {
  if (object.At) {
    return frame.ToGround(*object.At);
  }
  if (object.Geo) {
    return frame.GeoToGround(*object.Geo).value_or(MapPoint{});
  }
  return PointAt(object.Distance, object.Azimuth);
}

}  // namespace sdyav
