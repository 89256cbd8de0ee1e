// One forecast as plain data: the inputs that produced it, the five results
// and their lines, and what follows from them for the user. Every window,
// report and batch run that shows a forecast takes it from here, so they all
// say the same thing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/engine.h"

namespace sdyav {

// The hours ahead the forecast looks: the method's horizon for a forecast
// made in advance, and the bounds a user may set.
inline constexpr int kDefaultHorizonHours = 4;
inline constexpr int kMinHorizonHours = 1;
inline constexpr int kMaxHorizonHours = 72;

struct ForecastData {
  // The inputs: each choice's position and display text, then the numbers.
  std::array<int, kChoiceCount> Positions{};
  std::array<std::string_view, kChoiceCount> ChoiceTexts{};
  std::int32_t Quantity = 0;  // kg
  std::int32_t Distance = 0;  // m
  int WindSpeed = 0;          // m/s

  ForecastResult Result;
  // The five lines exactly as ShowResult writes them.
  std::array<std::string, kResultLineCount> Lines;

  float AirSpeed = 0;        // m/s: the speed of the contaminated air
  float TransferFactor = 0;  // the air's speed over the wind's
  std::string AirSpeedText;
  std::string ArrivalText;   // e.g. "8 мин 20 с"
  std::string DurationText;  // e.g. "1 ч 18 мин"

  // The way the contaminated air travels in the horizon's hours (Гп = N·v),
  // in metres; the method bounds the depth by it. The lines keep the depth
  // as calculated, and TravelWarning says so when it is the greater.
  int HorizonHours = kDefaultHorizonHours;
  double TravelLimit = 0;
  std::string TravelLimitText;  // e.g. "28,8 км"
  bool BeyondTravel = false;
  std::string TravelWarning;  // empty unless BeyondTravel

  // The depth the method then takes, «принятая глубина»: the smaller of the
  // calculated depth Г and Гп. It, not Г, makes the zone and the sector
  // drawn, every verdict, the objects table, the clock times and the
  // report's conclusion; the five lines keep Г.
  double AcceptedDepth = 0;  // m
  // Г, Гп and the accepted depth in metres as the report labels them, the
  // lines' digits grouped: "128 934,84 м".
  std::string DepthMetresText;
  std::string TravelLimitMetresText;
  std::string AcceptedDepthText;

  bool NoZone = false;  // a depth of 0: nothing is contaminated
  bool InZone = false;  // a zone, and the distance <= the accepted depth
  std::string Verdict;
  // Where harm begins and ends at the object, counted from the accident:
  // it starts when the air arrives and lasts the duration. Empty unless
  // InZone: "с 8 мин 20 с до 1 ч 26 мин 20 с после аварии".
  std::string HarmText;

  // The angle of the zone of possible contamination, in degrees.
  int SectorAngle = 0;
  // The decimal separator of the texts above, for more texts of the same.
  std::string Separator = ".";
  // Remarks on the method, shown beside the figures; they change none.
  std::vector<std::string> Notes;
};

// The texts of one forecast beside its lines, and what they rest on. A
// caller that describes many forecasts keeps one and has it filled again
// for each: its strings keep their room.
struct ForecastTexts {
  std::string ArrivalText;
  std::string DurationText;
  bool BeyondTravel = false;
  std::string TravelWarning;  // empty unless BeyondTravel
  double AcceptedDepth = 0;   // m: the depth, or Гп where that is less
  bool NoZone = false;
  bool InZone = false;  // within the accepted depth
  std::string Verdict;
};

// What DescribeForecast says beside the lines, split by what it rests on:
// the choices and their loaded factors, worded here once for any quantity
// and distance, and each forecast's results, which Describe words.
class ForecastWording {
 public:
  // state as the load routines fill it for the positions; its quantity and
  // distance are not read.
  ForecastWording(const ForecastState& state,
                  const std::array<int, kChoiceCount>& positions,
                  std::string_view separator,
                  int horizonHours = kDefaultHorizonHours);

