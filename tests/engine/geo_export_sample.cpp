// The exports of two small situations, for GDAL to read back
// (geo_export_ogr.py): round Moscow, and across the antimeridian in
// Chukotka. Usage: geo_export_sample DIR
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "../support/memory_host.h"
#include "sdyav/geo_export.h"
#include "sdyav/map_frame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: geo_export_sample DIR\n";
    return 2;
  }
  const std::string dir = argv[1];
  sdyav::testing::MemoryHost host;
  sdyav::ForecastEngine engine(host);
  engine.StartUp();
  const sdyav::ForecastData data =
      sdyav::DescribeShownForecast(engine.State(), host);
  const struct {
    const char* Name;
    sdyav::GeoPoint Source;
    std::vector<sdyav::SituationObject> Objects;
  } scenes[] = {
      {"moscow",
       {55.75, 37.62},
       {{"Школа № 3", std::nullopt, 600, 90, std::nullopt},
        {"Посёлок «Лесной» & <Ко>", std::nullopt, 2500, 100, std::nullopt},
        {"Ферма", std::nullopt, 300, 270, std::nullopt}}},
      {"chukotka",
       {65.0, 179.9},
       {{"Лорино", std::nullopt, 20000, 90, std::nullopt}}},
  };
  for (const auto& scene : scenes) {
    const sdyav::ZoneGeometry zone(data, 270);
    const std::vector<sdyav::ObjectRow> rows =
        sdyav::BuildObjectsTable(data, zone, scene.Objects, sdyav::MapFrame());
    const sdyav::GeoScene geo{data, 270, rows, sdyav::LocalPlane(scene.Source),
                              false};
    for (const sdyav::GeoFormatInfo& format : sdyav::GeoFormats()) {
      std::ofstream out(
          dir + "/" + scene.Name + "." + std::string(format.Extension),
          std::ios::binary);
      out << sdyav::WriteGeoExport(format.Format, geo);
      if (!out) {
        std::cerr << "cannot write " << scene.Name << "\n";
        return 1;
      }
    }
  }
  return 0;
}
