// What the report of one forecast says, line for line, whatever draws it:
// the window's text, paper and PDF, and the page's printable report.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdyav/forecast_data.h"

namespace sdyav {

inline constexpr std::string_view kReportTitle =
    "Прогноз химической обстановки при аварии со СДЯВ";
inline constexpr std::string_view kReportSignature =
    "Прогноз составил: ______________________________   Подпись: "
    "________________";
inline constexpr std::string_view kReportSignatureHint =
    "(фамилия, инициалы, должность)";

// A named value, or a line of text alone when Name is empty.
struct ReportRow {
  std::string Name;
  std::string Value;
};

struct ReportSection {
  std::string Heading;
  std::vector<ReportRow> Rows;
};

// The local time the report was made, as the clock shows it.
struct ReportTime {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
};

// The sections between the title and the signature, in order.
std::vector<ReportSection> ReportSections(const ForecastData& data);

// "name: value", or the value alone.
std::string ReportRowText(const ReportRow& row);

// "Дата и время составления: dd.MM.yyyy HH:mm".
std::string ReportMadeLine(const ReportTime& made);

}  // namespace sdyav
