// The forecast engine: the forecast state, the load routines, the
// calculation, and the writing of each result into its line. The engine owns
// the state; the host (sdyav/host.h) owns the controls.
#pragma once

#include <array>
#include <cstdint>

#include "sdyav/convert.h"
#include "sdyav/host.h"
#include "sdyav/tables.h"

namespace sdyav {

struct ForecastState {
  std::int32_t Quantity = 0;
  std::int32_t Distance = 0;
  std::int32_t WindSpeed = 0;
  float WidthRatio = 0;
  float DepthFactor = 0;
  float TransferFactor = 0;
  float WindDurationFactor = 0;
  float StorageFactor = 0;
  float TerrainFactor = 0;
  float SubstanceFactor = 0;
  float DurationBase = 0;
};

// The zone depends on Quantity and the choices, never on Distance: a bad
// distance still lets the zone's lines be rewritten.
struct ZoneResult {
  float Depth = 0;  // m
  float Width = 0;  // m
  float Area = 0;   // m²
};

struct TimeResult {
  float Time = 0;      // s
  float Duration = 0;  // h
};

struct ForecastResult {
  float Depth = 0;     // m
  float Width = 0;     // m
  float Area = 0;      // m²
  float Time = 0;      // s
  float Duration = 0;  // h

  float Value(ResultLine line) const;
};

// K from the substance constants, rounded to single where the method says.
float ComputeSubstanceFactor(SubstanceConstants constants);

// The results from a filled state; no host involved, so every host shares
// the same rounding.
ZoneResult ComputeZone(const ForecastState& state);
TimeResult ComputeTimes(const ForecastState& state);
ForecastResult ComputeForecast(const ForecastState& state);

// The position of each choice, indexed by Choice.
using ChoicePositions = std::array<int, kChoiceCount>;

// The cells the six load routines fill, in start-up order, from the choices'
// positions alone: the engine's own routines and a front end without
// controls load a state through these alike.
void LoadAllFactors(ForecastState& state, const ChoicePositions& positions);
// Only the load routines a change of this choice needs, in the order the
// window's handlers run them.
void LoadFactorsOf(ForecastState& state, Choice changed,
                   const ChoicePositions& positions);

// The caption up to and including its first ": ", then value and unit.
void ShowResult(ForecastHost& host, float value, ResultLine line);

class ForecastEngine {
 public:
  explicit ForecastEngine(ForecastHost& host) : host_(host) {}

  // The six load routines in start-up order, from the host's positions.
  void LoadAllFactors();
  // The load routines that a change of this choice needs, in the order the
  // window's handlers run them: every host reloads the same cells.
  void LoadFactorsOf(Choice changed);

  // Quantity, then the Height, Width and Square lines, then Distance, then
  // the timeA and timeB lines. A failed conversion throws ConversionError
  // and leaves its cell and every later line as they were: what was written
  // before it stays.
  void Recalculate();

  // All choices to their first entry, every load routine, one Recalculate.
  void StartUp();
  // After the host's choices and fields were set together (a situation
  // file opened): every load routine, then one Recalculate unless a field
  // is empty, which waits for the user as a field emptied by hand does.
  void InputsSet();

  const ForecastState& State() const { return state_; }

 private:
  ChoicePositions Positions() const;

  ForecastHost& host_;
  ForecastState state_;
};

}  // namespace sdyav
