// What the report of one forecast says, line for line, whatever draws it:
// the window's text, paper and PDF, and the page's printable report.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/forecast_data.h"

namespace sdyav {

inline constexpr std::string_view kReportTitle =
    "Прогноз химической обстановки при аварии со СДЯВ";
inline constexpr std::string_view kProgramName = "sdyav";

// The program's version, as its package has it.
std::string_view ProgramVersion();

// A named value, or a line of text alone when Name is empty.
struct ReportRow {
  std::string Name;
  std::string Value;
};

struct ReportSection {
  std::string Heading;
  std::vector<ReportRow> Rows;
};

// A local time as the clock shows it, to the minute.
struct ReportTime {
  int Year = 0;
  int Month = 0;  // 1..12
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  bool operator==(const ReportTime&) const = default;
};

// The characters a detail's text may have: longer than anyone's name or
// title, so that a file made elsewhere cannot fill the report with a book.
inline constexpr int kDetailsMaxText = 200;

// What the user tells the report beyond the inputs; empty texts are left
// as blanks to be filled in by hand.
struct ReportDetails {
  std::string Organisation;
  std::string Facility;  // the object of the economy
  std::string Place;     // of the accident
  // Unknown until the user gives it: the dialog opens with "известны"
  // cleared while there is none, never with a time nobody typed.
  std::optional<ReportTime> AccidentTime;
  int HorizonHours = kDefaultHorizonHours;
  std::string MadeByName;
  std::string MadeByPosition;
  std::string ApprovedBy;
  // The accident's time of day in seconds, when it is given: what the
  // objects table's clock times count from.
  std::optional<int> AccidentSecondsOfDay() const {
    if (!AccidentTime) {
      return std::nullopt;
    }
    return AccidentTime->Hour * 3600 + AccidentTime->Minute * 60;
  }
  bool operator==(const ReportDetails&) const = default;
};

// A signature line and, under it, what to write there by hand (empty when
// the name is given).
struct ReportSignature {
  std::string Line;
  std::string Hint;
};

struct ReportContent {
  std::string Title;
  std::vector<ReportRow> TitleBlock;
  // Between the title block and the signatures, in order.
  std::vector<ReportSection> Sections;
  std::vector<ReportSignature> Signatures;
  std::string Footer;  // the program's name and version
};

// The whole report of a forecast, made at the given time. The forecast's
// horizon is the one it was described with.
ReportContent MakeReport(const ForecastData& data, const ReportDetails& details,
                         const ReportTime& made);

// The report as plain text, lines ending in "\n".
std::string ReportPlainText(const ReportContent& report);

// "name: value", or the value alone.
std::string ReportRowText(const ReportRow& row);

// A cell of the report's objects table as it is printed, where its column
// is narrow: a number kept with the unit after it ("10 с") and a heading's
// "°" with its word, by no-break spaces.
std::string ReportCellText(std::string_view text);

// "dd.MM.yyyy HH:mm".
std::string FormatReportTime(const ReportTime& time);

// "Дата и время составления: dd.MM.yyyy HH:mm".
std::string ReportMadeLine(const ReportTime& made);

// The clock time seconds after a time, rounded down (or up) to the minute;
// none for a date that does not exist or a time beyond reckoning.
std::optional<ReportTime> AddSeconds(const ReportTime& time, double seconds,
                                     bool roundUp = false);

// The picture's place on the report's first page, in the units of the page.
struct ReportPictureFit {
  double Height = 0;
  bool TableHere = false;  // the objects table follows on the first page
  bool Drawn = false;      // tall enough to be drawn at all
};

// The picture takes the room the first page leaves between the text above
// and the signatures below, up to its own shape; the objects table (its
// height with the gap before it, none without a table) follows the footer
// on that page when the picture, giving up room to it, is still big enough
// to read, else it goes from the next page on. line: the text's line
// height.
ReportPictureFit FitReportPicture(double width, double room,
                                  std::optional<double> table, double line);

}  // namespace sdyav
