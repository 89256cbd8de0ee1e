// A map's world file read as the situation's scale and north.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sdyav/situation.h"

namespace sdyav {

// A world file (.pgw, .jgw, .tfw, .wld: six numbers, pixel size, rotation,
// origin) as a scale and a north line over an image of this size. Throws
// SituationError, its text for the user naming the file by name, when it is
// not one, or its units are not metres.
struct WorldFileMap {
  PixelLine Scale;
  double Metres = 0;
  PixelLine North;
};
WorldFileMap ReadWorldFile(std::string_view text, double width, double height,
                           std::string_view name);
// The message for a world file that is not used, and why.
std::string WorldFileRefusal(std::string_view name, std::string_view problem);

// The six numbers as they are, in the file's order: x' = A col + B row + C,
// y' = D col + E row + F, col and row counting pixels' centres. Throws
// SituationError as ReadWorldFile does when there are not six.
struct WorldFileAffine {
  double A = 0;
  double D = 0;
  double B = 0;
  double E = 0;
  double C = 0;
  double F = 0;
  // A pixel far below a millimetre at a place on the Earth: degrees.
  bool LooksLikeDegrees() const;
  // The same from the image's top left corner (PixelPoint's own), in
  // Georeference's order {A, B, C, D, E, F}.
  std::array<double, 6> CornerAffine() const;
};
WorldFileAffine ReadWorldFileAffine(std::string_view text,
                                    std::string_view name);

}  // namespace sdyav
