#include "sdyav/geo_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "sdyav/map_geometry.h"
#include "sdyav/map_overlay.h"
#include "sdyav/picture_style.h"
#include "sdyav/report_content.h"
#include "sdyav/utf8.h"

namespace sdyav {
namespace {

namespace style = picturestyle;
using Json = nlohmann::ordered_json;

constexpr std::array<GeoFormatInfo, 3> kFormats{{
    {GeoFormat::Kml, "kml", "KML для Google Earth и онлайн-карт", "kml",
     "application/vnd.google-earth.kml+xml"},
    {GeoFormat::GeoJson, "geojson", "GeoJSON для ГИС", "geojson",
     "application/geo+json"},
    {GeoFormat::Gpx, "gpx", "Точки GPX для навигатора", "gpx",
     "application/gpx+xml"},
}};

// A GIS joins an outline's corners by straight lines in latitude and
// longitude, or along great circles: pieces this short keep either within a
// few metres of the zone's own sides and arc. A zone of thousands of
// kilometres takes longer ones, so that no side holds more than so many.
constexpr double kPieceMetres = 1000;
constexpr int kMostPieces = 256;
// 1e-7 degrees is about a centimetre.
constexpr int kDecimals = 7;

using Line = std::vector<GeoPoint>;

// The outline on the ground, a corner at most a piece apart, on WGS 84,
// each longitude within 180° of the one before: a shape across the
// antimeridian goes on past ±180°.
Line ToGeo(const std::vector<MapPoint>& outline, const LocalPlane& plane,
           bool closed) {
  Line out;
  const std::size_t n = outline.size();
  const std::size_t edges = closed ? n : (n == 0 ? 0 : n - 1);
  const auto add = [&](MapPoint p) {
    GeoPoint g = plane.ToGeo(p);
    if (!out.empty()) {
      g.Lon = out.back().Lon + std::remainder(g.Lon - out.back().Lon, 360.0);
    }
    out.push_back(g);
  };
  for (std::size_t i = 0; i < edges; ++i) {
    const MapPoint a = outline[i];
    const MapPoint b = outline[(i + 1) % n];
    const double length = std::hypot(b.East - a.East, b.North - a.North);
    const int pieces = std::clamp(
        static_cast<int>(std::ceil(length / kPieceMetres)), 1, kMostPieces);
    for (int k = 0; k < pieces; ++k) {
      const double t = static_cast<double>(k) / pieces;
      add({a.East + (b.East - a.East) * t, a.North + (b.North - a.North) * t});
    }
  }
  if (!closed && n > 0) {
    add(outline.back());
  }
  // A whole circle's outline ends where it began.
  while (closed && out.size() > 1 && out.back() == out.front()) {
    out.pop_back();
  }
  return out;
}

// Where the segment from a to b meets the meridian at lon.
GeoPoint Meet(GeoPoint a, GeoPoint b, double lon) {
  const double t = (lon - a.Lon) / (b.Lon - a.Lon);
  return {a.Lat + (b.Lat - a.Lat) * t, lon};
}

// The part of a ring on one side of a meridian (Sutherland–Hodgman; the
// zone and the sector are convex, so one part).
Line ClipRing(const Line& ring, double lon, bool west) {
  const auto inside = [&](GeoPoint p) {
    return west ? p.Lon <= lon : p.Lon >= lon;
  };
  Line out;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const GeoPoint prev = ring[(i + ring.size() - 1) % ring.size()];
    const GeoPoint cur = ring[i];
    if (inside(cur)) {
      if (!inside(prev)) {
        out.push_back(Meet(prev, cur, lon));
      }
      out.push_back(cur);
    } else if (inside(prev)) {
      out.push_back(Meet(prev, cur, lon));
    }
  }
  return out;
}

// The antimeridian a line crosses, if it does.
std::optional<double> Crossed(const Line& line) {
  for (const GeoPoint& p : line) {
    if (p.Lon > 180) {
      return 180;
    }
    if (p.Lon < -180) {
      return -180;
    }
  }
  return std::nullopt;
}

// Twice the ring's area in degrees, positive counter-clockwise.
double SignedArea(const Line& ring) {
  double sum = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const GeoPoint a = ring[i];
    const GeoPoint b = ring[(i + 1) % ring.size()];
    sum += a.Lon * b.Lat - b.Lon * a.Lat;
  }
  return sum;
}

