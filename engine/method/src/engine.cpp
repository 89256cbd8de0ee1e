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

namespace {

int At(const ChoicePositions& positions, Choice choice) {
  return positions[static_cast<std::size_t>(choice)];
}

void LoadDurationBase(ForecastState& state, const ChoicePositions& p) {
  state.DurationBase =
      LookupDurationBase(At(p, Choice::Substance), At(p, Choice::Storage));
}

void LoadSubstanceFactor(ForecastState& state, const ChoicePositions& p) {
  state.SubstanceFactor = ComputeSubstanceFactor(
      LookupSubstanceConstants(At(p, Choice::Substance)));
}

void LoadStabilityFactors(ForecastState& state, const ChoicePositions& p) {
  const StabilityFactors f = LookupStabilityFactors(At(p, Choice::Stability));
  state.WidthRatio = f.WidthRatio;
  state.DepthFactor = f.DepthFactor;
  state.TransferFactor = f.TransferFactor;
}

void LoadWindFactors(ForecastState& state, const ChoicePositions& p) {
  const int wind = At(p, Choice::Wind);
  state.WindDurationFactor = LookupWindDurationFactor(wind);
  state.WindSpeed = LookupWindSpeed(wind);
}

void LoadStorageFactor(ForecastState& state, const ChoicePositions& p) {
  state.StorageFactor = LookupStorageFactor(At(p, Choice::Storage));
}

void LoadTerrainFactor(ForecastState& state, const ChoicePositions& p) {
  state.TerrainFactor = LookupTerrainFactor(At(p, Choice::Terrain));
}

}  // namespace

void LoadAllFactors(ForecastState& state, const ChoicePositions& positions) {
  LoadDurationBase(state, positions);
  LoadSubstanceFactor(state, positions);
  LoadStabilityFactors(state, positions);
  LoadWindFactors(state, positions);
  LoadStorageFactor(state, positions);
  LoadTerrainFactor(state, positions);
}

void LoadFactorsOf(ForecastState& state, Choice changed,
                   const ChoicePositions& positions) {
  switch (changed) {
    case Choice::Substance:
      LoadSubstanceFactor(state, positions);
      LoadDurationBase(state, positions);
      return;
    case Choice::Stability:
      LoadStabilityFactors(state, positions);
      return;
    case Choice::Wind:
      LoadWindFactors(state, positions);
      return;
    case Choice::Storage:
      LoadStorageFactor(state, positions);
      LoadDurationBase(state, positions);
      return;
    case Choice::Terrain:
      LoadTerrainFactor(state, positions);
      return;
  }
  throw std::out_of_range("unknown choice");
}

ChoicePositions ForecastEngine::Positions() const {
  ChoicePositions positions{};
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    positions[i] = host_.ChoicePosition(static_cast<Choice>(i));
  }
  return positions;
}

void ForecastEngine::LoadAllFactors() {
  sdyav::LoadAllFactors(state_, Positions());
}

void ForecastEngine::LoadFactorsOf(Choice changed) {
  sdyav::LoadFactorsOf(state_, changed, Positions());
}

void ForecastEngine::InputsSet() {
  LoadAllFactors();
  if (!host_.NumberText(NumberField::Distance).empty() &&
      !host_.NumberText(NumberField::Quantity).empty()) {
    Recalculate();
  }
}

void ForecastEngine::StartUp() {
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    host_.SetChoicePosition(static_cast<Choice>(i), 0);
  }
  LoadAllFactors();
  Recalculate();
}

}  // namespace sdyav
