// Any bytes given to the readers of objects from a GIS, as each of
// GeoJSON, KML and CSV, are refused with their own error or read into
// places on WGS 84, never more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sdyav/geo_import.h"
#include "sdyav/situation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view name : {"a.geojson", "a.kml", "a.csv", "a"}) {
    try {
      const sdyav::ImportedPlaces places = sdyav::ReadPlaces(text, name);
      for (const sdyav::ImportedPlace& p : places.Places) {
        if (!(std::fabs(p.At.Lat) <= 90) || !(std::fabs(p.At.Lon) <= 180)) {
          std::abort();
        }
      }
    } catch (const sdyav::SituationError&) {
    }
  }
  return 0;
}
