// Coordinates as the user reads and types them: latitude and longitude in
// degrees, and on Pulkovo 1942 the Gauss–Krüger grid of Russian maps (X
// northing, Y easting with its zone's number in front).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sdyav/georeference.h"

namespace sdyav {

// "55,75123° с. ш., 37,61777° в. д.": five decimals, about a metre.
std::string CoordinatesText(GeoPoint wgs84);

// A point of Pulkovo 1942's Gauss–Krüger grid: X north, Y east with the
// zone's number in its millions.
struct GridPoint {
  int Zone = 0;
  double X = 0;  // m
  double Y = 0;  // m
};
// In the zone the map's projection is of, else the one its longitude lies
// in.
GridPoint GaussKrugerOf(GeoPoint wgs84, int zone = 0);
// "СК-42, зона 7: X 6181699, Y 7413345".
std::string GridText(const GridPoint& grid);

// What the user types for a point, on WGS 84: decimal degrees
// ("55.75123, 37.61777", "55,75123 37,61777"), degrees and minutes or
// seconds ("55°45'04.4\" N 37°37'04.0\" E", "55 45 04.4 37 37 04.0"), with
// Latin or Russian hemispheres ("с. ш.", "в. д."), latitude first unless
// the hemispheres say otherwise; or Gauss–Krüger X and Y on Pulkovo 1942
// ("X 6181699 Y 7413345", "6181699 7413345"), taken to WGS 84. Nothing for
// any other text.
std::optional<GeoPoint> ReadTypedCoordinates(std::string_view text);

}  // namespace sdyav
