// The forecast engine and the host operations it needs. The engine owns the
// forecast state; the host owns the controls (choices, number fields, result
// lines) and the user's decimal separator.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "sdyav/tables.h"

namespace sdyav {

enum class NumberField { Distance /* Edit1, m */, Quantity /* Edit2, kg */ };

// The five result lines, in the order Recalculate rewrites them.
enum class ResultLine { Height, Width, Square, timeA, timeB };
inline constexpr std::size_t kResultLineCount = 5;

struct ResultLineInfo {
  std::string_view prefix;  // the initial caption, ending in ": "
  std::string_view unit;    // appended after the value
};
const ResultLineInfo& ResultLineText(ResultLine line);

class ForecastHost {
 public:
  virtual ~ForecastHost() = default;

  virtual int ChoicePosition(Choice choice) const = 0;
  // Start-up only; must raise no change event in the host.
  virtual void SetChoicePosition(Choice choice, int position) = 0;

  virtual std::string NumberText(NumberField field) const = 0;

  virtual std::string Caption(ResultLine line) const = 0;
  virtual void SetCaption(ResultLine line, const std::string& caption) = 0;

  // The decimal separator of the user's regional settings (UTF-8).
  virtual std::string DecimalSeparator() const = 0;
};

// A number field whose text is not a decimal integer. The message is meant
// for the user as it stands.
class ConversionError : public std::runtime_error {
 public:
  ConversionError(NumberField field, const std::string& message)
      : std::runtime_error(message), field_(field) {}
  NumberField field() const { return field_; }

 private:
  NumberField field_;
};

// The text with every byte but the digits 0-9 removed (UTF-8 in, so a
// character outside ASCII goes whole).
std::string FilterDigits(std::string_view text);

// Digits 0-9 only, at least one, fitting a 32-bit signed integer.
std::int32_t ConvertNumberText(NumberField field, std::string_view text);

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

struct ForecastResult {
  float depth = 0;     // m
  float width = 0;     // m
  float area = 0;      // m²
  float time = 0;      // s
  float duration = 0;  // h

  float Value(ResultLine line) const;
};

// K from the substance constants, rounded to single where the method says.
float ComputeSubstanceFactor(SubstanceConstants constants);

// The five results from a filled state; no host involved, so every host
// shares the same rounding.
ForecastResult ComputeForecast(const ForecastState& state);

// The "0.00" pattern on the exact value of the single: ties away from zero,
// no grouping, no exponent.
std::string FormatFixed2(float value, std::string_view separator);
// Appends to out instead of building a string; returns out.
std::string& AppendFixed2(std::string& out, float value,
                          std::string_view separator);
// Writes into a buffer of at least kFixed2MaxBytes + separator.size() bytes;
// returns the end of what it wrote.
inline constexpr std::size_t kFixed2MaxBytes = 48;
char* WriteFixed2(char* out, float value, std::string_view separator);

// The caption up to and including its first ": ", then value and unit.
void ShowResult(ForecastHost& host, float value, ResultLine line);

class ForecastEngine {
 public:
  explicit ForecastEngine(ForecastHost& host) : host_(host) {}

  void LoadDurationBase();
  void LoadSubstanceFactor();
  void LoadStabilityFactors();
  void LoadWindFactors();
  void LoadStorageFactor();
  void LoadTerrainFactor();
  // The six load routines in start-up order.
  void LoadAllFactors();

  // Converts both number texts before anything is written: a failed
  // conversion throws ConversionError and leaves every cell and line as it
  // was.
  void Recalculate();

  // All choices to their first entry, every load routine, one Recalculate.
  void StartUp();

  const ForecastState& State() const { return state_; }

 private:
  int Position(Choice choice) const { return host_.ChoicePosition(choice); }

  ForecastHost& host_;
  ForecastState state_;
};

}  // namespace sdyav
