#include "sdyav/engine.h"

#include <cmath>
#include <limits>

namespace sdyav {
namespace {

// The doubles nearest to 10^-5, 1/3 and 34.2: the digits shown depend on
// these very bits. The builtin, not std::bit_cast: not every standard library
// we build with has the latter.
constexpr double kTenToMinusFive = 1e-5;
constexpr double kOneThird = 1.0 / 3.0;
constexpr double kDepthScale = 34.2;
static_assert(__builtin_bit_cast(std::uint64_t, kTenToMinusFive) ==
              0x3EE4F8B588E368F1ULL);
static_assert(__builtin_bit_cast(std::uint64_t, kOneThird) ==
              0x3FD5555555555555ULL);
static_assert(__builtin_bit_cast(std::uint64_t, kDepthScale) ==
              0x404119999999999AULL);

std::string_view FieldWords(NumberField field) {
  return field == NumberField::Distance ? "расстояние до объекта экономики"
                                        : "количество СДЯВ";
}

std::string FieldUnit(NumberField field) {
  return field == NumberField::Distance ? "м" : "кг";
}

std::string Capitalised(NumberField field) {
  return field == NumberField::Distance ? "Расстояние до объекта экономики"
                                        : "Количество СДЯВ";
}

}  // namespace

const ResultLineInfo& ResultLineText(ResultLine line) {
  static constexpr std::array<ResultLineInfo, kResultLineCount> kLines{{
      {"Глубина зоны заражения: ", " м"},
      {"Ширина зоны заражения: ", " м"},
      {"Площадь зоны поражения: ", " м2"},
      // The unit is the Latin "c", as the saved files have always had it.
      {"Время подхода зараженного воздуха к объекту экономики: ", " c"},
      {"Продолжительность поражающего действия СДЯВ: ", " час"},
  }};
  return kLines.at(static_cast<std::size_t>(line));
}

float ForecastResult::Value(ResultLine line) const {
  switch (line) {
    case ResultLine::Height:
      return depth;
    case ResultLine::Width:
      return width;
    case ResultLine::Square:
      return area;
    case ResultLine::timeA:
      return time;
    case ResultLine::timeB:
      return duration;
  }
  throw std::out_of_range("unknown result line");
}

std::string FilterDigits(std::string_view text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
    }
  }
  return digits;
}

std::int32_t ConvertNumberText(NumberField field, std::string_view text) {
  if (text.empty()) {
    throw ConversionError(
        field, "Не указано " + std::string(FieldWords(field)) + " (" +
                   FieldUnit(field) + "): введите целое число.");
  }
  // One pass: digits only, and no more than a 32-bit signed integer holds.
  std::int64_t value = 0;
  bool tooLarge = false;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      throw ConversionError(
          field, Capitalised(field) + " «" + std::string(text) +
                     "» — не целое число: допустимы только цифры 0–9.");
    }
    if (!tooLarge) {
      value = value * 10 + (c - '0');
      tooLarge = value > std::numeric_limits<std::int32_t>::max();
    }
  }
  if (tooLarge) {
    throw ConversionError(
        field, Capitalised(field) + " «" + std::string(text) +
                   "» слишком велико: наибольшее " +
                   std::to_string(std::numeric_limits<std::int32_t>::max()) +
                   ".");
  }
  return static_cast<std::int32_t>(value);
}

float ComputeSubstanceFactor(SubstanceConstants constants) {
  const auto product = static_cast<float>(static_cast<double>(constants.a) *
                                          static_cast<double>(constants.b));
  return static_cast<float>(static_cast<double>(product) * 60.0 *
                            kTenToMinusFive);
}

