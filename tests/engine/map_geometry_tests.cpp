#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../support/memory_host.h"
#include "sdyav/map_geometry.h"
#include "square_zone.h"

namespace sdyav {
namespace {

TEST(MapGeometry, CompassNamesAtTheEightPointsOnly) {
  const char* names[] = {"С", "СВ", "В", "ЮВ", "Ю", "ЮЗ", "З", "СЗ"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(CompassName(i * 45), names[i]);
  }
  for (const int a : {1, 44, 46, 359, 360, -45}) {
    EXPECT_TRUE(CompassName(a).empty()) << a;
  }
  EXPECT_EQ(WindFromText(270), "270° (З)");
  EXPECT_EQ(WindFromText(100), "100°");
  EXPECT_EQ(NormalAzimuth(-90), 270);
  EXPECT_EQ(NormalAzimuth(720), 0);
}

TEST(MapGeometry, DistanceAndAzimuthOfPoints) {
  struct Row {
    MapPoint p;
    double distance;
    double azimuth;
  };
  for (const Row& r : {Row{{0, 100}, 100, 0}, Row{{100, 0}, 100, 90},
                       Row{{0, -100}, 100, 180}, Row{{-100, 0}, 100, 270},
                       Row{{-1, 1}, std::sqrt(2.0), 315}, Row{{0, 0}, 0, 0}}) {
    EXPECT_DOUBLE_EQ(DistanceOf(r.p), r.distance);
    EXPECT_DOUBLE_EQ(AzimuthOf(r.p), r.azimuth);
  }
  const MapPoint p = PointAt(2500, 100);
  EXPECT_NEAR(DistanceOf(p), 2500, 1e-9);
  EXPECT_NEAR(AzimuthOf(p), 100, 1e-12);
}

// Each point by its distance from the source and its angle off the axis
// (positive clockwise), so one table serves every wind.
struct Case {
  const char* what;
  double along;  // m along the axis, or a distance when polar
  double aside;  // m to the right of the axis, or degrees when polar
  bool polar;
  ZoneVerdict verdict;
  bool reached;
};

constexpr double kZoneHalf = 11.309932474020215;  // atan(0.2) in degrees

const Case kCases[] = {
    {"source", 0, 0, false, ZoneVerdict::InZone, true},
    {"on the axis at the arc", 1000, 0, false, ZoneVerdict::InZone, true},
    {"on the axis just inside", 999.999, 0, false, ZoneVerdict::InZone, true},
    {"on the axis just outside", 1000.001, 0, false, ZoneVerdict::Outside,
     true},
    {"triangle's right corner, cut off by the arc", 1000, 200, false,
     ZoneVerdict::Outside, true},
    {"triangle's left corner", 1000, -200, false, ZoneVerdict::Outside, true},
    {"zone's corner on the arc", 1000, kZoneHalf, true, ZoneVerdict::InZone,
     true},
    {"just inside the triangle's side", 500, 99.99, false, ZoneVerdict::InZone,
     true},
    {"just outside the triangle's side", 500, 100.01, false,
     ZoneVerdict::InSector, true},
    {"on the arc between zone and sector", 1000, 20, true,
     ZoneVerdict::InSector, true},
    {"just past that arc", 1000.01, 20, true, ZoneVerdict::Outside, true},
    {"on the sector's edge", 500, 22.5, true, ZoneVerdict::InSector, true},
    {"just past the sector's edge", 500, 22.51, true, ZoneVerdict::Outside,
     false},
    {"sector's corner on the arc", 1000, -22.5, true, ZoneVerdict::InSector,
     true},
    {"across the wind", 100, 90, true, ZoneVerdict::Outside, false},
    {"upwind near the source", -10, 0, false, ZoneVerdict::Outside, false},
    {"upwind at the depth", -1000, 0, false, ZoneVerdict::Outside, false},
    {"upwind and aside", -300, 50, false, ZoneVerdict::Outside, false},
};

class MapGeometryWind : public ::testing::TestWithParam<int> {};

TEST_P(MapGeometryWind, PointsAgainstTheZoneAndTheSector) {
  const int from = GetParam();
  const ZoneGeometry g(SquareZone(), from);
  EXPECT_EQ(g.WindFrom(), from);
  EXPECT_EQ(g.AxisAzimuth(), (from + 180) % 360);
  const double axis = g.AxisAzimuth();
  for (const Case& c : kCases) {
    PointPlace place;
    if (c.polar) {
      // Through the plane, as a point clicked on a map would be.
      place = g.Locate(PointAt(c.along, axis + c.aside));
      EXPECT_NEAR(place.Distance, c.along, 1e-9) << c.what;
    } else {
      const MapPoint a = PointAt(c.along, axis);
      const MapPoint s = PointAt(c.aside, axis + 90);
      place = g.Locate({a.East + s.East, a.North + s.North});
      EXPECT_NEAR(place.Distance, std::hypot(c.along, c.aside), 1e-9) << c.what;
    }
    EXPECT_EQ(place.Verdict, c.verdict) << c.what << " wind from " << from;
    EXPECT_EQ(place.Reached, c.reached) << c.what << " wind from " << from;
    EXPECT_FLOAT_EQ(place.ArrivalTime, static_cast<float>(place.Distance / 8))
        << c.what;
  }
  // The corners as they would be drawn lie where the table says.
  EXPECT_EQ(g.Locate(g.Corner(true)).Verdict, ZoneVerdict::Outside);
  EXPECT_NEAR(DistanceOf(g.Corner(false)), std::hypot(1000.0, 200.0), 1e-9);
  for (const MapPoint& p : g.ZoneOutline()) {
    EXPECT_EQ(g.Locate(p).Verdict, ZoneVerdict::InZone);
  }
  for (const MapPoint& p : g.SectorOutline()) {
    EXPECT_NE(g.Locate(p).Verdict, ZoneVerdict::Outside);
  }
}

INSTANTIATE_TEST_SUITE_P(Winds, MapGeometryWind,
                         ::testing::Values(0, 90, 225, 359));

TEST(MapGeometry, AzimuthOfThePointIsTheCompassOne) {
  // Wind from the west: the zone lies east of the source.
  const ZoneGeometry g(SquareZone(), 270);
  EXPECT_EQ(g.Locate({500, 0}).Verdict, ZoneVerdict::InZone);
  EXPECT_DOUBLE_EQ(g.Locate({500, 0}).Azimuth, 90);
  EXPECT_EQ(g.Locate({-500, 0}).Verdict, ZoneVerdict::Outside);
  EXPECT_EQ(g.Locate({0, 500}).Verdict, ZoneVerdict::Outside);
}

TEST(MapGeometry, TheAxisAtTheTypedDistanceGivesTheMainWindowsFigures) {
  struct Input {
    std::array<int, kChoiceCount> positions;
    const char* quantity;
    const char* distance;
  };
  for (const Input& in :
       {Input{{0, 0, 0, 0, 0}, "10000", "1000"},
        Input{{1, 1, 2, 1, 1}, "500", "2500"},
        Input{{2, 2, 5, 0, 0}, "1", "100"}, Input{{2, 2, 5, 0, 0}, "1", "257"},
        Input{{3, 0, 3, 1, 0}, "99999", "99999"},
        Input{{0, 0, 3, 0, 0}, "0", "5"}, Input{{0, 0, 3, 0, 0}, "0", "0"}}) {
    testing::MemoryHost host;
    ForecastEngine engine(host);
    engine.StartUp();
    host.positions = in.positions;
    host.quantity = in.quantity;
    host.distance = in.distance;
    engine.LoadAllFactors();
    engine.Recalculate();
    const ForecastData d = DescribeShownForecast(engine.State(), host);
    for (const int from : {0, 135, 270, 359}) {
      const ZoneGeometry g(d, from);
      const PointPlace place = g.LocatePolar(d.Distance, g.AxisAzimuth());
      EXPECT_EQ(place.ArrivalTime, d.Result.Time) << in.distance;
      EXPECT_EQ(place.Verdict == ZoneVerdict::InZone, d.InZone)
          << in.distance << " from " << from;
    }
  }
}

TEST(MapGeometry, TheSchematicKeepsTheAxisToTheRight) {
  struct Row {
    double azimuth;
    int from;
    double x;
    double y;
  };
  for (const Row& r :
       {Row{90, 270, 1, 0}, Row{0, 270, 0, -1}, Row{180, 270, 0, 1},
        Row{0, 180, 1, 0}, Row{0, 0, -1, 0}, Row{90, 0, 0, -1}}) {
    const PictureDirection dir = SchematicDirection(r.azimuth, r.from);
    EXPECT_NEAR(dir.X, r.x, 1e-12) << r.azimuth << " " << r.from;
    EXPECT_NEAR(dir.Y, r.y, 1e-12) << r.azimuth << " " << r.from;
  }
}

}  // namespace
}  // namespace sdyav

namespace sdyav {
namespace {

TEST(MapGeometry, TheZoneIsNeverWiderThanTheSector) {
  ForecastData d = SquareZone();
  d.Result.Width = 1000;  // half-angle atan 0.5 = 26.6°, past the 22.5°
  const ZoneGeometry g(d, 0);
  EXPECT_DOUBLE_EQ(g.ZoneHalfAngle(), 22.5);
  EXPECT_EQ(g.LocatePolar(500, 180 + 22).Verdict, ZoneVerdict::InZone);
  EXPECT_EQ(g.LocatePolar(500, 180 + 24).Verdict, ZoneVerdict::Outside);
}

}  // namespace
}  // namespace sdyav
