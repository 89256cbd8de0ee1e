#include "sdyav/report_content.h"

#include <cstddef>
#include <cstdio>
#include <utility>

namespace sdyav {
namespace {

// The inputs, named as the window's labels name them, in the window's order.
constexpr std::string_view kInputNames[] = {
    "Тип СДЯВ",
    "Вертикальная устойчивость атмосферы",
    "Скорость ветра, м/с",
    "Тип хранилища СДЯВ",
    "Тип местности",
    "Расстояние до объекта экономики, м",
    "Колличество СДЯВ, кг",
};
static_assert(std::size(kInputNames) == kChoiceCount + 2);

ReportRow Named(std::string_view name, std::string value) {
  return ReportRow{std::string(name), std::move(value)};
}

ReportRow Text(std::string value) { return ReportRow{{}, std::move(value)}; }

}  // namespace

std::vector<ReportSection> ReportSections(const ForecastData& d) {
  std::vector<ReportSection> sections;
  ReportSection inputs{"Исходные данные", {}};
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    inputs.Rows.push_back(Named(kInputNames[i], std::string(d.ChoiceTexts[i])));
  }
  inputs.Rows.push_back(
      Named(kInputNames[kChoiceCount], std::to_string(d.Distance)));
  inputs.Rows.push_back(
      Named(kInputNames[kChoiceCount + 1], std::to_string(d.Quantity)));
  sections.push_back(std::move(inputs));

  ReportSection results{"Результаты прогноза", {}};
  for (const std::string& line : d.Lines) {
    results.Rows.push_back(Text(line));
  }
  results.Rows.push_back(
      Named("Скорость переноса зараженного воздуха", d.AirSpeedText));
  results.Rows.push_back(
      Named("Время подхода зараженного воздуха (ч, мин, с)", d.ArrivalText));
  results.Rows.push_back(Named(
      "Продолжительность поражающего действия (ч, мин, с)", d.DurationText));
  sections.push_back(std::move(results));

  sections.push_back(ReportSection{"Вывод", {Text(d.Verdict)}});

  ReportSection notes{"Примечания", {}};
  int n = 0;
  for (const std::string& note : d.Notes) {
    notes.Rows.push_back(Text(std::to_string(++n) + ". " + note));
  }
  sections.push_back(std::move(notes));
  return sections;
}

std::string ReportRowText(const ReportRow& row) {
  return row.Name.empty() ? row.Value : row.Name + ": " + row.Value;
}

std::string ReportMadeLine(const ReportTime& t) {
  char when[48];
  std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d", t.Day, t.Month,
                t.Year, t.Hour, t.Minute);
  return std::string("Дата и время составления: ") + when;
}

}  // namespace sdyav
