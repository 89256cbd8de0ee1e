// How wide a text is in the picture's font, Liberation Sans (metric-
// compatible with Arial, named after it wherever a font is chosen): the
// advance widths of its font files, taken at build time. Every front end
// places and wraps labels by these numbers, so they fall alike everywhere.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sdyav {

enum class FontWeight { Regular, Bold };

// The font families a drawing names, in order.
inline constexpr std::string_view kPictureFontFamilies[] = {"Liberation Sans",
                                                            "Arial"};

struct FontLineMetrics {
  double Ascent = 0;   // above the baseline
  double Descent = 0;  // below it
  double Height = 0;   // Ascent + Descent
  double LineSpacing = 0;
};

FontLineMetrics LineMetrics(double size, FontWeight weight);

// The advance of a line of UTF-8 text at size pixels, without kerning; a
// character the font lacks counts as the glyph it draws instead, a byte
// that is not UTF-8 as one such glyph.
double TextWidth(std::string_view text, double size, FontWeight weight);

// The lines of text: broken at '\n', and at spaces where a line would be
// wider than width. A word wider than width stands alone on its line.
std::vector<std::string> WrapText(std::string_view text, double size,
                                  FontWeight weight, double width);

}  // namespace sdyav
