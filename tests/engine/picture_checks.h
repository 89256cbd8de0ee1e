// What the tests of the pictures share: a forecast from the window's
// choices, a situation on a map, and the checks that every text of a
// picture can be read.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/forecast_data.h"
#include "sdyav/situation.h"

namespace sdyav::testing {

// The forecast the window shows for these choices and fields, with a
// decimal comma.
ForecastData Describe(std::array<int, kChoiceCount> positions,
                      const char* quantity, const char* distance);

// 10 m a pixel, the source at (200, 150).
Situation OnMap(int windFrom);

// Every primitive of the drawing by that name.
std::vector<const Primitive*> Named(const Drawing& d, const std::string& name);

struct Box {
  double Left, Top, Right, Bottom;
};

Box Bounds(const Path& path);

// Every text of the picture can be read: no line runs through it, unless
// painted before it and hidden by a backdrop painted between. The texts
// that a line runs through, unhidden; the lines of the group named ground
// lie under every text, as the map does.
std::vector<std::string> CrossedTexts(const Drawing& drawing,
                                      const std::string& ground = "");

// Every text of the picture, as the renderer places it, with its line box.
struct PlacedText {
  std::string Text;
  Box Line;
};
std::vector<PlacedText> SeenTexts(const Drawing& drawing);

}  // namespace sdyav::testing
