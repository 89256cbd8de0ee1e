#include "sdyav/world_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>
#include <string>

namespace sdyav {
namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// The world file is not used; the map opens a metre a pixel, north up.
[[noreturn]] void RefuseWorldFile(std::string_view name,
                                  std::string_view problem) {
  throw SituationError("Файл привязки «" + std::string(name) +
                       "» не использован: " + std::string(problem) +
                       "; задайте масштаб и север двумя щелчками.");
}

double ReadWorldNumber(std::istringstream& in, int index,
                       std::string_view name) {
  double value = 0;
  if (!(in >> value) || !std::isfinite(value)) {
    RefuseWorldFile(name, "в нём должно быть шесть чисел, а числа " +
                              std::to_string(index) + " нет");
  }
  return value;
}

}  // namespace

WorldFileMap ReadWorldFile(std::string_view text, double width, double height,
                           std::string_view name) {
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  // x' = A col + B row + C, y' = D col + E row + F, in the file's order.
  const double a = ReadWorldNumber(in, 1, name);
  const double d = ReadWorldNumber(in, 2, name);
  const double b = ReadWorldNumber(in, 3, name);
  const double e = ReadWorldNumber(in, 4, name);
  ReadWorldNumber(in, 5, name);
  ReadWorldNumber(in, 6, name);
  const double pixel = std::hypot(a, d);
  // Degrees of longitude and latitude give pixels far below a millimetre.
  if (pixel < 1e-3) {
    RefuseWorldFile(name, "он не в метрах (пиксель " + Number(pixel) +
                              ", похоже на градусы)");
  }
  const double det = a * e - b * d;
  if (!(det < 0)) {
    RefuseWorldFile(name, "он отражает карту зеркально или сводит её в линию");
  }
  WorldFileMap m;
  m.Scale = {{0, 0}, {width, 0}};
  m.Metres = width * pixel;
  // The pixel step that moves one unit north.
  const double col = -b / det;
  const double row = a / det;
  const double length = std::hypot(col, row);
  const PixelPoint centre{width / 2, height / 2};
  const double reach = std::min(width, height) / 4;
  m.North = {
      {centre.X - col / length * reach, centre.Y - row / length * reach},
      {centre.X + col / length * reach, centre.Y + row / length * reach}};
  return m;
}

}  // namespace sdyav
