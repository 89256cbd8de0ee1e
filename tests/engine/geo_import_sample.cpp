// The places the engine reads from files, for geo_import_ogr.py: for each
// file named, a line "name<TAB>latitude<TAB>longitude" a place, then
// "skipped: L lines, E empty", or "refused: why".
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "sdyav/geo_import.h"
#include "sdyav/situation.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)),
                            std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      return 2;
    }
    std::printf("%s\n", argv[i]);
    try {
      const sdyav::ImportedPlaces places = sdyav::ReadPlaces(bytes, argv[i]);
      for (const sdyav::ImportedPlace& p : places.Places) {
        std::printf("%s\t%.9f\t%.9f\n", p.Name.c_str(), p.At.Lat, p.At.Lon);
      }
      std::printf("skipped: %d lines, %d empty\n", places.SkippedLines,
                  places.SkippedEmpty);
    } catch (const sdyav::SituationError& e) {
      std::printf("refused: %s\n", e.what());
    }
  }
  return 0;
}
