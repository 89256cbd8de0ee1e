// The engine's calibration and ground for a script that holds them against
// PROJ and GDAL (geo_against_proj.py). A command a line on standard input,
// an answer a line on standard output:
//   calibrate W H NAME PATH [NAME PATH ...]  "ok", or "refused: MESSAGE"
//   ground SX SY X Y   distance (m) and azimuth (°) from the source at
//                      pixel SX SY to pixel X Y, through MapFrame
//   geo X Y            the pixel's latitude and longitude on WGS 84
//   datum X Y          the same on the map's own datum
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "sdyav/calibration.h"
#include "sdyav/map_frame.h"
#include "sdyav/situation.h"

int main() {
  using namespace sdyav;
  SituationMap map;
  map.Image = "probe.png";
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "calibrate") {
      double width = 0;
      double height = 0;
      in >> width >> height;
      std::vector<CalibrationFile> files;
      std::string name;
      std::string path;
      while (in >> name >> path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        files.push_back({name, bytes.str()});
      }
      try {
        const std::optional<Calibration> c =
            ReadCalibration(files, width, height);
        map.Geo = c ? c->Geo : std::nullopt;
        std::cout << (map.Geo ? "ok" : "refused: no coordinates") << '\n';
      } catch (const SituationError& e) {
        map.Geo.reset();
        std::cout << "refused: " << e.what() << '\n';
      }
    } else if (command == "ground" && map.Geo) {
      PixelPoint source;
      PixelPoint p;
      in >> source.X >> source.Y >> p.X >> p.Y;
      const MapPoint g = MapFrame(map, source).ToGround(p);
      std::printf("%.6f %.9f\n", DistanceOf(g), AzimuthOf(g));
    } else if ((command == "geo" || command == "datum") && map.Geo) {
      PixelPoint p;
      in >> p.X >> p.Y;
      const GeoPoint g =
          command == "geo"
              ? PixelToGeo(*map.Geo, p)
              : Unproject(map.Geo->Projection, PixelToPlane(*map.Geo, p));
      std::printf("%.11f %.11f\n", g.Lat, g.Lon);
    } else {
      std::cout << "?\n";
    }
    std::cout.flush();
    std::fflush(stdout);
  }
  return 0;
}
