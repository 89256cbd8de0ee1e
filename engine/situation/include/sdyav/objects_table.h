// The objects around the site as one table: where each stands, what the
// zone means for it and when the air comes, for the window, the page and
// the report alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/forecast_data.h"
#include "sdyav/map_frame.h"
#include "sdyav/map_geometry.h"
#include "sdyav/report_content.h"
#include "sdyav/situation.h"

namespace sdyav {

// The report's heading over the table.
inline constexpr std::string_view kObjectsTableTitle =
    "Объекты в районе аварии";

// The index of the main object where an object's index is asked for.
inline constexpr int kMainObjectIndex = -1;

struct ObjectRow {
  std::string Name;
  MapPoint At;  // on the ground, from the source
  PointPlace Place;
  std::string DistanceText;  // whole metres: "2500"
  std::string AzimuthText;   // whole degrees: "100"
  // "в зоне заражения"; beyond the accepted depth where the way the air
  // goes in the horizon makes it, why: "вне зон: дальше, чем воздух
  // пройдёт за 4 ч".
  std::string VerdictText;
  std::string ArrivalText;  // "через 8 мин 20 с"
  // In a zone harm starts when the air comes and lasts the duration: when
  // it ends, "через 1 ч 26 мин 40 с"; "—" outside the zones.
  std::string HarmEndText;
  // With an accident time only: the arrival's clock time, "14:08", and in
  // a zone the end's, "15:27", never before it.
  std::string ClockText;
  std::string HarmEndClockText;
  // Where the source has coordinates: the row's, and as shown,
  // "55,75123° с. ш., 37,61777° в. д.".
  std::optional<GeoPoint> Geo;
  std::string CoordinatesText;
  bool Main = false;  // the main window's object on the axis
  // Else its place in the situation's objects.
  int Index = kMainObjectIndex;
};

// The main window's object first, named mainName, on the axis at the
// typed distance, then the situation's objects by arrival time, those the
// wind does not carry the air to last, each group in the order given.
// accidentSeconds: the time of day of the accident, in seconds after
// midnight, if known.
std::vector<ObjectRow> BuildObjectsTable(
    const ForecastData& data, const ZoneGeometry& zone,
    const std::vector<SituationObject>& objects, const MapFrame& frame,
    std::optional<int> accidentSeconds = std::nullopt,
    std::string_view mainName = kMainObjectName);

// A row's place where the depth is 0, and its arrival then "—".
inline constexpr std::string_view kNoZoneText = "зоны заражения нет";

// The arrival for a row: "через 8 мин 20 с", "менее чем через 1 с", "сразу"
// at the source, "не подойдёт" where the wind does not carry the air.
std::string ArrivalPhrase(const PointPlace& place);

// The clock time of an arrival after an accident at a time of day: "14:08",
// rounded down to the minute, "14:08 (+1 сут.)" on a later day.
std::string ClockText(int accidentSeconds, float arrival);
// The same for the end of harm seconds after the accident, rounded up: the
// clock never says it ends sooner than it does.
std::string EndClockText(int accidentSeconds, double seconds);

// The table's column headings; with clock times, two more; with
// coordinates, one more after the azimuth.
std::vector<std::string> ObjectsTableHeadings(bool withClock,
                                              bool withCoordinates = false);
// One row's cells in the headings' order.
std::vector<std::string> ObjectsTableCells(const ObjectRow& row, bool withClock,
                                           bool withCoordinates = false);
// Whether the rows have coordinates: all of them or none do.
bool ObjectsTableHasCoordinates(const std::vector<ObjectRow>& rows);
// The table as plain text: the headings and each row, cells between tabs,
// with coordinates where the rows have them.
std::string ObjectsTableText(const std::vector<ObjectRow>& rows,
                             bool withClock);

// The object "Добавить объект" adds, in the window and the page alike:
// numbered after those there are, 1000 m down the wind's axis.
SituationObject NewTypedObject(const Situation& situation);

// The report carries the table only with objects beyond the main one.
bool ReportHasObjects(const std::vector<ObjectRow>& rows);
// The report's plain text and, when it carries one, the table after it
// under its heading: what every front end copies.
std::string ReportPlainText(const ReportContent& report,
                            const std::vector<ObjectRow>& rows, bool withClock);

}  // namespace sdyav