// A ring as the parts on either side of the antimeridian, each within ±180°
// and counter-clockwise, not yet closed.
std::vector<Line> Rings(const Line& ring) {
  std::vector<Line> parts;
  if (ring.size() < 3) {
    return parts;
  }
  if (const std::optional<double> cut = Crossed(ring)) {
    for (const bool west : {true, false}) {
      Line part = ClipRing(ring, *cut, west);
      if (part.size() < 3) {
        continue;
      }
      const bool beyond = west ? *cut < 0 : *cut > 0;
      if (beyond) {
        for (GeoPoint& p : part) {
          p.Lon += *cut > 0 ? -360 : 360;
        }
      }
      parts.push_back(std::move(part));
    }
  } else {
    parts.push_back(ring);
  }
  for (Line& part : parts) {
    if (SignedArea(part) < 0) {
      std::reverse(part.begin() + 1, part.end());  // from the same corner
    }
  }
  return parts;
}

// A line as its pieces on either side of the antimeridian.
std::vector<Line> Lines(const Line& line) {
  std::vector<Line> parts;
  if (line.size() < 2) {
    return parts;
  }
  const std::optional<double> cut = Crossed(line);
  if (!cut) {
    parts.push_back(line);
    return parts;
  }
  const auto beyond = [&](GeoPoint p) {
    return *cut > 0 ? p.Lon > *cut : p.Lon < *cut;
  };
  Line piece{line.front()};
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (beyond(line[i]) != beyond(line[i - 1])) {
      const GeoPoint at = Meet(line[i - 1], line[i], *cut);
      piece.push_back(at);
      parts.push_back(std::move(piece));
      piece = {at};
    }
    piece.push_back(line[i]);
  }
  parts.push_back(std::move(piece));
  for (Line& part : parts) {
    const bool far = std::any_of(part.begin(), part.end(), beyond);
    if (far) {
      for (GeoPoint& p : part) {
        p.Lon += *cut > 0 ? -360 : 360;
      }
    }
  }
  return parts;
}

GeoPoint InRange(GeoPoint p) {
  p.Lon = std::remainder(p.Lon, 360.0);
  if (p.Lon == 180) {
    p.Lon = -180;
  }
  return p;
}

// A number to so many decimals, no exponent, no trailing zeros.
void AppendNumber(std::string& out, double value, int decimals) {
  // In whole units of the last decimal: exact, and no locale's separator,
  // as printf would take from the program's locale. Beyond any coordinate
  // or length the export holds, the figure is held to what an integer can.
  const double scale = std::pow(10.0, decimals);
  const double scaled = std::round(value * scale);
  auto units = std::isfinite(scaled)
                   ? static_cast<long long>(std::clamp(scaled, -9e15, 9e15))
                   : 0LL;
  if (units < 0) {
    out += '-';
    units = -units;
  }
  const auto unit = static_cast<long long>(scale);
  out += std::to_string(units / unit);
  std::string fraction = std::to_string(units % unit);
  fraction.insert(0, static_cast<std::size_t>(decimals) - fraction.size(), '0');
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
}

// A coordinate to the centimetre.
void AppendDegrees(std::string& out, double value) {
  AppendNumber(out, value, kDecimals);
}

std::string Hex(std::uint32_t rgb) {
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", static_cast<unsigned>(rgb));
  return text;
}

