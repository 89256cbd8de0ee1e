// The look that every picture of the engine shares: the schematic zone
// picture, the situation added to it and the overlay on the officer's map.
// One table, so that an object, a label or the travel limit looks the same
// wherever it is drawn.
#pragma once

#include <cstdint>

namespace sdyav::picturestyle {

// Colours, 0xRRGGBB.
inline constexpr std::uint32_t kZone = 0xF4A261;  // the zone's fill
inline constexpr std::uint32_t kZoneOutline = 0x9C4A12;
inline constexpr std::uint32_t kSector = 0x333333;
inline constexpr std::uint32_t kAxis = 0x777777;
inline constexpr std::uint32_t kInset = 0x1D3557;
// An object by its verdict: in the zone, in the sector of possible
// contamination only, outside both.
inline constexpr std::uint32_t kInZone = 0xC1121F;
inline constexpr std::uint32_t kInSector = 0xF77F00;
inline constexpr std::uint32_t kOutside = 0x2A9D8F;
inline constexpr std::uint32_t kBackground = 0xFFFFFF;
inline constexpr std::uint32_t kInk = 0x000000;
inline constexpr std::uint32_t kFrame = 0x999999;
// The travel limit's mark and warning.
inline constexpr std::uint32_t kTravelLimit = 0x9B1D20;
// On a map the wind stands out from the map's own black print.
inline constexpr std::uint32_t kWindOnMap = 0x1D3557;
// The zone on a map, over which the map still reads.
inline constexpr double kZoneOpacityOnMap = 0.45;
// Where the view reaches beyond the map.
inline constexpr std::uint32_t kBeyondMap = 0xE0E0E0;

// Sizes in picture pixels.
inline constexpr double kTextSize = 12;
inline constexpr double kObjectRadius = 6;
// Half the side of the source's square.
inline constexpr double kSourceHalf = 4;
// From an object's edge to its label.
inline constexpr double kLabelGap = 3;
// A label's pale backing, so that it reads over lines and maps.
inline constexpr double kLabelBackingOpacity = 210.0 / 255.0;

}  // namespace sdyav::picturestyle
