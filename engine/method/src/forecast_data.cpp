#include "sdyav/forecast_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "sdyav/format.h"

namespace sdyav {
namespace {

constexpr std::array<ResultLine, kResultLineCount> kLines{
    ResultLine::Height, ResultLine::Width, ResultLine::Square,
    ResultLine::timeA, ResultLine::timeB};

std::string_view EntryText(Choice choice, int position) {
  const ChoiceList& list = ChoiceEntries(choice);
  if (position < 0 ||
      static_cast<std::size_t>(position) >= list.Entries.size()) {
    throw std::out_of_range("Позиция " + std::to_string(position) +
                            " вне списка «" + std::string(list.Name) + "»");
  }
  return list.Entries[static_cast<std::size_t>(position)];
}

constexpr std::string_view kBelowOneSecond = "менее 1 с";
constexpr std::string_view kNoTime = "0 с";

// Down by a hair more than a double's error in scaling a decimal: 0.057 m
// in tenths of a millimetre is 569.999..., which is written 570.
constexpr double kDownSlack = 1 + 8 * std::numeric_limits<double>::epsilon();

// 10 to the decimals a text keeps (they are few): what std::pow gives,
// without its cost in each of many forecasts.
double PowerOfTen(int decimals) {
  constexpr std::array<double, 10> kPowers{1,   1e1, 1e2, 1e3, 1e4,
                                           1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimals >= 0 && static_cast<std::size_t>(decimals) < kPowers.size()) {
    return kPowers[static_cast<std::size_t>(decimals)];
  }
  return std::pow(10.0, decimals);
}

// Grouped as every number of the program's own texts.
void AppendInteger(std::string& out, std::int64_t value) {
  char digits[24];
  const char* const end =
      std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  const std::size_t at = out.size();
  out.append(std::begin(digits),
             static_cast<std::size_t>(end - std::begin(digits)));
  GroupDigitsFrom(out, at);
}

// The value (not negative) to the given decimals, with the separator and
// no trailing zeros after it, appended to out. In integers: printf would
// take the point from the C locale, which a window program may have set.
void AppendFixed(std::string& out, double value, int decimals,
                 Rounding rounding, std::string_view separator) {
  const double scaled = value * PowerOfTen(decimals);
  if (!(scaled < 9e15)) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::floor(value));
    out += text;
    return;
  }
  const auto units = static_cast<std::int64_t>(
      rounding == Rounding::Down ? std::floor(scaled * kDownSlack)
                                 : std::floor(scaled + 0.5));
  // The digits at the back of the buffer, so that zeros can go in front.
  char buffer[64];
  char* const end = std::to_chars(buffer + 32, std::end(buffer), units).ptr;
  char* begin = buffer + 32;
  const auto places = static_cast<std::size_t>(std::clamp(decimals, 0, 30));
  while (static_cast<std::size_t>(end - begin) <= places) {
    *--begin = '0';
  }
  const char* const fraction = end - places;
  const char* fractionEnd = end;
  while (fractionEnd != fraction && fractionEnd[-1] == '0') {
    --fractionEnd;
  }
  out.append(begin, static_cast<std::size_t>(fraction - begin));
  if (fractionEnd != fraction) {
    out += separator;
    out.append(fraction, static_cast<std::size_t>(fractionEnd - fraction));
  }
}

std::string Fixed(double value, int decimals, Rounding rounding,
                  std::string_view separator) {
  std::string out;
  AppendFixed(out, value, decimals, rounding, separator);
  return out;
}

// The rounded value of Fixed, as a number.
double Rounded(double value, int decimals, Rounding rounding) {
  const double k = PowerOfTen(decimals);
  const double scaled = value * k;
  return (rounding == Rounding::Down ? std::floor(scaled * kDownSlack)
                                     : std::floor(scaled + 0.5)) /
         k;
}

// The decimals a length keeps, by its unit's rule.
int LengthDecimals(double metres) {
  if (metres >= 10 || !(metres > 0)) {
    return 0;
  }
  // Three significant digits.
  const int decimals = 2 - static_cast<int>(std::floor(std::log10(metres)));
  return std::clamp(decimals, 0, 9);
}

}  // namespace

