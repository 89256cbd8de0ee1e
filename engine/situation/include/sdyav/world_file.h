// A map's world file read as the situation's scale and north.
#pragma once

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

}  // namespace sdyav
