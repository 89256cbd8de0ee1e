// The arrows that the map overlay and the schematic situation both draw, in
// the same sizes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdyav/drawing.h"

namespace sdyav::overlay {

// The wind arrow's and north arrow's length.
inline constexpr double kArrow = 36;
inline constexpr double kMargin = 16;

// The wind arrow's tail lies this far upwind of the source, its tip the
// last of it.
inline constexpr double kWindTail = kArrow + 10;
inline constexpr double kWindTip = 10;

// An arrow from tail to tip with its head at the tip.
void Arrow(std::vector<Primitive>& items, Point tail, Point tip,
           std::uint32_t ink, const std::string& name);

}  // namespace sdyav::overlay