void AppendLength(std::string& out, double metres, std::string_view separator,
                  Rounding rounding) {
  if (!std::isfinite(metres)) {
    out += "—";
    return;
  }
  if (metres < 0) {
    out += '-';
  }
  const double m = std::fabs(metres);
  if (m < 10000) {
    const int decimals = LengthDecimals(m);
    // Rounded up to 10 km, it is written in kilometres.
    if (Rounded(m, decimals, rounding) < 10000) {
      AppendFixed(out, m, decimals, rounding, separator);
      out += " м";
      return;
    }
  }
  const double km = m / 1000;
  const std::size_t at = out.size();
  AppendFixed(out, km, km >= 1000 ? 0 : 1, rounding, separator);
  GroupDigitsFrom(out, at);
  out += " км";
}

std::string FormatLength(double metres, std::string_view separator,
                         Rounding rounding) {
  std::string out;
  AppendLength(out, metres, separator, rounding);
  return out;
}

std::string_view TimesWord(std::int64_t count) {
  const std::int64_t n = count < 0 ? -(count % 100) : count % 100;
  if (n % 10 >= 2 && n % 10 <= 4 && (n < 12 || n > 14)) {
    return "раза";
  }
  return "раз";
}

namespace {

void AppendArrivalPhrase(std::string& out, std::string_view arrivalText) {
  if (arrivalText == kBelowOneSecond) {
    out += "менее чем через 1 с";
  } else if (arrivalText == kNoTime) {
    // At the source: as the objects table says it.
    out += "сразу";
  } else {
    out += "через ";
    out += arrivalText;
  }
}

}  // namespace

std::string ArrivalPhrase(const std::string& arrivalText) {
  std::string out;
  AppendArrivalPhrase(out, arrivalText);
  return out;
}

std::array<int, kChoiceCount> CurrentPositions(const ForecastHost& host) {
  std::array<int, kChoiceCount> positions{};
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    positions[i] = host.ChoicePosition(static_cast<Choice>(i));
  }
  return positions;
}

ForecastData DescribeShownForecast(const ForecastState& state,
                                   const ForecastHost& host, int horizonHours) {
  for (const NumberField field :
       {NumberField::Quantity, NumberField::Distance}) {
    ConvertNumberText(field, host.NumberText(field));
  }
  return DescribeForecast(state, CurrentPositions(host),
                          host.DecimalSeparator(), horizonHours);
}

void AppendHoursMinutes(std::string& out, double seconds) {
  if (!(seconds > 0)) {
    out += kNoTime;
    return;
  }
  // To the nearest second: seconds + 0.5 is positive, so the conversion's
  // truncation is its floor.
  const double half = seconds + 0.5;
  if (half < 1) {
    out += kBelowOneSecond;
    return;
  }
  // Beyond this no forecast reaches; it keeps the integer conversion sound.
  constexpr double kLongest = 1e15;
  const auto total =
      static_cast<std::int64_t>(half < kLongest ? half : kLongest);
  const std::int64_t h = total / 3600;
  const std::int64_t m = total / 60 % 60;
  const std::int64_t s = total % 60;
  // Made in place and appended at once: sdyav-batch --details words two
  // times a line.
  char text[3 * 32];
  char* p = text;
  const auto part = [&p, &text](std::int64_t value, std::string_view unit) {
    if (value != 0) {
      if (p != text) {
        *p++ = ' ';
      }
      p = std::to_chars(p, std::end(text), value).ptr;
      *p++ = ' ';
      p = std::copy(unit.begin(), unit.end(), p);
    }
  };
  const std::size_t at = out.size();
  part(h, "ч");
  part(m, "мин");
  part(s, "с");
  out.append(text, static_cast<std::size_t>(p - text));
  if (h != 0) {
    GroupDigitsFrom(out, at);  // the hours: "27 777 ч"
  }
}

double HarmEndSeconds(float arrival, float duration) {
  const double start = std::max(static_cast<double>(arrival), 0.0);
  // To the second, as its words give it: the clock time of the end, rounded
  // up to the minute, then never says a minute more than the words.
  return std::floor(
      start + std::max(static_cast<double>(duration), 0.0) * 3600.0 + 0.5);
}

std::string BeyondTravelReason(int horizonHours) {
  return "дальше, чем воздух пройдёт за " + std::to_string(horizonHours) + " ч";
}

std::string FormatHoursMinutes(double seconds) {
  std::string out;
  AppendHoursMinutes(out, seconds);
  return out;
}

