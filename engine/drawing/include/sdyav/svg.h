// A drawing as SVG, written by the engine so that every front end saves the
// same bytes: one element per primitive, each clipped group inside a <g>
// with its clip path, numbers to two decimals with a point.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdyav/drawing.h"

namespace sdyav {

// One element: its tag, the index of its parent (-1 for the root <svg>), its
// attributes in order, and its text. Parents come before their children.
struct SvgNode {
  std::string Tag;
  int Parent = -1;
  std::vector<std::pair<std::string, std::string>> Attributes;
  std::string Text;
};

// The elements of the drawing; the clip paths' ids begin with idPrefix, so
// that two pictures in one document keep theirs apart.
std::vector<SvgNode> SvgNodes(const Drawing& drawing,
                              std::string_view idPrefix = "clip");

// The document: the XML declaration, the elements, a line end.
std::string WriteSvg(const Drawing& drawing,
                     std::string_view idPrefix = "clip");

// A number as the SVG has it: at most two decimals, no trailing zeros.
std::string SvgNumber(double value);

}  // namespace sdyav
