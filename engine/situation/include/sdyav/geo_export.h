// The situation for a GIS, in real coordinates: KML 2.2 for Google Earth and
// the online map builders, GeoJSON (RFC 7946) and GPX 1.1 waypoints. The
// zone, the sector and the accepted depth's arc go from the situation's
// plane round the source to WGS 84; the source and every row of the objects
// table go with their verdicts and times, in the pictures' colours, named
// in Russian, UTF-8. The front ends only save the bytes.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/forecast_data.h"
#include "sdyav/georeference.h"
#include "sdyav/objects_table.h"

namespace sdyav {

enum class GeoFormat { Kml, GeoJson, Gpx };

struct GeoFormatInfo {
  GeoFormat Format;
  std::string_view Name;         // for scripts and the command line: "kml"
  std::string_view Description;  // for a file dialog: "Точки GPX"
  std::string_view Extension;    // without the dot: "kml"
  std::string_view MediaType;    // "application/vnd.google-earth.kml+xml"
};
// KML, GeoJSON, GPX, in that order.
std::span<const GeoFormatInfo> GeoFormats();
const GeoFormatInfo& GeoFormatOf(GeoFormat format);

// The names of what is exported, as Google Earth and the GIS list them.
inline constexpr std::string_view kGeoZoneName = "Зона заражения";
inline constexpr std::string_view kGeoSectorName = "Зона возможного заражения";
inline constexpr std::string_view kGeoSourceName = "Источник";

// Why a situation without real coordinates is not exported.
inline constexpr std::string_view kGeoExportNeedsCoordinates =
    "Обстановку нельзя выгрузить в ГИС: у источника нет широты и долготы. "
    "Откройте карту с привязкой (world-файл с .prj, .map OziExplorer, KML) "
    "или задайте координаты источника.";

// What is exported: a forecast's zone with the wind from windFrom, the
// objects table's rows (their points on the plane, in metres from the
// source) and the plane round the source that puts them on WGS 84.
struct GeoScene {
  const ForecastData& Data;
  int WindFrom = 0;
  const std::vector<ObjectRow>& Rows;
  LocalPlane Plane;
  bool WithClock = false;  // the rows have clock times
};

// Why the scene cannot be written, else empty: a zone over a pole has no
// outline in latitude and longitude.
std::string GeoExportProblem(const GeoScene& scene);

// The file's bytes. Outlines run a kilometre a piece (a zone of thousands
// of kilometres, 256 pieces a side), so that the GIS's straight lines
// between their corners keep to the zone's geodesic sides and arc; a shape
// across the antimeridian is cut in two along it (RFC 7946); outer rings
// run counter-clockwise. Only where GeoExportProblem is empty.
std::string WriteGeoExport(GeoFormat format, const GeoScene& scene);

}  // namespace sdyav
