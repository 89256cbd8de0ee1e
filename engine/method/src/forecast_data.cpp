#include "sdyav/forecast_data.h"

#include <algorithm>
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

// The value (not negative) to the given decimals, with the separator and
// no trailing zeros after it. In integers: printf would take the point from
// the C locale, which a window program may have set.
std::string Fixed(double value, int decimals, Rounding rounding,
                  std::string_view separator) {
  const double scaled = value * std::pow(10.0, decimals);
  if (!(scaled < 9e15)) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", std::floor(value));
    return text;
  }
  const auto units = static_cast<std::int64_t>(
      rounding == Rounding::Down ? std::floor(scaled * kDownSlack)
                                 : std::floor(scaled + 0.5));
  std::string digits = std::to_string(units);
  const auto places = static_cast<std::size_t>(decimals);
  if (digits.size() <= places) {
    digits.insert(0, places + 1 - digits.size(), '0');
  }
  std::string fraction = digits.substr(digits.size() - places);
  digits.resize(digits.size() - places);
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (!fraction.empty()) {
    digits += separator;
    digits += fraction;
  }
  return digits;
}

// The rounded value of Fixed, as a number.
double Rounded(double value, int decimals, Rounding rounding) {
  const double k = std::pow(10.0, decimals);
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

std::string FormatLength(double metres, std::string_view separator,
                         Rounding rounding) {
  if (!std::isfinite(metres)) {
    return "—";
  }
  const std::string sign = metres < 0 ? "-" : "";
  const double m = std::fabs(metres);
  if (m < 10000) {
    const int decimals = LengthDecimals(m);
    // Rounded up to 10 km, it is written in kilometres.
    if (Rounded(m, decimals, rounding) < 10000) {
      return sign + Fixed(m, decimals, rounding, separator) + " м";
    }
  }
  const double km = m / 1000;
  return sign + Fixed(km, km >= 1000 ? 0 : 1, rounding, separator) + " км";
}

std::string_view TimesWord(std::int64_t count) {
  const std::int64_t n = count < 0 ? -(count % 100) : count % 100;
  if (n % 10 >= 2 && n % 10 <= 4 && (n < 12 || n > 14)) {
    return "раза";
  }
  return "раз";
}

std::string ArrivalPhrase(const std::string& arrivalText) {
  if (arrivalText == kBelowOneSecond) {
    return "менее чем через 1 с";
  }
  // At the source: as the objects table says it.
  if (arrivalText == kNoTime) {
    return "сразу";
  }
  return "через " + arrivalText;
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

std::string FormatHoursMinutes(double seconds) {
  if (!(seconds > 0)) {
    return std::string(kNoTime);
  }
  const double rounded = std::floor(seconds + 0.5);
  if (rounded < 1) {
    return std::string(kBelowOneSecond);
  }
  // Beyond this no forecast reaches; it keeps the integer conversion sound.
  const auto total = static_cast<std::int64_t>(std::fmin(rounded, 1e15));
  const std::int64_t h = total / 3600;
  const std::int64_t m = total / 60 % 60;
  const std::int64_t s = total % 60;
  std::string out;
  const auto part = [&out](std::int64_t value, const char* unit) {
    if (value != 0) {
      if (!out.empty()) {
        out += ' ';
      }
      out += std::to_string(value);
      out += ' ';
      out += unit;
    }
  };
  part(h, "ч");
  part(m, "мин");
  part(s, "с");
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

  d.AirSpeed = static_cast<float>(static_cast<double>(state.WindSpeed) *
                                  static_cast<double>(state.TransferFactor));
  d.TransferFactor = state.TransferFactor;
  d.AirSpeedText = FormatFixed2(d.AirSpeed, separator) + " м/с";
  d.ArrivalText = FormatHoursMinutes(static_cast<double>(d.Result.Time));
  d.DurationText =
      FormatHoursMinutes(static_cast<double>(d.Result.Duration) * 3600.0);

  const auto depth = static_cast<double>(d.Result.Depth);
  d.NoZone = !(depth > 0);
  d.InZone = !d.NoZone && static_cast<double>(state.Distance) <= depth;
  if (d.NoZone) {
    d.Verdict = "Зоны заражения нет";
  } else if (d.InZone) {
    d.Verdict =
        "Объект экономики находится в зоне заражения: облако подойдёт " +
        ArrivalPhrase(d.ArrivalText);
  } else {
    // The depth rounded down: below the distance, it never shows as equal
    // to it; where the rule's digits cannot tell them apart, whole metres.
    std::string depthText = FormatLength(depth, separator, Rounding::Down);
    std::string distanceText = FormatLength(state.Distance, separator);
    if (depthText == distanceText) {
      depthText =
          std::to_string(static_cast<std::int64_t>(std::floor(depth))) + " м";
      distanceText = std::to_string(state.Distance) + " м";
    }
    d.Verdict = "Объект экономики вне зоны заражения: глубина зоны " +
                depthText + " меньше расстояния " + distanceText;
  }

  d.HorizonHours = std::clamp(horizonHours, kMinHorizonHours, kMaxHorizonHours);
  d.TravelLimit = static_cast<double>(d.AirSpeed) * 3600.0 * d.HorizonHours;
  d.TravelLimitText = FormatLength(d.TravelLimit, separator);
  const std::string hours = std::to_string(d.HorizonHours) + " ч";
  d.BeyondTravel = depth > d.TravelLimit;
  if (d.BeyondTravel) {
    d.TravelWarning = "Глубина по расчёту " + FormatLength(depth, separator) +
                      " больше пути, который заражённый воздух пройдёт за " +
                      hours + ": " + d.TravelLimitText;
  }

  d.SectorAngle = SectorAngle(state.WindSpeed);
  d.Notes.push_back(
      "Зона возможного заражения — сектор радиусом, равным глубине зоны, с "
      "углом " +
      std::to_string(d.SectorAngle) + "° при скорости ветра " +
      std::to_string(state.WindSpeed) +
      " м/с. На схеме зона заражения — треугольник от источника шириной, "
      "равной ширине зоны, на её глубине, срезанный дугой этого сектора: "
      "по оси ветра она простирается на глубину зоны и не выходит за зону "
      "возможного заражения.");
  // The air's speed is a whole number of half metres a second, so its
  // kilometres an hour have one decimal at most.
  d.Notes.push_back(
      "Путь заражённого воздуха за срок прогноза: Гп = N·v = " + hours + " × " +
      Fixed(static_cast<double>(d.AirSpeed) * 3.6, 1, Rounding::Nearest,
            separator) +
      " км/ч = " + d.TravelLimitText +
      "; по методике глубина зоны за это время не больше Гп.");
  const int stability = positions[static_cast<std::size_t>(Choice::Stability)];
  constexpr int kIsothermia = 1;  // the one state the method has above 4 m/s
  if (state.WindSpeed > 4 && stability != kIsothermia) {
    // The genitive of the state: "сочетание конвекции с ветром".
    constexpr std::array<std::string_view, 3> kOf{"инверсии", "изотермии",
                                                  "конвекции"};
    d.Notes.push_back(
        "При скорости ветра более 4 м/с методика (РД 52.04.253-90) "
        "предусматривает только изотермию: сочетание " +
        std::string(kOf.at(static_cast<std::size_t>(stability))) +
        " с ветром " + std::to_string(state.WindSpeed) +
        " м/с методикой не рассматривается, прогноз дан по таблицам "
        "программы.");
  }
  return d;
}

}  // namespace sdyav
