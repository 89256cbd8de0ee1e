#include "sdyav/objects_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "sdyav/coordinates.h"
#include "sdyav/format.h"
#include "sdyav/message_text.h"

namespace sdyav {
namespace {

std::string Whole(double value) {
  return std::to_string(static_cast<long long>(std::floor(value + 0.5)));
}

ObjectRow MakeRow(std::string name, MapPoint at, const PointPlace& place,
                  const ForecastData& d, std::optional<int> accidentSeconds) {
  ObjectRow row;
  row.Name = std::move(name);
  row.At = at;
  row.Place = place;
  row.DistanceText = Whole(place.Distance);
  const long long azimuth = std::llround(place.Azimuth) % 360;
  row.AzimuthText = std::to_string(azimuth);
  row.HarmEndText = "—";
  if (d.NoZone) {
    // Nothing released, no air to arrive: as the picture and the verdict say.
    row.VerdictText = std::string(kNoZoneText);
    row.ArrivalText = "—";
    return row;
  }
  row.VerdictText = std::string(VerdictText(place.Verdict));
  if (place.PastTravel) {
    row.VerdictText += ": " + BeyondTravelReason(d.HorizonHours);
  }
  row.ArrivalText = ArrivalPhrase(place);
  const bool harmed = place.Verdict != ZoneVerdict::Outside;
  const double end = HarmEndSeconds(place.ArrivalTime, d.Result.Duration);
  if (harmed) {
    row.HarmEndText = "через " + FormatHoursMinutes(end);
  }
  if (accidentSeconds && place.Reached) {
    row.ClockText = ClockText(*accidentSeconds, place.ArrivalTime);
    if (harmed) {
      row.HarmEndClockText = EndClockText(*accidentSeconds, end);
    }
  }
  return row;
}

// The clock time seconds after the accident, to the minute.
std::string ClockAt(int accidentSeconds, double seconds, bool roundUp) {
  const double at = accidentSeconds + std::max(seconds, 0.0);
  // Beyond any forecast; it keeps the integer conversion sound.
  const double whole =
      std::fmin(roundUp ? std::ceil(at / 60) : std::floor(at / 60), 1e15);
  const auto minutes = static_cast<long long>(whole);
  const long long days = minutes / (24 * 60);
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", minutes / 60 % 24,
                minutes % 60);
  std::string out = text;
  if (days > 0) {
    out += " (+" + GroupDigits(std::to_string(days)) + " сут.)";
  }
  return out;
}

}  // namespace

std::string ArrivalPhrase(const PointPlace& place) {
  if (!place.Reached) {
    return "не подойдёт";
  }
  if (!(place.ArrivalTime > 0)) {
    return "сразу";
  }
  return sdyav::ArrivalPhrase(
      FormatHoursMinutes(static_cast<double>(place.ArrivalTime)));
}

std::string ClockText(int accidentSeconds, float arrival) {
  // Whole seconds first: the clock never says later than the air comes.
  return ClockAt(accidentSeconds, std::floor(static_cast<double>(arrival)),
                 false);
}

std::string EndClockText(int accidentSeconds, double seconds) {
  return ClockAt(accidentSeconds, seconds, true);
}