  // The duration the choices' factors give (h), which no quantity or
  // distance changes, and its text.
  float Duration() const { return duration_; }
  const std::string& DurationText() const { return durationText_; }
  float AirSpeed() const { return airSpeed_; }
  const std::string& AirSpeedText() const { return airSpeedText_; }
  int HorizonHours() const { return horizonHours_; }
  double TravelLimit() const { return travelLimit_; }
  const std::string& TravelLimitText() const { return travelLimitText_; }
  int SectorAngle() const { return sectorAngle_; }
  const std::vector<std::string>& Notes() const { return notes_; }

  // The texts of the forecast with these results, the object this far.
  void Describe(const ForecastResult& result, std::int32_t distance,
                ForecastTexts& texts) const;

 private:
  std::string separator_;
  float duration_ = 0;
  std::string durationText_;
  float airSpeed_ = 0;
  std::string airSpeedText_;
  int horizonHours_ = kDefaultHorizonHours;
  std::string hoursText_;  // e.g. "4 ч"
  double travelLimit_ = 0;
  std::string travelLimitText_;
  int sectorAngle_ = 0;
  std::vector<std::string> notes_;
};

// The forecast of a filled state, with the choices at the given positions.
// The results come from ComputeForecast, the lines from the engine's format,
// so they are the ones the window shows for the same cells.
ForecastData DescribeForecast(const ForecastState& state,
                              const std::array<int, kChoiceCount>& positions,
                              std::string_view separator,
                              int horizonHours = kDefaultHorizonHours);

// The positions as the host has them now.
std::array<int, kChoiceCount> CurrentPositions(const ForecastHost& host);

// The forecast the host's lines show, with its choices and separator. A
// number text that does not convert throws its ConversionError, checked in
// the order Recalculate reads them so the same error shows: whatever is made
// from the forecast never mixes the figures of two inputs.
ForecastData DescribeShownForecast(const ForecastState& state,
                                   const ForecastHost& host,
                                   int horizonHours = kDefaultHorizonHours);

// Hours, minutes and seconds, leaving out the parts that are zero, to the
// nearest second: "8 мин 20 с", "1 ч 18 мин"; "менее 1 с" for a positive
// time below half a second, "0 с" for none; the hours grouped as every
// number of the program's own texts ("27 778 ч").
std::string FormatHoursMinutes(double seconds);
// The same appended to out.
void AppendHoursMinutes(std::string& out, double seconds);

// Whole metres as kilometres with three decimals ("90,000").
std::string FormatKilometres(std::int64_t metres, std::string_view separator);

// A length as every text of the program beside the five lines writes it:
// metres below 10 km, whole from 10 m ("2375 м") and to three significant
// digits below ("5,68 м", "0,057 м"); kilometres from 10 km, to one decimal
// below 1000 km ("28,8 км", "20 км") and whole above ("3137 км", "14 560
// км", grouped by GroupDigits). Down rounds towards zero instead of to the
// nearest.
enum class Rounding { Nearest, Down };
std::string FormatLength(double metres, std::string_view separator,
                         Rounding rounding = Rounding::Nearest);
// The same appended to out.
void AppendLength(std::string& out, double metres, std::string_view separator,
                  Rounding rounding = Rounding::Nearest);

// "раза" after a count ending in 2, 3 or 4 but not 12, 13 or 14, else "раз":
// "в 102 раза", "в 12 раз".
std::string_view TimesWord(std::int64_t count);

// When the cloud comes: "через 8 мин 20 с", "менее чем через 1 с", "сразу"
// at the source.
std::string ArrivalPhrase(const std::string& arrivalText);

// When harm ends at a place the air reaches after arrival seconds: the
// arrival and the duration (h) added, to the nearest second as
// FormatHoursMinutes words it, never before the arrival.
double HarmEndSeconds(float arrival, float duration);

// Why a place within the sector's angle, beyond the accepted depth but
// within the calculated one, is in no zone: "дальше, чем воздух пройдёт за
// 4 ч".
std::string BeyondTravelReason(int horizonHours);

// The angle of the zone of possible contamination at a wind speed (m/s).
int SectorAngle(int windSpeed);

}  // namespace sdyav