// KML's aabbggrr.
std::string KmlColour(std::uint32_t rgb, double opacity) {
  const auto alpha = static_cast<unsigned>(std::lround(opacity * 255));
  char text[12];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x", alpha, rgb & 0xFFU,
                (rgb >> 8U) & 0xFFU, (rgb >> 16U) & 0xFFU);
  return text;
}

// Text for XML: the markup's characters escaped, what XML 1.0 cannot hold
// (controls, broken UTF-8) as U+FFFD.
void AppendXml(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (n == 1) {
      switch (c) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&apos;";
          break;
        default:
          if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
            out += "\xEF\xBF\xBD";
          } else {
            out += static_cast<char>(c);
          }
      }
    } else if (n == 3 && c == 0xEF &&
               static_cast<unsigned char>(text[i + 1]) == 0xBF &&
               static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
      out += "\xEF\xBF\xBD";  // U+FFFE, U+FFFF
    } else {
      out.append(text.substr(i, n));
    }
    i += n;
  }
}

std::string Xml(std::string_view text) {
  std::string out;
  AppendXml(out, text);
  return out;
}

// What the export says of the forecast, its objects and its shapes, the
// same in every format.
struct Field {
  std::string Key;      // GeoJSON's property, KML's Data name
  std::string Heading;  // as the table and the report say it
  Json Value;
};

struct Feature {
  std::string Kind;  // "zone", "sector", "accepted-depth", "source", "object"
  std::string Name;
  std::string Description;
  std::string StyleId;
  std::uint32_t Colour = 0;
  std::vector<Field> Fields;
  // One of these three.
  std::vector<Line> Polygons;  // closed rings, without the first again
  std::vector<Line> Polylines;
  std::optional<GeoPoint> Point;
  // GeoJSON's simplestyle.
  double StrokeWidth = 1;
  double FillOpacity = 0;
};

std::string LengthText(double metres, const ForecastData& d) {
  return FormatLength(metres, d.Separator);
}

std::string Forecast(const ForecastData& d, int windFrom) {
  std::string out;
  out += d.ChoiceTexts[0];
  out += ", ";
  out += std::to_string(d.Quantity);
  out += " кг; ветер ";
  out += WindFromText(NormalAzimuth(windFrom));
  out += ", ";
  out += std::to_string(d.WindSpeed);
  out += " м/с";
  for (const std::string& line : d.Lines) {
    out += "; ";
    out += line;
  }
  if (!d.NoZone) {
    out += "; принятая глубина ";
    out += LengthText(d.AcceptedDepth, d);
  }
  if (d.BeyondTravel) {
    out += ". ";
    out += d.TravelWarning;
  }
  return out;
}

std::string_view VerdictKey(ZoneVerdict v) {
  switch (v) {
    case ZoneVerdict::InZone:
      return "in-zone";
    case ZoneVerdict::InSector:
      return "in-sector";
    case ZoneVerdict::Outside:
      break;
  }
  return "outside";
}

