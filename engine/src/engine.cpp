#include "sdyav/engine.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "sdyav/format.h"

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

}  // namespace

float ComputeSubstanceFactor(SubstanceConstants constants) {
  const auto product = static_cast<float>(static_cast<double>(constants.A) *
                                          static_cast<double>(constants.B));
  return static_cast<float>(static_cast<double>(product) * 60.0 *
                            kTenToMinusFive);
}

ZoneResult ComputeZone(const ForecastState& s) {
  ZoneResult r;
  const double x = static_cast<double>(s.Quantity) /
                   (static_cast<double>(s.WindSpeed) *
                    static_cast<double>(s.SubstanceFactor));
  const double y = std::pow(x, 2.0);
  const double base = std::pow(y, kOneThird);
  const double scale = static_cast<double>(s.DepthFactor) *
                       static_cast<double>(s.StorageFactor) *
                       static_cast<double>(s.TerrainFactor) * kDepthScale;
  r.Depth = static_cast<float>(base * scale);
  r.Width = static_cast<float>(static_cast<double>(s.WidthRatio) *
                               static_cast<double>(r.Depth));
  r.Area = static_cast<float>(0.5 * static_cast<double>(r.Depth) *
                              static_cast<double>(r.Width));
  return r;
}

TimeResult ComputeTimes(const ForecastState& s) {
  TimeResult r;
  r.Time = static_cast<float>(static_cast<double>(s.Distance) /
                              (static_cast<double>(s.WindSpeed) *
                               static_cast<double>(s.TransferFactor)));
  r.Duration = static_cast<float>(static_cast<double>(s.DurationBase) *
                                  static_cast<double>(s.WindDurationFactor));
  return r;
}

float ForecastResult::Value(ResultLine line) const {
  switch (line) {
    case ResultLine::Height:
      return Depth;
    case ResultLine::Width:
      return Width;
    case ResultLine::Square:
      return Area;
    case ResultLine::timeA:
      return Time;
    case ResultLine::timeB:
      return Duration;
  }
  throw std::out_of_range("unknown result line");
}

ForecastResult ComputeForecast(const ForecastState& s) {
  const ZoneResult zone = ComputeZone(s);
  const TimeResult times = ComputeTimes(s);
  return {zone.Depth, zone.Width, zone.Area, times.Time, times.Duration};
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
                            std::string(ResultLineText(line).Unit));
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
  state_.WidthRatio = f.WidthRatio;
  state_.DepthFactor = f.DepthFactor;
  state_.TransferFactor = f.TransferFactor;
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
  // The order decides which lines a failed conversion leaves as they were.
  state_.Quantity = ConvertNumberText(NumberField::Quantity,
                                      host_.NumberText(NumberField::Quantity));
  const ZoneResult zone = ComputeZone(state_);
  ShowResult(host_, zone.Depth, ResultLine::Height);
  ShowResult(host_, zone.Width, ResultLine::Width);
  ShowResult(host_, zone.Area, ResultLine::Square);
  state_.Distance = ConvertNumberText(NumberField::Distance,
                                      host_.NumberText(NumberField::Distance));
  const TimeResult times = ComputeTimes(state_);
  ShowResult(host_, times.Time, ResultLine::timeA);
  ShowResult(host_, times.Duration, ResultLine::timeB);
}

void ForecastEngine::LoadAllFactors() {
  LoadDurationBase();
  LoadSubstanceFactor();
  LoadStabilityFactors();
  LoadWindFactors();
  LoadStorageFactor();
  LoadTerrainFactor();
}

void ForecastEngine::LoadFactorsOf(Choice changed) {
  switch (changed) {
    case Choice::Substance:
      LoadSubstanceFactor();
      LoadDurationBase();
      return;
    case Choice::Stability:
      LoadStabilityFactors();
      return;
    case Choice::Wind:
      LoadWindFactors();
      return;
    case Choice::Storage:
      LoadStorageFactor();
      LoadDurationBase();
      return;
    case Choice::Terrain:
      LoadTerrainFactor();
      return;
  }
  throw std::out_of_range("unknown choice");
}

void ForecastEngine::StartUp() {
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    host_.SetChoicePosition(static_cast<Choice>(i), 0);
  }
  LoadAllFactors();
  Recalculate();
}

}  // namespace sdyav
