// The advance widths of the picture's font, as generated from its files by
// scripts/font-metrics.py into font_metrics_table.cpp.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdyav::fontdata {

// Code points First to First + Count - 1, their advances from Offset on.
struct FontRun {
  char16_t First;  // the table holds the Basic Multilingual Plane alone
  std::uint16_t Count;
  std::uint16_t Offset;
};

struct FontFace {
  int UnitsPerEm;
  int Ascent;   // font units above the baseline
  int Descent;  // below it, positive
  int LineGap;
  int MissingAdvance;   // of the glyph drawn for a missing character
  const FontRun* Runs;  // ascending
  std::size_t RunCount;
  const std::uint16_t* Advances;  // font units, the runs' code points in order
};

const FontFace& RegularFace();
const FontFace& BoldFace();

}  // namespace sdyav::fontdata