std::vector<Feature> Features(const GeoScene& s) {
  const ForecastData& d = s.Data;
  const ZoneGeometry zone(d, s.WindFrom);
  std::vector<Feature> out;
  const std::string forecast = Forecast(d, s.WindFrom);
  if (!d.NoZone && zone.Depth() > 0) {
    Feature sector;
    sector.Kind = "sector";
    sector.Name = kGeoSectorName;
    sector.StyleId = "sector";
    sector.Colour = style::kSector;
    sector.Description = "Угол " + std::to_string(d.SectorAngle) +
                         "°, радиус " + LengthText(zone.Depth(), d);
    sector.Fields = {
        {"angle", "Угол, °", d.SectorAngle},
        {"depth_m", "Радиус, м", std::round(zone.Depth() * 100) / 100},
    };
    sector.Polygons = Rings(ToGeo(zone.SectorOutline(), s.Plane, true));
    out.push_back(std::move(sector));

    Feature z;
    z.Kind = "zone";
    z.Name = kGeoZoneName;
    z.StyleId = "zone";
    z.Colour = style::kZone;
    z.Description = forecast;
    z.Fields = {
        {"substance", "Вещество", std::string(d.ChoiceTexts[0])},
        {"quantity_kg", "Количество, кг", d.Quantity},
        {"wind_from", "Ветер с азимута, °", NormalAzimuth(s.WindFrom)},
        {"wind_ms", "Скорость ветра, м/с", d.WindSpeed},
        {"depth_m", "Принятая глубина, м",
         std::round(d.AcceptedDepth * 100) / 100},
        {"calc_depth_m", "Глубина зоны заражения, м",
         std::round(static_cast<double>(d.Result.Depth) * 100) / 100},
        {"width_m", "Ширина зоны заражения, м",
         std::round(static_cast<double>(d.Result.Width) * 100) / 100},
        {"duration", "Продолжительность действия", d.DurationText},
    };
    z.Polygons = Rings(ToGeo(zone.ZoneOutline(), s.Plane, true));
    z.StrokeWidth = 2;
    z.FillOpacity = style::kZoneOpacityOnMap;
    out.push_back(std::move(z));

    // The accepted depth's arc across the sector: where the zone ends.
    Feature arc;
    arc.Kind = "accepted-depth";
    arc.Name = d.BeyondTravel
                   ? "Гп = " + d.TravelLimitText
                   : "Принятая глубина " + LengthText(zone.Depth(), d);
    arc.StyleId = "accepted-depth";
    arc.Colour = d.BeyondTravel ? style::kTravelLimit : style::kZoneOutline;
    arc.Description = "Принятая глубина " + LengthText(zone.Depth(), d) +
                      (d.BeyondTravel ? ". " + d.TravelWarning : "");
    arc.Fields = {
        {"depth_m", "Принятая глубина, м",
         std::round(zone.Depth() * 100) / 100},
        {"beyond_travel", "Глубина больше Гп", d.BeyondTravel},
    };
    std::vector<MapPoint> along = zone.SectorOutline();
    if (zone.SectorHalfAngle() < 180 && !along.empty()) {
      along.erase(along.begin());  // the source
    }
    arc.Polylines = Lines(ToGeo(along, s.Plane, false));
    arc.StrokeWidth = 2;
    out.push_back(std::move(arc));
  }

  Feature source;
  source.Kind = "source";
  source.Name = kGeoSourceName;
  source.StyleId = "source";
  source.Colour = style::kInk;
  source.Description = forecast;
  source.Point = InRange(s.Plane.Centre());
  out.push_back(std::move(source));

  const std::vector<std::string> headings = ObjectsTableHeadings(s.WithClock);
  for (const ObjectRow& row : s.Rows) {
    Feature o;
    o.Kind = "object";
    o.Name = row.Name;
    o.StyleId =
        d.NoZone ? "outside" : std::string(VerdictKey(row.Place.Verdict));
    o.Colour =
        VerdictColour(d.NoZone ? ZoneVerdict::Outside : row.Place.Verdict);
    o.Point = InRange(s.Plane.ToGeo(row.At));
    const Json arrival =
        !d.NoZone && row.Place.Reached
            ? Json(std::round(static_cast<double>(row.Place.ArrivalTime) * 10) /
                   10)
            : Json(nullptr);
    o.Fields = {
        {"distance_m", headings[1], std::llround(row.Place.Distance)},
        {"azimuth", headings[2], std::llround(row.Place.Azimuth) % 360},
        {"verdict", headings[3], row.VerdictText},
        {"zone", "",
         d.NoZone ? "outside" : std::string(VerdictKey(row.Place.Verdict))},
        {"arrival", headings[4], row.ArrivalText},
        {"arrival_s", "Подход воздуха, с", arrival},
        {"harm_end", headings[5], row.HarmEndText},
    };
    if (s.WithClock) {
      o.Fields.push_back({"clock", headings[6], row.ClockText});
      o.Fields.push_back({"end_clock", headings[7], row.HarmEndClockText});
    }
    if (row.Main) {
      o.Fields.push_back({"main", "", true});
    }
    for (const Field& f : o.Fields) {
      if (f.Heading.empty() || f.Key == "arrival_s" || !f.Value.is_string()) {
        continue;
      }
      if (!o.Description.empty()) {
        o.Description += "; ";
      }
      o.Description += f.Heading + ": " + f.Value.get<std::string>();
    }
    o.Description = row.DistanceText + " м, азимут " + row.AzimuthText + "°; " +
                    o.Description;
    out.push_back(std::move(o));
  }
  return out;
}

