// The map's pixels on the ground: the scale and north of a situation's map
// around its source, or its georeference, and the source's coordinates
// where it has them.
#pragma once

#include <optional>

#include "sdyav/georeference.h"
#include "sdyav/map_geometry.h"
#include "sdyav/situation.h"

namespace sdyav {

// The image's pixels on the ground around the source: MapPoint's plane,
// the source at its origin. On a map with a georeference the plane is the
// source's LocalPlane, where distances and azimuths from the source are
// the geodesic's; on a plan with a scale and north it is the plan's own.
class MapFrame {
 public:
  // North up and one metre a pixel when there is no map.
  MapFrame() = default;
  MapFrame(const SituationMap& map, PixelPoint source);
  // The situation's own: its map's (none without a map), with the source's
  // coordinates as typed where the map has no georeference.
  explicit MapFrame(const Situation& situation);

  // At the source: the ground's metres along one pixel of the image's x,
  // and the image's direction of true north, unit length (y down: up is
  // (0, -1)).
  double MetresPerPixel() const { return metresPerPixel_; }
  PixelPoint NorthDirection() const { return north_; }
  MapPoint ToGround(PixelPoint p) const;
  PixelPoint ToImage(MapPoint p) const;

  // The map's georeference, when it has one.
  const std::optional<Georeference>& Geo() const { return geo_; }
  // The plane round the source, when the source has coordinates: from the
  // georeference, or as typed.
  const std::optional<LocalPlane>& Plane() const { return plane_; }
  std::optional<GeoPoint> SourceGeo() const;
  // A point of the plane on WGS 84, and back; none without coordinates.
  std::optional<GeoPoint> GroundToGeo(MapPoint p) const;
  std::optional<MapPoint> GeoToGround(GeoPoint p) const;
  // A pixel's coordinates, none without them.
  std::optional<GeoPoint> PixelToGeo(PixelPoint p) const;

 private:
  PixelPoint source_;
  double metresPerPixel_ = 1;
  PixelPoint north_{0, -1};
  std::optional<Georeference> geo_;
  std::optional<LocalPlane> plane_;
};

// Where an object stands on the ground. One given by coordinates where the
// frame has none stands at the source.
MapPoint ObjectPoint(const SituationObject& object, const MapFrame& frame);

}  // namespace sdyav