ForecastResult ComputeForecast(const ForecastState& s) {
  ForecastResult r;
  const double windSpeed = s.WindSpeed;
  const double x = static_cast<double>(s.Quantity) /
                   (windSpeed * static_cast<double>(s.SubstanceFactor));
  const double y = std::pow(x, 2.0);
  const double base = std::pow(y, kOneThird);
  const double scale = static_cast<double>(s.DepthFactor) *
                       static_cast<double>(s.StorageFactor) *
                       static_cast<double>(s.TerrainFactor) * kDepthScale;
  r.depth = static_cast<float>(base * scale);
  r.width = static_cast<float>(static_cast<double>(s.WidthRatio) *
                               static_cast<double>(r.depth));
  r.area = static_cast<float>(0.5 * static_cast<double>(r.depth) *
                              static_cast<double>(r.width));
  r.time =
      static_cast<float>(static_cast<double>(s.Distance) /
                         (windSpeed * static_cast<double>(s.TransferFactor)));
  r.duration = static_cast<float>(static_cast<double>(s.DurationBase) *
                                  static_cast<double>(s.WindDurationFactor));
  return r;
}

void ShowResult(ForecastHost& host, float value, ResultLine line) {
  const std::string formatted = FormatFixed2(value, host.DecimalSeparator());
  std::string caption = host.Caption(line);
  const std::size_t colon = caption.find(": ");
  std::size_t keep = 0;
  if (colon != std::string::npos) {
    keep = colon + 2;
  } else if (!caption.empty()) {
    // No ": " keeps only the first character, which may be several bytes.
    keep = 1;
    while (keep < caption.size() &&
           (static_cast<unsigned char>(caption[keep]) & 0xC0U) == 0x80U) {
      ++keep;
    }
  }
  caption.resize(keep);
  host.SetCaption(line, caption);
  host.SetCaption(line, host.Caption(line) + formatted +
                            std::string(ResultLineText(line).unit));
}

void ForecastEngine::LoadDurationBase() {
  state_.DurationBase = LookupDurationBase(Position(Choice::Substance),
                                           Position(Choice::Storage));
}

void ForecastEngine::LoadSubstanceFactor() {
  state_.SubstanceFactor = ComputeSubstanceFactor(
      LookupSubstanceConstants(Position(Choice::Substance)));
}

void ForecastEngine::LoadStabilityFactors() {
  const StabilityFactors f =
      LookupStabilityFactors(Position(Choice::Stability));
  state_.WidthRatio = f.widthRatio;
  state_.DepthFactor = f.depthFactor;
  state_.TransferFactor = f.transferFactor;
}

void ForecastEngine::LoadWindFactors() {
  const int wind = Position(Choice::Wind);
  state_.WindDurationFactor = LookupWindDurationFactor(wind);
  state_.WindSpeed = LookupWindSpeed(wind);
}

void ForecastEngine::LoadStorageFactor() {
  state_.StorageFactor = LookupStorageFactor(Position(Choice::Storage));
}

void ForecastEngine::LoadTerrainFactor() {
  state_.TerrainFactor = LookupTerrainFactor(Position(Choice::Terrain));
}

void ForecastEngine::Recalculate() {
  const std::int32_t quantity = ConvertNumberText(
      NumberField::Quantity, host_.NumberText(NumberField::Quantity));
  const std::int32_t distance = ConvertNumberText(
      NumberField::Distance, host_.NumberText(NumberField::Distance));
  state_.Quantity = quantity;
  state_.Distance = distance;
  const ForecastResult result = ComputeForecast(state_);
  for (std::size_t i = 0; i < kResultLineCount; ++i) {
    const auto line = static_cast<ResultLine>(i);
    ShowResult(host_, result.Value(line), line);
  }
}

void ForecastEngine::LoadAllFactors() {
  LoadDurationBase();
  LoadSubstanceFactor();
  LoadStabilityFactors();
  LoadWindFactors();
  LoadStorageFactor();
  LoadTerrainFactor();
}

void ForecastEngine::StartUp() {
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    host_.SetChoicePosition(static_cast<Choice>(i), 0);
  }
  LoadAllFactors();
  Recalculate();
}

}  // namespace sdyav
