// The marks and labels that the map overlay and the schematic situation
// both draw, in the same sizes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/zone_layout.h"

namespace sdyav::overlay {

inline constexpr double kObjectRadius = 5;
inline constexpr double kTextSize = 12;
// The wind arrow's and north arrow's length.
inline constexpr double kArrow = 36;
inline constexpr double kMargin = 16;

// An arrow from tail to tip with its head at the tip.
void Arrow(std::vector<Primitive>& items, Point tail, Point tip,
           std::uint32_t ink, const std::string& name);

// The box that Label's backing takes.
ZoneBox LabelBox(Point baseline, const std::string& text,
                 TextAnchor anchor = TextAnchor::Start);

// A text with a pale backing so that it reads on any map.
void Label(std::vector<Primitive>& items, Point baseline,
           const std::string& text, TextAnchor anchor = TextAnchor::Start,
           std::uint32_t ink = 0);

ZoneBox Union(const ZoneBox& a, const ZoneBox& b);

// Free of what is taken, and inside the area but for the backing.
bool FitsAmong(const ZoneBox& box, const ZoneBox& area,
               const std::vector<ZoneBox>& taken);

// Where a text goes.
struct LabelPlace {
  Point Baseline;
  TextAnchor Anchor = TextAnchor::Start;
};

// Round a point at r: to its right, its left, above, below, then the
// corners between.
std::array<LabelPlace, 8> PlacesRound(Point at, double r);

}  // namespace sdyav::overlay
