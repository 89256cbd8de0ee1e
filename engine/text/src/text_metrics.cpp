#include "sdyav/text_metrics.h"

#include <algorithm>

#include "font_metrics_table.h"
#include "sdyav/utf8.h"

namespace sdyav {
namespace {

const fontdata::FontFace& Face(FontWeight weight) {
  return weight == FontWeight::Bold ? fontdata::BoldFace()
                                    : fontdata::RegularFace();
}

int Advance(const fontdata::FontFace& face, char32_t code) {
  // The last run that starts at the code or before it.
  const fontdata::FontRun* end = face.Runs + face.RunCount;
  const fontdata::FontRun* run = std::upper_bound(
      face.Runs, end, code, [](char32_t c, const fontdata::FontRun& r) {
        return c < static_cast<char32_t>(r.First);
      });
  if (run == face.Runs) {
    return face.MissingAdvance;
  }
  --run;
  const char32_t into = code - static_cast<char32_t>(run->First);
  return into < run->Count ? face.Advances[run->Offset + into]
                           : face.MissingAdvance;
}

}  // namespace

FontLineMetrics LineMetrics(double size, FontWeight weight) {
  const fontdata::FontFace& face = Face(weight);
  const double unit = size / face.UnitsPerEm;
  FontLineMetrics m;
  m.Ascent = face.Ascent * unit;
  m.Descent = face.Descent * unit;
  m.Height = m.Ascent + m.Descent;
  m.LineSpacing = (face.Ascent + face.Descent + face.LineGap) * unit;
  return m;
}

double TextWidth(std::string_view text, double size, FontWeight weight) {
  const fontdata::FontFace& face = Face(weight);
  long units = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> code = NextUtf8CodePoint(text, i);
    if (code) {
      units += Advance(face, *code);
    } else {
      units += face.MissingAdvance;
      ++i;
    }
  }
  return static_cast<double>(units) * size / face.UnitsPerEm;
}

std::vector<std::string> WrapText(std::string_view text, double size,
                                  FontWeight weight, double width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view paragraph = text.substr(start, end - start);
    std::string line;
    std::size_t word = 0;
    while (word <= paragraph.size()) {
      // A number keeps its unit ("2 ч", "500 м") on its line.
      std::size_t next = std::min(paragraph.find(' ', word), paragraph.size());
      while (next < paragraph.size() && next > word &&
             paragraph[next - 1] >= '0' && paragraph[next - 1] <= '9') {
        next = std::min(paragraph.find(' ', next + 1), paragraph.size());
      }
      const std::string_view piece = paragraph.substr(word, next - word);
      std::string tried =
          line.empty() ? std::string(piece) : line + ' ' + std::string(piece);
      if (!line.empty() && TextWidth(tried, size, weight) > width) {
        lines.push_back(std::move(line));
        line = std::string(piece);
      } else {
        line = std::move(tried);
      }
      word = next + 1;
    }
    lines.push_back(std::move(line));
    if (end >= text.size()) {
      break;
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace sdyav
