#include "sdyav/world_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "sdyav/format.h"
#include "sdyav/message_text.h"
#include "sdyav/situation_edit.h"

namespace sdyav {
namespace {

// Degrees of longitude and latitude give pixels far below a millimetre.
constexpr double kDegreePixel = 1e-3;

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

[[noreturn]] void RefuseWorldFile(std::string_view name,
                                  std::string_view problem) {
  throw SituationError(WorldFileRefusal(name, problem));
}

// The next number from at, blanks before it skipped.
double ReadWorldNumber(std::string_view text, std::size_t& at, int index,
                       std::string_view name) {
  const std::optional<double> value = ReadNumberAt(text, at);
  if (!value || !std::isfinite(*value)) {
    RefuseWorldFile(name, "в нём должно быть шесть чисел, а числа " +
                              std::to_string(index) + " нет");
  }
  return *value;
}

}  // namespace

// The map opens a metre a pixel, north up.
std::string WorldFileRefusal(std::string_view name, std::string_view problem) {
  return "Файл привязки «" + QuotedValue(name) +
         "» не использован: " + std::string(problem) +
         "; задайте масштаб и север двумя щелчками.";
}

WorldFileAffine ReadWorldFileAffine(std::string_view text,
                                    std::string_view name) {
  std::size_t at = 0;
  WorldFileAffine w;
  w.A = ReadWorldNumber(text, at, 1, name);
  w.D = ReadWorldNumber(text, at, 2, name);
  w.B = ReadWorldNumber(text, at, 3, name);
  w.E = ReadWorldNumber(text, at, 4, name);
  w.C = ReadWorldNumber(text, at, 5, name);
  w.F = ReadWorldNumber(text, at, 6, name);
  return w;
}

bool WorldFileAffine::LooksLikeDegrees() const {
  return std::hypot(A, D) < kDegreePixel && std::fabs(C) <= 360 &&
         std::fabs(F) <= 90;
}

std::array<double, 6> WorldFileAffine::CornerAffine() const {
  return {A, B, C - (A + B) / 2, D, E, F - (D + E) / 2};
}

WorldFileMap ReadWorldFile(std::string_view text, double width, double height,
                           std::string_view name) {
  // x' = A col + B row + C, y' = D col + E row + F, in the file's order.
  const WorldFileAffine w = ReadWorldFileAffine(text, name);
  const double a = w.A;
  const double d = w.D;
  const double b = w.B;
  const double e = w.E;
  const double pixel = std::hypot(a, d);
  const double det = a * e - b * d;
  if (pixel == 0 || std::hypot(b, e) == 0) {
    RefuseWorldFile(name, "он вырожден: размер пикселя в нём нулевой");
  }
  if (pixel < kDegreePixel) {
    RefuseWorldFile(name, "он не в метрах (пиксель " + Number(pixel) +
                              ", похоже на градусы)");
  }
  if (!(det < 0)) {
    RefuseWorldFile(name, "он отражает карту зеркально или сводит её в линию");
  }
  WorldFileMap m;
  m.Scale = {{0, 0}, {width, 0}};
  m.Metres = width * pixel;
  // What follows from the six numbers must be a map's too: a finite width
  // on the ground that a scale line may give, and a direction to north.
  if (!(m.Metres >= kScaleMinMetres && m.Metres <= kScaleMaxMetres)) {
    RefuseWorldFile(name, "карта в нём шириной " + Number(m.Metres) +
                              " м, а масштаб бывает от " +
                              Number(kScaleMinMetres) + " до " +
                              Number(kScaleMaxMetres) + " м");
  }
  // The pixel step that moves one unit north, from the inverse of the
  // rotation: scaled first, so that no product of the numbers overflows.
  const double unit =
      std::max({std::fabs(a), std::fabs(b), std::fabs(d), std::fabs(e)});
  const double as = a / unit;
  const double bs = b / unit;
  const double ds = d / unit;
  const double es = e / unit;
  const double dets = as * es - bs * ds;
  const double col = -bs / dets;
  const double row = as / dets;
  const double length = std::hypot(col, row);
  if (!(dets < 0) || !std::isfinite(length) || length == 0) {
    RefuseWorldFile(name, "он отражает карту зеркально или сводит её в линию");
  }
  const PixelPoint centre{width / 2, height / 2};
  const double reach = std::min(width, height) / 4;
  m.North = {
      {centre.X - col / length * reach, centre.Y - row / length * reach},
      {centre.X + col / length * reach, centre.Y + row / length * reach}};
  return m;
}

}  // namespace sdyav
