// A map's calibration from the files beside its image, as GIS users have
// them: a world file alone (in metres: only a scale and north; in degrees:
// WGS 84's latitude and longitude), a world file with a .prj (Web
// Mercator, latitude and longitude, UTM, Pulkovo 1942's Gauss–Krüger), an
// OziExplorer .map (WGS 84 or Pulkovo 1942; latitude and longitude,
// Mercator, transverse Mercator), a KML GroundOverlay's LatLonBox. A file
// that cannot be used is refused with its reason, naming it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/georeference.h"
#include "sdyav/world_file.h"

namespace sdyav {

// A file found beside the map: its name (as found, no folder) and its bytes
// as they are (a .map is often in Windows-1251).
struct CalibrationFile {
  std::string Name;
  std::string Text;
};

// No calibration is larger; the front ends read no more of a file.
inline constexpr std::size_t kCalibrationMaxBytes = 1U << 20U;

// The names looked for beside a map, in the order of preference: its world
// files as WorldFileNames gives them, then plan.prj, plan.map and plan.kml,
// each in lower and upper case.
std::vector<std::string> CalibrationFileNames(std::string_view mapFileName);
// The extensions of a calibration's files (.pgw, .jgw, .tfw, .wld, .prj,
// .map, .kml), and whether a name has one of them, in any case: what the
// page lets be chosen with a map.
std::span<const std::string_view> CalibrationFileExtensions();
// Those beyond the world files': .prj, .map, .kml.
std::span<const std::string_view> CalibrationCompanionExtensions();
bool IsCalibrationFileName(std::string_view name);

struct Calibration {
  // Real coordinates, or else only a scale and north in metres: a world
  // file in metres without a .prj, read as it always was.
  std::optional<Georeference> Geo;
  std::optional<WorldFileMap> Plane;
  std::string Used;  // the name of the file that gave it
  // For the user, what was read and how well: "Привязка «plan.map»:
  // Пулково 1942 / Гаусс–Крюгер, зона 7; 4 точки, невязка 1,2 м
  // (наибольшая 2,0 м)". Empty for a world file in metres.
  std::string Note;
};

// The calibration of an image of width × height from the files found
// beside it, in any order: the first of a world file (with the .prj of its
// name, or any .prj, when there is one), a .map, a .kml. None when there
// is none of them. Throws SituationError, naming the file and why, when
// the one to use cannot be used.
std::optional<Calibration> ReadCalibration(
    const std::vector<CalibrationFile>& files, double width, double height);

// The projection a .prj's WKT names: the coordinate systems above, on WGS
// 84 or Pulkovo 1942, in metres or degrees. Throws SituationError naming
// the file and why.
MapProjection ReadPrj(std::string_view wkt, std::string_view name);

// An OziExplorer .map fitted to its points: two give a map that is not
// turned, its scales across and down each its own (as OziExplorer and GDAL
// read two); three and more the whole affine by least squares, with the
// residuals on the ground.
struct OziCalibration {
  Georeference Geo;
  std::string Image;  // the image its third line names, as UTF-8, no folder
  int Points = 0;
  double RmsResidual = 0;  // m
  double MaxResidual = 0;  // m
  int WorstPoint = 0;      // its number in the file
};
OziCalibration ReadOziMap(std::string_view text, std::string_view name,
                          double width, double height);

// A KML GroundOverlay's LatLonBox over the whole image, turned by its
// rotation about its centre (counter-clockwise, as KML 2.2 says, in the
// plane of longitude and latitude).
struct KmlCalibration {
  Georeference Geo;
  std::string Image;  // its Icon's href
};
KmlCalibration ReadGroundOverlay(std::string_view text, std::string_view name,
                                 double width, double height);

}  // namespace sdyav
