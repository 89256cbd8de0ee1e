// Positions on a map's image.
#pragma once

namespace sdyav {

// A position in the image's own pixels, x right, y down, from the image's
// top left corner.
struct PixelPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const PixelPoint&) const = default;
};

struct PixelLine {
  PixelPoint From;
  PixelPoint To;
  bool operator==(const PixelLine&) const = default;
};

}  // namespace sdyav