std::string Title() { return std::string(kReportTitle); }

// GeoJSON ------------------------------------------------------------------

void AppendPosition(std::string& out, GeoPoint p) {
  out += '[';
  AppendDegrees(out, p.Lon);
  out += ',';
  AppendDegrees(out, p.Lat);
  out += ']';
}

void AppendRing(std::string& out, const Line& ring) {
  out += "[[";
  for (std::size_t i = 0; i <= ring.size(); ++i) {
    if (i != 0) {
      out += ',';
    }
    AppendPosition(out, ring[i % ring.size()]);
  }
  out += "]]";
}

void AppendLine(std::string& out, const Line& line) {
  out += '[';
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i != 0) {
      out += ',';
    }
    AppendPosition(out, line[i]);
  }
  out += ']';
}

std::string GeoJsonGeometry(const Feature& f) {
  std::string out;
  if (f.Point) {
    out += R"({"type":"Point","coordinates":)";
    AppendPosition(out, *f.Point);
  } else if (f.Polygons.size() == 1) {
    out += R"({"type":"Polygon","coordinates":)";
    AppendRing(out, f.Polygons.front());
  } else if (!f.Polygons.empty()) {
    out += R"({"type":"MultiPolygon","coordinates":[)";
    for (std::size_t i = 0; i < f.Polygons.size(); ++i) {
      out += i != 0 ? "," : "";
      AppendRing(out, f.Polygons[i]);
    }
    out += ']';
  } else if (f.Polylines.size() == 1) {
    out += R"({"type":"LineString","coordinates":)";
    AppendLine(out, f.Polylines.front());
  } else {
    out += R"({"type":"MultiLineString","coordinates":[)";
    for (std::size_t i = 0; i < f.Polylines.size(); ++i) {
      out += i != 0 ? "," : "";
      AppendLine(out, f.Polylines[i]);
    }
    out += ']';
  }
  out += '}';
  return out;
}

