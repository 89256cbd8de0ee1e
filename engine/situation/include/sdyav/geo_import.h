// Objects from a GIS: the places of a GeoJSON (RFC 7946), KML or CSV file,
// as GIS users make them (ogr2ogr from an OpenStreetMap extract:
// settlements, schools, hospitals), each with its name and its latitude and
// longitude on WGS 84. A point is a place; a polygon is one at its
// centroid; lines are left out and counted. A file that cannot be read is
// refused whole with its reason, naming it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/georeference.h"

namespace sdyav {

// Larger files are refused before they are read.
inline constexpr std::uint64_t kPlacesMaxBytes = 64ULL << 20U;

struct ImportedPlace {
  std::string Name;  // trimmed, on one line; empty where the file has none
  GeoPoint At;
};

struct ImportedPlaces {
  std::vector<ImportedPlace> Places;
  int SkippedLines = 0;  // line features, which have no one place
  int SkippedEmpty = 0;  // features or rows with no coordinates
};

enum class PlacesFormat { GeoJson, Kml, Csv };

// Whether a name is one of such a file (.geojson, .json, .kml, .csv, in any
// case): what a file dialog offers.
bool IsPlacesFileName(std::string_view name);
// A file dialog's filter for them.
inline constexpr std::string_view kPlacesFilter =
    "Объекты из ГИС (*.geojson *.json *.kml *.csv)";

// The places of a file's bytes, its format told by its name's extension
// or, failing that, by its first character. The name is for the messages.
// Throws SituationError: "«schools.kml»: строка 12: ...".
ImportedPlaces ReadPlaces(std::string_view bytes, std::string_view name);

// A CSV's places: a header naming the columns, "," ";" or a tab between
// them as the header has most of, fields quoted as RFC 4180 allows, UTF-8
// (or Windows-1251 where it is not UTF-8). The coordinates in a WKT column
// (WKT, geometry: "POINT (37.62 55.75)", polygons), or in X and Y (as
// ogr2ogr's GEOMETRY=AS_XY writes them), or in columns of latitude and
// longitude (lat/lon, latitude/longitude, широта/долгота), with a point or
// a comma before the fraction; the name in a column "name" (or name:ru,
// название, наименование). Rows without coordinates are left out.
ImportedPlaces ReadPlacesCsv(std::string_view text, std::string_view name);
ImportedPlaces ReadPlacesGeoJson(std::string_view text, std::string_view name);
// KML's Placemarks, in any Document or Folder: their names, Points,
// Polygons and MultiGeometry. Read without a DTD or entities of its own:
// a file that has them is refused.
ImportedPlaces ReadPlacesKml(std::string_view text, std::string_view name);

// A refusal of the objects of a file: "Объекты из «schools.kml» не
// добавлены: why."
std::string PlacesRefusal(std::string_view file, std::string_view problem);

// What an import says to the user: "Добавлено объектов: 37 из
// «schools.geojson»; пропущено: 3 (линии)".
std::string ImportedPlacesNote(const ImportedPlaces& places,
                               std::string_view name);

}  // namespace sdyav
