// The map's pixels on the ground: the scale and north of a situation's map
// around its source.
#pragma once

#include "sdyav/map_geometry.h"
#include "sdyav/situation.h"

namespace sdyav {

// The image's pixels on the ground around the source.
class MapFrame {
 public:
  // North up and one metre a pixel when there is no map.
  MapFrame() = default;
  MapFrame(const SituationMap& map, PixelPoint source);

  double MetresPerPixel() const { return metresPerPixel_; }
  // Image pixels towards north, unit length (y down: up is (0, -1)).
  PixelPoint NorthDirection() const { return north_; }
  MapPoint ToGround(PixelPoint p) const;
  PixelPoint ToImage(MapPoint p) const;

 private:
  PixelPoint source_;
  double metresPerPixel_ = 1;
  PixelPoint north_{0, -1};
};

// Where an object stands on the ground.
MapPoint ObjectPoint(const SituationObject& object, const MapFrame& frame);

}  // namespace sdyav