std::string Dump(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string WriteGeoJson(const std::vector<Feature>& features) {
  std::string out = R"({"type":"FeatureCollection","name":)";
  out += Dump(Json(Title()));
  out += ",\"features\":[\n";
  for (std::size_t i = 0; i < features.size(); ++i) {
    const Feature& f = features[i];
    if (f.Polygons.empty() && f.Polylines.empty() && !f.Point) {
      continue;
    }
    Json props;
    props["kind"] = f.Kind;
    props["name"] = f.Name;
    props["description"] = f.Description;
    for (const Field& field : f.Fields) {
      props[field.Key] = field.Value;
    }
    // simplestyle, which geojson.io and the online map builders read.
    if (f.Point) {
      props["marker-color"] = Hex(f.Colour);
    } else {
      props["stroke"] = Hex(f.Kind == "zone" ? style::kZoneOutline : f.Colour);
      props["stroke-width"] = f.StrokeWidth;
      if (!f.Polygons.empty()) {
        props["fill"] = Hex(f.Colour);
        props["fill-opacity"] = f.FillOpacity;
      }
    }
    out += i != 0 ? ",\n" : "";
    out += R"({"type":"Feature","properties":)";
    out += Dump(props);
    out += R"(,"geometry":)";
    out += GeoJsonGeometry(f);
    out += '}';
  }
  out += "\n]}\n";
  return out;
}

// KML ----------------------------------------------------------------------

void AppendKmlCoordinates(std::string& out, const Line& line, bool closed) {
  out += "<coordinates>";
  const std::size_t n = closed ? line.size() + 1 : line.size();
  for (std::size_t i = 0; i < n; ++i) {
    out += i != 0 ? " " : "";
    const GeoPoint p = line[i % line.size()];
    AppendDegrees(out, p.Lon);
    out += ',';
    AppendDegrees(out, p.Lat);
  }
  out += "</coordinates>";
}

void AppendKmlGeometry(std::string& out, const Feature& f) {
  if (f.Point) {
    out += "<Point>";
    AppendKmlCoordinates(out, {*f.Point}, false);
    out += "</Point>";
    return;
  }
  const std::size_t parts =
      f.Polygons.empty() ? f.Polylines.size() : f.Polygons.size();
  if (parts > 1) {
    out += "<MultiGeometry>";
  }
  for (const Line& ring : f.Polygons) {
    // Along the ground between corners, as the zone lies on it.
    out += "<Polygon><tessellate>1</tessellate><outerBoundaryIs><LinearRing>";
    AppendKmlCoordinates(out, ring, true);
    out += "</LinearRing></outerBoundaryIs></Polygon>";
  }
  for (const Line& line : f.Polylines) {
    out += "<LineString><tessellate>1</tessellate>";
    AppendKmlCoordinates(out, line, false);
    out += "</LineString>";
  }
  if (parts > 1) {
    out += "</MultiGeometry>";
  }
}

void AppendKmlStyle(std::string& out, std::string_view id,
                    std::string_view body) {
  out += "<Style id=\"";
  out += id;
  out += "\">";
  out += body;
  out += "</Style>\n";
}

std::string IconStyle(std::uint32_t rgb, double scale) {
  char size[16];
  std::snprintf(size, sizeof size, "%.1f", scale);
  // A white circle, tinted by the colour, from Google Earth's own icons.
  return "<IconStyle><color>" + KmlColour(rgb, 1) + "</color><scale>" + size +
         "</scale><Icon><href>https://maps.google.com/mapfiles/kml/shapes/"
         "placemark_circle.png</href></Icon></IconStyle>";
}

std::string WriteKml(const std::vector<Feature>& features, const GeoScene& s) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n<Document>\n<name>";
  AppendXml(out, Title());
  out += "</name>\n<description>";
  AppendXml(out, Forecast(s.Data, s.WindFrom));
  out += "</description>\n";
  AppendKmlStyle(out, "zone",
                 "<LineStyle><color>" + KmlColour(style::kZoneOutline, 1) +
                     "</color><width>2</width></LineStyle><PolyStyle><color>" +
                     KmlColour(style::kZone, style::kZoneOpacityOnMap) +
                     "</color></PolyStyle>");
  AppendKmlStyle(out, "sector",
                 "<LineStyle><color>" + KmlColour(style::kSector, 1) +
                     "</color><width>1</width></LineStyle><PolyStyle><fill>0"
                     "</fill></PolyStyle>");
  const std::uint32_t arcColour =
      s.Data.BeyondTravel ? style::kTravelLimit : style::kZoneOutline;
  AppendKmlStyle(out, "accepted-depth",
                 "<LineStyle><color>" + KmlColour(arcColour, 1) +
                     "</color><width>2</width></LineStyle>");
  AppendKmlStyle(out, "source", IconStyle(style::kInk, 1.1));
  for (const ZoneVerdict v :
       {ZoneVerdict::InZone, ZoneVerdict::InSector, ZoneVerdict::Outside}) {
    AppendKmlStyle(out, VerdictKey(v), IconStyle(VerdictColour(v), 0.9));
  }
  bool inObjects = false;
  out += "<Folder><name>Зоны</name>\n";
  for (const Feature& f : features) {
    if (f.Polygons.empty() && f.Polylines.empty() && !f.Point) {
      continue;
    }
    if (f.Point && !inObjects) {
      out += "</Folder>\n<Folder><name>Объекты</name>\n";
      inObjects = true;
    }
    out += "<Placemark><name>";
    AppendXml(out, f.Name);
    out += "</name><description>";
    AppendXml(out, f.Description);
    out += "</description><styleUrl>#";
    out += f.StyleId;
    out += "</styleUrl>";
    std::string data;
    for (const Field& field : f.Fields) {
      if (field.Heading.empty()) {
        continue;
      }
      data += "<Data name=\"" + field.Key + "\"><displayName>" +
              Xml(field.Heading) + "</displayName><value>";
      if (field.Value.is_string()) {
        AppendXml(data, field.Value.get<std::string>());
      } else if (field.Value.is_boolean()) {
        data += field.Value.get<bool>() ? "да" : "нет";
      } else if (field.Value.is_number_float()) {
        AppendNumber(data, field.Value.get<double>(), 2);
      } else if (!field.Value.is_null()) {
        data += Dump(field.Value);
      }
      data += "</value></Data>";
    }
    if (!data.empty()) {
      out += "<ExtendedData>" + data + "</ExtendedData>";
    }
    AppendKmlGeometry(out, f);
    out += "</Placemark>\n";
  }
  out += "</Folder>\n</Document>\n</kml>\n";
  return out;
}

