// The situation file (*.sdyav.json): everything the forecast and its report
// rest on, as the user left it: the main window's inputs, the report's
// details and horizon, the map and its scale and north (or its
// georeference, its pixels' latitude and longitude), the source, the
// wind's direction, the main object's name and the objects around the site,
// in one JSON document that every front end reads and writes the same way.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sdyav/georeference.h"
#include "sdyav/host.h"
#include "sdyav/pixel.h"
#include "sdyav/report_content.h"
#include "sdyav/tables.h"

namespace sdyav {

inline constexpr std::string_view kMainObjectName = "Объект экономики";

struct SituationMap {
  // A path relative to the situation file, or a data: URL.
  std::string Image;
  // With a georeference the map is in real coordinates, and its scale and
  // north are where it puts them; else two points Metres apart on the
  // ground, and north. Metres 0 without a georeference: the file gave the
  // map no scale of its own, and the calibration beside its image is to
  // give it one.
  PixelLine Scale;
  double Metres = 0;
  std::optional<PixelLine> North;  // from south to north; none: north is up
  std::optional<Georeference> Geo;
  bool operator==(const SituationMap&) const = default;
};

struct SituationObject {
  std::string Name;
  // On the map, or by its coordinates (WGS 84), or by distance (m) and
  // azimuth (degrees) from the source.
  std::optional<PixelPoint> At;
  double Distance = 0;
  double Azimuth = 0;
  std::optional<GeoPoint> Geo;
  bool operator==(const SituationObject&) const = default;
};

// The main window's seven inputs. Each is none where the file does not
// give it (an older one keeps the substance, storage and quantity only),
// and that input is then left as it is.
struct SituationInputs {
  std::array<std::optional<int>, kChoiceCount> Choices;  // positions
  // A number field's digits as it shows them, empty for an empty field.
  std::optional<std::string> Distance;  // m
  std::optional<std::string> Quantity;  // kg
  bool operator==(const SituationInputs&) const = default;
};

// The inputs as a front end shows them, read through its host operations.
SituationInputs InputsOf(const ForecastHost& host);

struct Situation {
  SituationInputs Inputs;
  // The report's details with the horizon; none in an older file, and
  // then they are left as they are.
  std::optional<ReportDetails> Details;
  std::optional<SituationMap> Map;
  PixelPoint Source;
  // The source's coordinates (WGS 84) as typed, where the map has no
  // georeference to give them (or there is no map): what places the
  // objects given by coordinates. With a georeference they are where the
  // source stands on the map.
  std::optional<GeoPoint> SourceGeo;
  int WindFrom = 0;
  // The name of the main window's object, on the axis at its distance.
  std::string MainObject{kMainObjectName};
  std::vector<SituationObject> Objects;
  bool operator==(const Situation&) const = default;
};

// Why a file is refused, naming the key and the problem.
class SituationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger files are refused before they are read: the map may travel inside
// as a data: URL, but no situation needs more.
inline constexpr std::uint64_t kSituationMaxBytes = 64ULL << 20U;
void CheckSituationSize(std::uint64_t bytes);
// No real plan comes near these; past them a file is refused, and no more
// objects are added, as the report's details are bounded too.
inline constexpr std::size_t kSituationMaxObjects = 2000;
inline constexpr std::size_t kObjectNameMaxCharacters = 200;

// The whole text of a file. Throws SituationError; a refused file gives
// nothing, so whoever reads changes nothing.
Situation ReadSituation(std::string_view text);
// UTF-8 JSON, keys in the order of the format, ending in a line break.
// Throws SituationError, and nothing is written, where ReadSituation would
// refuse the text: a saved file always opens again.
std::string WriteSituation(const Situation& situation);

// Every pixel position within an image of this size (the map's), else
// SituationError naming the first that is not.
void CheckSituationImage(const Situation& situation, double width,
                         double height);
// Objects given by coordinates only where the source has them, else
// SituationError naming the first that is placed by them.
void CheckSituationCoordinates(const Situation& situation);
// The message for a map that cannot be read.
std::string MissingImageMessage(std::string_view image,
                                std::string_view problem);

}  // namespace sdyav
