#include <gtest/gtest.h>

#include <cmath>

#include "sdyav/georeference.h"

namespace sdyav {
namespace {

// Figures from PROJ 9.1 (pyproj): the transformation EPSG:5044, the
// projected systems EPSG:284xx, 326xx, 3857 and 3395, and WGS 84's
// geodesic; tests/engine/geo_against_proj.py holds hundreds more against
// PROJ itself.
TEST(Georeference, DatumsAsProjTransformsThem) {
  const struct {
    GeoPoint Pulkovo;
    GeoPoint Wgs84;
  } cases[] = {
      {{55.75, 37.62}, {55.750042616, 37.618125845}},
      {{43.1, 131.9}, {43.100306854, 131.901092975}},
      {{69.0, 33.1}, {69.000157809, 33.096809178}},
      {{64.7, 177.5}, {64.700050425, 177.503140848}},
  };
  for (const auto& [pulkovo, wgs84] : cases) {
    const GeoPoint to = ToWgs84(GeoDatum::Pulkovo1942, pulkovo);
    // 1e-8 degrees is a millimetre.
    EXPECT_NEAR(to.Lat, wgs84.Lat, 1e-8) << pulkovo.Lat;
    EXPECT_NEAR(to.Lon, wgs84.Lon, 1e-8) << pulkovo.Lat;
    // Back from a height of 0 on WGS 84, not the one the way there ended
    // at: a few millimetres off.
    const GeoPoint back = FromWgs84(GeoDatum::Pulkovo1942, to);
    EXPECT_NEAR(back.Lat, pulkovo.Lat, 1e-7);
    EXPECT_NEAR(back.Lon, pulkovo.Lon, 1e-7);
  }
  EXPECT_EQ(ToWgs84(GeoDatum::Wgs84, {1, 2}), (GeoPoint{1, 2}));
}

TEST(Georeference, ProjectionsAsProjHasThem) {
  MapProjection webMercator;
  webMercator.Kind = ProjectionKind::WebMercator;
  MapProjection worldMercator;
  worldMercator.Kind = ProjectionKind::Mercator;
  const struct {
    MapProjection Projection;
    GeoPoint At;  // on the projection's datum
    PlanePoint Plane;
    const char* Name;
  } cases[] = {
      {GaussKrugerProjection(7),
       {55.75, 37.62},
       {7413344.6199, 6181699.0886},
       "Пулково 1942 / Гаусс–Крюгер, зона 7"},
      {GaussKrugerProjection(23),
       {43.1, 131.9},
       {23247620.7545, 4778580.9667},
       "Пулково 1942 / Гаусс–Крюгер, зона 23"},
      {GaussKrugerProjection(30),
       {64.7, 177.5},
       {30523852.1778, 7178111.1605},
       "Пулково 1942 / Гаусс–Крюгер, зона 30"},
      {GaussKrugerProjection(4),
       {54.7, 20.5},
       {4467764.2429, 6064055.1919},
       "Пулково 1942 / Гаусс–Крюгер, зона 4"},
      {UtmProjection(37, true),
       {55.75, 37.62},
       {413380.7203, 6179118.1468},
       "WGS 84 / UTM, зона 37N"},
      {UtmProjection(19, false),
       {-33.4, -70.6},
       {351205.0646, 6303223.7507},
       "WGS 84 / UTM, зона 19S"},
      {webMercator,
       {55.75, 37.62},
       {4187839.2436, 7508807.8513},
       "WGS 84 / Web Mercator (EPSG:3857)"},
      {webMercator,
       {77.0, 104.3},
       {11610622.8897, 13854090.6101},
       "WGS 84 / Web Mercator (EPSG:3857)"},
      {worldMercator,
       {55.75, 37.62},
       {4187839.2436, 7473460.4345},
       "WGS 84 / проекция Меркатора"},
      {MapProjection{},
       {55.75, 37.62},
       {37.62, 55.75},
       "WGS 84, широта и долгота"},
  };
  for (const auto& [projection, at, plane, name] : cases) {
    const PlanePoint p = Project(projection, at);
    EXPECT_NEAR(p.X, plane.X, 1e-3) << name;
    EXPECT_NEAR(p.Y, plane.Y, 1e-3) << name;
    const GeoPoint back = Unproject(projection, p);
    EXPECT_NEAR(back.Lat, at.Lat, 1e-10) << name;
    EXPECT_NEAR(back.Lon, at.Lon, 1e-10) << name;
    EXPECT_EQ(ProjectionName(projection), name);
  }
  MapProjection tm = UtmProjection(37, true);
  tm.ScaleFactor = 1;
  EXPECT_EQ(ProjectionName(tm),
            "WGS 84 / поперечная проекция Меркатора, осевой меридиан 39°");
}

TEST(Georeference, GaussKrugerZones) {
  const struct {
    double Lon;
    int Zone;
  } cases[] = {{0, 1},      {5.999, 1},   {6, 2},       {37.62, 7},
               {179.9, 30}, {-179.9, 31}, {-168.1, 32}, {-0.1, 60}};
  for (const auto& [lon, zone] : cases) {
    EXPECT_EQ(GaussKrugerZone(lon), zone) << lon;
  }
  EXPECT_EQ(GaussKrugerZoneOf(GaussKrugerProjection(12)), 12);
  EXPECT_EQ(GaussKrugerZoneOf(UtmProjection(37, true)), 0);
  MapProjection moved = GaussKrugerProjection(12);
  moved.FalseEasting = 500000;
  EXPECT_EQ(GaussKrugerZoneOf(moved), 0);
}

TEST(Georeference, PixelsThroughTheAffine) {
  // 2 m a pixel, turned 30° clockwise on the image, Gauss–Krüger zone 7.
  const double c = std::cos(30 * std::numbers::pi / 180) * 2;
  const double s = std::sin(30 * std::numbers::pi / 180) * 2;
  Georeference geo{GaussKrugerProjection(7), {c, s, 7413000, s, -c, 6182000}};
  ASSERT_TRUE(IsUsable(geo));
  const PixelPoint p{123.25, 456.5};
  const PixelPoint back = GeoToPixel(geo, PixelToGeo(geo, p));
  EXPECT_NEAR(back.X, p.X, 1e-4);
  EXPECT_NEAR(back.Y, p.Y, 1e-4);
  const PlanePoint plane = PixelToPlane(geo, {10, 20});
  EXPECT_DOUBLE_EQ(plane.X, 7413000 + 10 * c + 20 * s);
  EXPECT_DOUBLE_EQ(plane.Y, 6182000 + 10 * s - 20 * c);
  // Mirrored, flat, or not numbers: not usable.
  for (const std::array<double, 6> bad :
       {std::array<double, 6>{1, 0, 0, 0, 1, 0},
        std::array<double, 6>{1, 1, 0, 1, 1, 0},
        std::array<double, 6>{NAN, 0, 0, 0, -1, 0}}) {
    geo.Affine = bad;
    EXPECT_FALSE(IsUsable(geo));
  }
}

TEST(Georeference, LocalPlaneKeepsGeodesics) {
  const GeoPoint moscow{55.75, 37.62};
  const LocalPlane plane(moscow);
  const GeoPoint there{55.9, 37.8};
  const MapPoint p = plane.ToPlane(there);
  // PROJ's geodesic: 20 154.052607 m at 33.964609911°.
  EXPECT_NEAR(DistanceOf(p), 20154.052607, 1e-5);
  EXPECT_NEAR(AzimuthOf(p), 33.964609911, 1e-8);
  const GeodesicLeg leg = GeodesicBetween(moscow, there);
  EXPECT_NEAR(leg.Distance, 20154.052607, 1e-5);
  EXPECT_NEAR(leg.Azimuth, 33.964609911, 1e-8);
  const GeoPoint back = plane.ToGeo(p);
  EXPECT_NEAR(back.Lat, there.Lat, 1e-12);
  EXPECT_NEAR(back.Lon, there.Lon, 1e-12);
  const GeoPoint end = GeodesicEnd(moscow, leg.Distance, leg.Azimuth);
  EXPECT_NEAR(end.Lat, there.Lat, 1e-12);
  EXPECT_NEAR(end.Lon, there.Lon, 1e-12);
  EXPECT_EQ(plane.ToPlane(moscow), (MapPoint{0, 0}));
  // Due west: an azimuth of 270, not −90.
  EXPECT_NEAR(GeodesicBetween(moscow, {55.75, 37.0}).Azimuth, 270, 0.3);
}

}  // namespace
}  // namespace sdyav