std::string FormatKilometres(std::int64_t metres, std::string_view separator) {
  std::string out = metres < 0 ? "-" : "";
  const std::int64_t m = metres < 0 ? -metres : metres;
  out += std::to_string(m / 1000);
  out += separator;
  const std::string rest = std::to_string(m % 1000);
  out.append(3 - rest.size(), '0');
  out += rest;
  return out;
}

int SectorAngle(int windSpeed) {
  if (windSpeed <= 1) {
    return 180;
  }
  return windSpeed == 2 ? 90 : 45;
}

ForecastWording::ForecastWording(const ForecastState& state,
                                 const std::array<int, kChoiceCount>& positions,
                                 std::string_view separator, int horizonHours)
    : separator_(separator) {
  duration_ = ComputeTimes(state).Duration;
  AppendHoursMinutes(durationText_, static_cast<double>(duration_) * 3600.0);
  airSpeed_ = static_cast<float>(static_cast<double>(state.WindSpeed) *
                                 static_cast<double>(state.TransferFactor));
  airSpeedText_ = FormatFixed2(airSpeed_, separator) + " м/с";
  horizonHours_ = std::clamp(horizonHours, kMinHorizonHours, kMaxHorizonHours);
  travelLimit_ = static_cast<double>(airSpeed_) * 3600.0 * horizonHours_;
  travelLimitText_ = FormatLength(travelLimit_, separator);
  hoursText_ = std::to_string(horizonHours_) + " ч";
  sectorAngle_ = sdyav::SectorAngle(state.WindSpeed);

  notes_.push_back(
      "Зона возможного заражения — сектор радиусом, равным принятой глубине "
      "зоны, с углом " +
      std::to_string(sectorAngle_) + "° при скорости ветра " +
      std::to_string(state.WindSpeed) +
      " м/с. На схеме зона заражения — треугольник от источника шириной, "
      "равной ширине зоны, на глубине по расчёту, срезанный дугой этого "
      "сектора.");
  // The air's speed is a whole number of half metres a second, so its
  // kilometres an hour have one decimal at most.
  notes_.push_back("Путь заражённого воздуха за срок прогноза: Гп = N·v = " +
                   hoursText_ + " × " +
                   Fixed(static_cast<double>(airSpeed_) * 3.6, 1,
                         Rounding::Nearest, separator) +
                   " км/ч = " + travelLimitText_ +
                   "; по методике принятая глубина зоны — меньшая из "
                   "глубины по расчёту и Гп.");
  const int stability = positions[static_cast<std::size_t>(Choice::Stability)];
  constexpr int kIsothermia = 1;  // the one state the method has above 4 m/s
  if (state.WindSpeed > 4 && stability != kIsothermia) {
    // The genitive of the state: "сочетание конвекции с ветром".
    constexpr std::array<std::string_view, 3> kOf{"инверсии", "изотермии",
                                                  "конвекции"};
    notes_.push_back(
        "При скорости ветра более 4 м/с методика (РД 52.04.253-90) "
        "предусматривает только изотермию: сочетание " +
        std::string(kOf.at(static_cast<std::size_t>(stability))) +
        " с ветром " + std::to_string(state.WindSpeed) +
        " м/с методикой не рассматривается, прогноз дан по таблицам "
        "программы.");
  }
}