// GPX ----------------------------------------------------------------------

std::string WriteGpx(const std::vector<Feature>& features, const GeoScene& s) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gpx version=\"1.1\" creator=\"";
  out += kProgramName;
  out += "\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n<metadata><name>";
  AppendXml(out, Title());
  out += "</name><desc>";
  AppendXml(out, Forecast(s.Data, s.WindFrom));
  out += "</desc></metadata>\n";
  for (const Feature& f : features) {
    if (!f.Point) {
      continue;
    }
    out += "<wpt lat=\"";
    AppendDegrees(out, f.Point->Lat);
    out += "\" lon=\"";
    AppendDegrees(out, f.Point->Lon);
    out += "\"><name>";
    AppendXml(out, f.Name);
    out += "</name><desc>";
    AppendXml(out, f.Description);
    out += "</desc><type>";
    const auto verdict =
        std::find_if(f.Fields.begin(), f.Fields.end(),
                     [](const Field& field) { return field.Key == "verdict"; });
    AppendXml(out, verdict != f.Fields.end() ? verdict->Value.get<std::string>()
                                             : std::string("источник"));
    out += "</type></wpt>\n";
  }
  out += "</gpx>\n";
  return out;
}

}  // namespace

std::span<const GeoFormatInfo> GeoFormats() { return kFormats; }

const GeoFormatInfo& GeoFormatOf(GeoFormat format) {
  return kFormats[static_cast<std::size_t>(format)];
}

std::string GeoExportProblem(const GeoScene& s) {
  const ZoneGeometry zone(s.Data, s.WindFrom);
  if (s.Data.NoZone || !(zone.Depth() > 0)) {
    return {};
  }
  for (const double lat : {90.0, -90.0}) {
    if (zone.Locate(s.Plane.ToPlane({lat, 0})).Verdict !=
        ZoneVerdict::Outside) {
      return std::string(lat > 0 ? "Северный" : "Южный") +
             " полюс в зоне возможного заражения: такую зону в широте и "
             "долготе не записать.";
    }
  }
  return {};
}

std::string WriteGeoExport(GeoFormat format, const GeoScene& scene) {
  const std::vector<Feature> features = Features(scene);
  switch (format) {
    case GeoFormat::Kml:
      return WriteKml(features, scene);
    case GeoFormat::GeoJson:
      return WriteGeoJson(features);
    case GeoFormat::Gpx:
      break;
  }
  return WriteGpx(features, scene);
}

}  // namespace sdyav
