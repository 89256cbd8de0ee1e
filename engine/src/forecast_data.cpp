#include "sdyav/forecast_data.h"

#include <cmath>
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

}  // namespace

std::array<int, kChoiceCount> CurrentPositions(const ForecastHost& host) {
  std::array<int, kChoiceCount> positions{};
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    positions[i] = host.ChoicePosition(static_cast<Choice>(i));
  }
  return positions;
}

ForecastData DescribeShownForecast(const ForecastState& state,
                                   const ForecastHost& host) {
  for (const NumberField field :
       {NumberField::Quantity, NumberField::Distance}) {
    ConvertNumberText(field, host.NumberText(field));
  }
  return DescribeForecast(state, CurrentPositions(host),
                          host.DecimalSeparator());
}

std::string FormatHoursMinutes(double seconds) {
  if (!(seconds > 0)) {
    return "0 с";
  }
  const double rounded = std::floor(seconds + 0.5);
  if (rounded < 1) {
    return "менее 1 с";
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
                              std::string_view separator) {
  ForecastData d;
  d.Positions = positions;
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
  d.InZone = static_cast<double>(state.Distance) <= depth;
  if (d.InZone) {
    d.Verdict =
        "Объект экономики находится в зоне заражения: облако подойдёт через " +
        d.ArrivalText;
  } else {
    // The depth in whole metres rounded down: below a whole-metre distance,
    // it never shows as equal to it.
    d.Verdict = "Объект экономики вне зоны заражения: глубина зоны " +
                FormatKilometres(static_cast<std::int64_t>(std::floor(depth)),
                                 separator) +
                " км меньше расстояния " +
                FormatKilometres(state.Distance, separator) + " км";
  }

  d.SectorAngle = SectorAngle(state.WindSpeed);
  d.Notes.push_back(
      "Зона возможного заражения — сектор радиусом, равным глубине зоны, с "
      "углом " +
      std::to_string(d.SectorAngle) + "° при скорости ветра " +
      std::to_string(state.WindSpeed) + " м/с.");
  const int stability = positions[static_cast<std::size_t>(Choice::Stability)];
  constexpr int kIsothermia = 1;  // the one state the method has above 4 m/s
  if (state.WindSpeed > 4 && stability != kIsothermia) {
    d.Notes.push_back(
        "При скорости ветра более 4 м/с методика (РД 52.04.253-90) "
        "предусматривает только изотермию: сочетание «" +
        std::string(
            d.ChoiceTexts[static_cast<std::size_t>(Choice::Stability)]) +
        "» и ветра " + std::to_string(state.WindSpeed) +
        " м/с ею не рассматривается, прогноз дан по таблицам программы.");
  }
  return d;
}

}  // namespace sdyav
