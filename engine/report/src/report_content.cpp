#include "sdyav/report_content.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <utility>

#include "sdyav/message_text.h"

namespace sdyav {
namespace {

// The inputs, named as the window's labels name them, in the window's order;
// the report's own words have no misspelling, whatever the label has.
constexpr std::string_view kInputNames[] = {
    "Тип СДЯВ",
    "Вертикальная устойчивость атмосферы",
    "Скорость ветра, м/с",
    "Тип хранилища СДЯВ",
    "Тип местности",
    "Расстояние до объекта экономики, м",
    "Количество СДЯВ, кг",
};
static_assert(std::size(kInputNames) == kChoiceCount + 2);

constexpr std::string_view kBlank = "______________________________";
constexpr std::string_view kBlankTime = "__.__.____ __:__";
constexpr std::string_view kSignatureBlank = "Подпись: ________________";

ReportRow Named(std::string_view name, std::string value) {
  return ReportRow{std::string(name), std::move(value)};
}

ReportRow Text(std::string value) { return ReportRow{{}, std::move(value)}; }

std::string OrBlank(const std::string& text) {
  return text.empty() ? std::string(kBlank) : text;
}

ReportSignature Signature(std::string_view role, const std::string& who,
                          std::string_view hint) {
  return {std::string(role) + ": " + OrBlank(who) + "   " +
              std::string(kSignatureBlank),
          who.empty() ? std::string(hint) : std::string()};
}

std::string Joined(const std::string& name, const std::string& position) {
  if (name.empty() || position.empty()) {
    return name + position;
  }
  return position + " " + name;
}

}  // namespace

std::string_view ProgramVersion() { return SDYAV_VERSION; }

ReportContent MakeReport(const ForecastData& d, const ReportDetails& details,
                         const ReportTime& made) {
  ReportContent report;
  report.Title = kReportTitle;
  report.TitleBlock = {
      Named("Организация", OrBlank(details.Organisation)),
      Named("Объект", OrBlank(details.Facility)),
      Named("Место аварии", OrBlank(details.Place)),
      Named("Дата и время аварии", details.AccidentTime
                                       ? FormatReportTime(*details.AccidentTime)
                                       : std::string(kBlankTime)),
      Named("Дата и время составления", FormatReportTime(made)),
  };

  ReportSection inputs{"Исходные данные", {}};
  for (std::size_t i = 0; i < kChoiceCount; ++i) {
    inputs.Rows.push_back(Named(kInputNames[i], std::string(d.ChoiceTexts[i])));
  }
  inputs.Rows.push_back(
      Named(kInputNames[kChoiceCount], std::to_string(d.Distance)));
  inputs.Rows.push_back(
      Named(kInputNames[kChoiceCount + 1], std::to_string(d.Quantity)));
  inputs.Rows.push_back(
      Named("Срок прогноза, ч", std::to_string(d.HorizonHours)));
  report.Sections.push_back(std::move(inputs));

  ReportSection results{"Результаты прогноза", {}};
  for (const std::string& line : d.Lines) {
    results.Rows.push_back(Text(line));
  }
  results.Rows.push_back(
      Named("Скорость переноса заражённого воздуха", d.AirSpeedText));
  // The depth the rest of the report goes by, and the two it is taken from.
  results.Rows.push_back(Text(
      "Глубина зоны по расчёту Г: " + d.DepthMetresText + "; путь воздуха за " +
      std::to_string(d.HorizonHours) + " ч Гп = N·v: " +
      d.TravelLimitMetresText + "; принятая глубина: " + d.AcceptedDepthText));
  results.Rows.push_back(
      Named("Время подхода заражённого воздуха (ч, мин, с)", d.ArrivalText));
  results.Rows.push_back(Named(
      "Продолжительность поражающего действия (ч, мин, с)", d.DurationText));
  // At the object harm starts when the air comes and lasts the duration.
  results.Rows.push_back(
      Named("Поражающее действие на объекте",
            d.InZone ? d.HarmText : "нет (объект вне зоны заражения)"));
  if (details.AccidentTime && !d.NoZone) {
    // The arrival rounded down and the end up: the clock times never
    // promise more safety than the figures.
    const auto arrival =
        AddSeconds(*details.AccidentTime, static_cast<double>(d.Result.Time));
    const auto end =
        AddSeconds(*details.AccidentTime,
                   HarmEndSeconds(d.Result.Time, d.Result.Duration), true);
    if (arrival) {
      results.Rows.push_back(Named("Подход заражённого воздуха к объекту",
                                   FormatReportTime(*arrival)));
    }
    if (arrival && end && d.InZone) {
      results.Rows.push_back(Named("Окончание поражающего действия на объекте",
                                   FormatReportTime(*end)));
    }
  }
  report.Sections.push_back(std::move(results));

  ReportSection verdict{"Вывод", {Text(d.Verdict)}};
  if (d.BeyondTravel) {
    verdict.Rows.push_back(Text(d.TravelWarning));
  }
  report.Sections.push_back(std::move(verdict));

  ReportSection notes{"Примечания", {}};
  int n = 0;
  for (const std::string& note : d.Notes) {
    notes.Rows.push_back(Text(std::to_string(++n) + ". " + note));
  }
  report.Sections.push_back(std::move(notes));

  report.Signatures = {
      Signature("Прогноз составил",
                Joined(details.MadeByName, details.MadeByPosition),
                "(должность, фамилия, инициалы)"),
      Signature("Прогноз утвердил", details.ApprovedBy,
                "(должность, фамилия, инициалы)"),
  };
  report.Footer = "Составлено программой " + std::string(kProgramName) + " " +
                  std::string(ProgramVersion());
  return report;
}

std::string ReportPlainText(const ReportContent& r) {
  std::string text = r.Title + "\n\n";
  for (const ReportRow& row : r.TitleBlock) {
    text += ReportRowText(row) + '\n';
  }
  for (const ReportSection& s : r.Sections) {
    text += '\n' + s.Heading + '\n';
    for (const ReportRow& row : s.Rows) {
      text += ReportRowText(row) + '\n';
    }
  }
  for (const ReportSignature& s : r.Signatures) {
    text += '\n' + WithoutControls(s.Line) + '\n';
    if (!s.Hint.empty()) {
      text += s.Hint + '\n';
    }
  }
  text += '\n' + r.Footer + '\n';
  return text;
}

std::string ReportCellText(std::string_view text) {
  constexpr std::string_view kNoBreak = "\u00a0";
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool afterDigit = i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9';
    if (text[i] == ' ' && (afterDigit || text.substr(i + 1).starts_with("°"))) {
      out += kNoBreak;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ReportRowText(const ReportRow& row) {
  // A detail from a received file or the settings may hold an escape or a
  // line break: the copy keeps the text, one line a row.
  const std::string value = WithoutControls(row.Value);
  return row.Name.empty() ? value : row.Name + ": " + value;
}

std::string FormatReportTime(const ReportTime& t) {
  char when[64];
  std::snprintf(when, sizeof when, "%02d.%02d.%04d %02d:%02d", t.Day, t.Month,
                t.Year, t.Hour, t.Minute);
  return when;
}

std::string ReportMadeLine(const ReportTime& made) {
  return "Дата и время составления: " + FormatReportTime(made);
}

std::optional<ReportTime> AddSeconds(const ReportTime& t, double seconds,
                                     bool roundUp) {
  using namespace std::chrono;
  const year_month_day date{year{t.Year}, month{static_cast<unsigned>(t.Month)},
                            day{static_cast<unsigned>(t.Day)}};
  const double wholeMinutes =
      roundUp ? std::ceil(seconds / 60) : std::floor(seconds / 60);
  // A century of minutes is past any forecast.
  if (!date.ok() || t.Hour < 0 || t.Hour > 23 || t.Minute < 0 ||
      t.Minute > 59 || !(std::fabs(wholeMinutes) < 6e7)) {
    return std::nullopt;
  }
  const sys_time<minutes> at = sys_days{date} + hours{t.Hour} +
                               minutes{t.Minute} +
                               minutes{static_cast<long long>(wholeMinutes)};
  const sys_days atDay = floor<days>(at);
  const year_month_day shown{atDay};
  const auto ofDay = duration_cast<minutes>(at - atDay).count();
  return ReportTime{static_cast<int>(shown.year()),
                    static_cast<int>(static_cast<unsigned>(shown.month())),
                    static_cast<int>(static_cast<unsigned>(shown.day())),
                    static_cast<int>(ofDay / 60), static_cast<int>(ofDay % 60)};
}

ReportPictureFit FitReportPicture(double width, double room,
                                  std::optional<double> table, double line) {
  // The least share of the width that still leaves the zone readable beside
  // the table, and the picture's own shape.
  constexpr double kLeastShare = 0.3;
  constexpr double kShape = 0.75;
  const double largest = width * kShape;
  ReportPictureFit fit;
  if (table) {
    const double withTable = std::min(room - *table, largest);
    fit.TableHere = withTable >= width * kLeastShare;
    if (fit.TableHere) {
      fit.Height = withTable;
    }
  }
  if (!fit.TableHere) {
    fit.Height = std::min(room, largest);
  }
  fit.Drawn = fit.Height > line * 8;
  return fit;
}

}  // namespace sdyav