std::vector<ObjectRow> BuildObjectsTable(
    const ForecastData& data, const ZoneGeometry& zone,
    const std::vector<SituationObject>& objects, const MapFrame& frame,
    std::optional<int> accidentSeconds, std::string_view mainName) {
  std::vector<ObjectRow> rows;
  rows.reserve(objects.size() + 1);
  const PointPlace main = zone.LocatePolar(data.Distance, zone.AxisAzimuth());
  rows.push_back(MakeRow(std::string(mainName),
                         PointAt(data.Distance, zone.AxisAzimuth()), main, data,
                         accidentSeconds));
  rows.front().Main = true;
  const auto located = [&frame](ObjectRow& row) {
    if (const std::optional<GeoPoint> geo = frame.GroundToGeo(row.At)) {
      row.Geo = geo;
      row.CoordinatesText = CoordinatesText(*geo);
    }
  };
  located(rows.front());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const SituationObject& o = objects[i];
    const MapPoint at = ObjectPoint(o, frame);
    // Typed by distance and azimuth, taken as typed.
    const PointPlace place = o.At || o.Geo
                                 ? zone.Locate(at)
                                 : zone.LocatePolar(o.Distance, o.Azimuth);
    rows.push_back(MakeRow(o.Name, at, place, data, accidentSeconds));
    rows.back().Index = static_cast<int>(i);
    located(rows.back());
    if (o.Geo && rows.back().Geo) {
      // As given, not as they came back through the plane.
      rows.back().Geo = o.Geo;
      rows.back().CoordinatesText = CoordinatesText(*o.Geo);
    }
  }
  std::stable_sort(
      rows.begin() + 1, rows.end(), [](const ObjectRow& a, const ObjectRow& b) {
        if (a.Place.Reached != b.Place.Reached) {
          return a.Place.Reached;
        }
        return a.Place.Reached && a.Place.ArrivalTime < b.Place.ArrivalTime;
      });
  return rows;
}

std::vector<std::string> ObjectsTableHeadings(bool withClock,
                                              bool withCoordinates) {
  std::vector<std::string> h{"Объект", "Расстояние, м", "Азимут, °"};
  if (withCoordinates) {
    h.emplace_back("Координаты");
  }
  for (const char* heading :
       {"Положение", "Подход воздуха", "Окончание действия"}) {
    h.emplace_back(heading);
  }
  if (withClock) {
    h.emplace_back("Время подхода");
    h.emplace_back("Время окончания");
  }
  return h;
}

std::vector<std::string> ObjectsTableCells(const ObjectRow& row, bool withClock,
                                           bool withCoordinates) {
  std::vector<std::string> c{row.Name, row.DistanceText, row.AzimuthText};
  if (withCoordinates) {
    c.push_back(row.CoordinatesText);
  }
  c.push_back(row.VerdictText);
  c.push_back(row.ArrivalText);
  c.push_back(row.HarmEndText);
  if (withClock) {
    c.push_back(row.ClockText);
    c.push_back(row.HarmEndClockText);
  }
  return c;
}

bool ObjectsTableHasCoordinates(const std::vector<ObjectRow>& rows) {
  return !rows.empty() && rows.front().Geo.has_value();
}

std::string ObjectsTableText(const std::vector<ObjectRow>& rows,
                             bool withClock) {
  std::string out;
  const auto line = [&out](const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) {
        out += '\t';
      }
      // A tab or line break typed into a name would break the columns, a
      // name starting "=" would be pasted into a spreadsheet as a formula.
      out += SpreadsheetCell(cells[i]);
    }
    out += '\n';
  };
  const bool geo = ObjectsTableHasCoordinates(rows);
  line(ObjectsTableHeadings(withClock, geo));
  for (const ObjectRow& row : rows) {
    line(ObjectsTableCells(row, withClock, geo));
  }
  return out;
}

SituationObject NewTypedObject(const Situation& situation) {
  SituationObject o;
  o.Name = "Объект " + std::to_string(situation.Objects.size() + 1);
  o.Distance = 1000;
  o.Azimuth = (situation.WindFrom % 360 + 540) % 360;
  return o;
}

bool ReportHasObjects(const std::vector<ObjectRow>& rows) {
  return rows.size() > 1;
}

std::string ReportPlainText(const ReportContent& report,
                            const std::vector<ObjectRow>& rows,
                            bool withClock) {
  std::string text = ReportPlainText(report);
  if (ReportHasObjects(rows)) {
    text += '\n';
    text += kObjectsTableTitle;
    text += '\n';
    text += ObjectsTableText(rows, withClock);
  }
  return text;
}

}  // namespace sdyav