void ForecastWording::Describe(const ForecastResult& result,
                               std::int32_t distance,
                               ForecastTexts& texts) const {
  texts.ArrivalText.clear();
  AppendHoursMinutes(texts.ArrivalText, static_cast<double>(result.Time));
  texts.DurationText.clear();
  if (result.Duration == duration_) {
    texts.DurationText += durationText_;
  } else {
    AppendHoursMinutes(texts.DurationText,
                       static_cast<double>(result.Duration) * 3600.0);
  }

  const auto depth = static_cast<double>(result.Depth);
  texts.BeyondTravel = depth > travelLimit_;
  texts.TravelWarning.clear();
  if (texts.BeyondTravel) {
    std::string& warning = texts.TravelWarning;
    warning = "Глубина по расчёту ";
    AppendLength(warning, depth, separator_);
    warning += " больше пути, который заражённый воздух пройдёт за ";
    warning += hoursText_;
    warning += ": ";
    warning += travelLimitText_;
  }
  // Every verdict goes by the accepted depth.
  const double accepted = texts.BeyondTravel ? travelLimit_ : depth;
  texts.AcceptedDepth = accepted;
  texts.NoZone = !(depth > 0);
  texts.InZone = !texts.NoZone && static_cast<double>(distance) <= accepted;
  std::string& verdict = texts.Verdict;
  if (texts.NoZone) {
    verdict = "Зоны заражения нет";
  } else if (texts.InZone) {
    verdict = "Объект экономики находится в зоне заражения: облако подойдёт ";
    AppendArrivalPhrase(verdict, texts.ArrivalText);
  } else {
    // The depth rounded down: below the distance, it never shows as equal
    // to it; where the rule's digits cannot tell them apart, whole metres.
    // Past the way the air goes in the horizon, that way is why.
    constexpr std::string_view kBelow = " меньше расстояния ";
    constexpr std::string_view kBelowWay = ", меньше расстояния ";
    const std::string_view below = texts.BeyondTravel ? kBelowWay : kBelow;
    if (texts.BeyondTravel) {
      verdict = "Объект экономики вне зоны заражения: за ";
      verdict += hoursText_;
      verdict += " заражённый воздух пройдёт ";
    } else {
      verdict = "Объект экономики вне зоны заражения: глубина зоны ";
    }
    const std::size_t depthAt = verdict.size();
    AppendLength(verdict, accepted, separator_, Rounding::Down);
    const std::size_t depthSize = verdict.size() - depthAt;
    verdict += below;
    const std::size_t distanceAt = verdict.size();
    AppendLength(verdict, distance, separator_);
    const std::string_view text = verdict;
    if (text.substr(depthAt, depthSize) == text.substr(distanceAt)) {
      verdict.resize(depthAt);
      AppendInteger(verdict, static_cast<std::int64_t>(std::floor(accepted)));
      verdict += " м";
      verdict += below;
      AppendInteger(verdict, distance);
      verdict += " м";
    }
  }
}

ForecastData DescribeForecast(const ForecastState& state,
                              const std::array<int, kChoiceCount>& positions,
                              std::string_view separator, int horizonHours) {
  ForecastData d;
  d.Positions = positions;
  d.Separator = separator;
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    d.ChoiceTexts[i] = EntryText(static_cast<Choice>(i), positions[i]);
  }
  d.Quantity = state.Quantity;
  d.Distance = state.Distance;
  d.WindSpeed = state.WindSpeed;

  d.Result = ComputeForecast(state);
  for (std::size_t i = 0; i < kResultLineCount; ++i) {
    const ResultLineInfo& text = ResultLineText(kLines[i]);
    std::string& line = d.Lines[i];
    line = text.Prefix;
    AppendFixed2(line, d.Result.Value(kLines[i]), separator);
    line += text.Unit;
  }

  const ForecastWording wording(state, positions, separator, horizonHours);
  ForecastTexts texts;
  wording.Describe(d.Result, state.Distance, texts);
  d.AirSpeed = wording.AirSpeed();
  d.TransferFactor = state.TransferFactor;
  d.AirSpeedText = wording.AirSpeedText();
  d.ArrivalText = std::move(texts.ArrivalText);
  d.DurationText = std::move(texts.DurationText);
  d.NoZone = texts.NoZone;
  d.InZone = texts.InZone;
  d.Verdict = std::move(texts.Verdict);
  d.HorizonHours = wording.HorizonHours();
  d.TravelLimit = wording.TravelLimit();
  d.TravelLimitText = wording.TravelLimitText();
  d.BeyondTravel = texts.BeyondTravel;
  d.TravelWarning = std::move(texts.TravelWarning);
  d.AcceptedDepth = texts.AcceptedDepth;
  // The way the air goes is a whole number of half metres a second over
  // whole hours: exact as a single.
  d.DepthMetresText = FormatGrouped2(d.Result.Depth, separator) + " м";
  d.TravelLimitMetresText =
      FormatGrouped2(static_cast<float>(d.TravelLimit), separator) + " м";
  d.AcceptedDepthText =
      d.BeyondTravel ? d.TravelLimitMetresText : d.DepthMetresText;
  if (d.InZone) {
    d.HarmText =
        "с " + d.ArrivalText + " до " +
        FormatHoursMinutes(HarmEndSeconds(d.Result.Time, d.Result.Duration)) +
        " после аварии";
  }
  d.SectorAngle = wording.SectorAngle();
  d.Notes = wording.Notes();
  return d;
}

}  // namespace sdyav
