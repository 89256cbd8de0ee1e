// The advance widths of the picture's font, as generated from its files by
// scripts/font-metrics.py into font_metrics_table.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdyav::fontdata {

struct FontAdvance {
  std::uint32_t Code;     // a code point
  std::uint16_t Advance;  // font units
};

struct FontFace {
  int UnitsPerEm;
  int Ascent;   // font units above the baseline
  int Descent;  // below it, positive
  int LineGap;
  int MissingAdvance;           // of the glyph drawn for a missing character
  const FontAdvance* Advances;  // by code point, ascending
  std::size_t Count;
};

const FontFace& RegularFace();
const FontFace& BoldFace();

}  // namespace sdyav::fontdata
