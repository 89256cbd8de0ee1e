#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "sdyav/calibration.h"
#include "sdyav/map_frame.h"
#include "sdyav/situation.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(SDYAV_FIXTURES) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string Refusal(const auto& read) {
  try {
    read();
  } catch (const SituationError& e) {
    return e.what();
  }
  return "not refused";
}

// The .prj files as GDAL and ESRI write them (projinfo's WKT1_GDAL,
// WKT1_ESRI and WKT2_2019 of each EPSG code).
TEST(Calibration, PrjOfEveryKindRead) {
  const struct {
    const char* File;
    ProjectionKind Kind;
    GeoDatum Datum;
    double Meridian;
    double Scale;
    double FalseEasting;
    double FalseNorthing;
    const char* Name;
  } cases[] = {
      {"epsg3857.gdal.prj", ProjectionKind::WebMercator, GeoDatum::Wgs84, 0, 1,
       0, 0, "WGS 84 / Web Mercator (EPSG:3857)"},
      {"epsg3857.esri.prj", ProjectionKind::WebMercator, GeoDatum::Wgs84, 0, 1,
       0, 0, "WGS 84 / Web Mercator (EPSG:3857)"},
      {"epsg3857.wkt2.prj", ProjectionKind::WebMercator, GeoDatum::Wgs84, 0, 1,
       0, 0, "WGS 84 / Web Mercator (EPSG:3857)"},
      {"epsg3395.gdal.prj", ProjectionKind::Mercator, GeoDatum::Wgs84, 0, 1, 0,
       0, "WGS 84 / проекция Меркатора"},
      {"epsg3395.esri.prj", ProjectionKind::Mercator, GeoDatum::Wgs84, 0, 1, 0,
       0, "WGS 84 / проекция Меркатора"},
      {"epsg4326.gdal.prj", ProjectionKind::LatLon, GeoDatum::Wgs84, 0, 1, 0, 0,
       "WGS 84, широта и долгота"},
      {"epsg4326.esri.prj", ProjectionKind::LatLon, GeoDatum::Wgs84, 0, 1, 0, 0,
       "WGS 84, широта и долгота"},
      {"epsg4284.gdal.prj", ProjectionKind::LatLon, GeoDatum::Pulkovo1942, 0, 1,
       0, 0, "Пулково 1942, широта и долгота"},
      {"epsg4284.esri.prj", ProjectionKind::LatLon, GeoDatum::Pulkovo1942, 0, 1,
       0, 0, "Пулково 1942, широта и долгота"},
      {"epsg32637.gdal.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Wgs84, 39, 0.9996, 500000, 0, "WGS 84 / UTM, зона 37N"},
      {"epsg32637.esri.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Wgs84, 39, 0.9996, 500000, 0, "WGS 84 / UTM, зона 37N"},
      {"epsg32719.gdal.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Wgs84, -69, 0.9996, 500000, 10000000,
       "WGS 84 / UTM, зона 19S"},
      {"epsg32719.esri.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Wgs84, -69, 0.9996, 500000, 10000000,
       "WGS 84 / UTM, зона 19S"},
      {"epsg28407.gdal.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Pulkovo1942, 39, 1, 7500000, 0,
       "Пулково 1942 / Гаусс–Крюгер, зона 7"},
      {"epsg28407.esri.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Pulkovo1942, 39, 1, 7500000, 0,
       "Пулково 1942 / Гаусс–Крюгер, зона 7"},
      {"epsg28407.wkt2.prj", ProjectionKind::TransverseMercator,
       GeoDatum::Pulkovo1942, 39, 1, 7500000, 0,
       "Пулково 1942 / Гаусс–Крюгер, зона 7"},
  };
  for (const auto& c : cases) {
    const MapProjection m =
        ReadPrj(Fixture(std::string("prj/") + c.File), c.File);
    EXPECT_EQ(m.Kind, c.Kind) << c.File;
    EXPECT_EQ(m.Datum, c.Datum) << c.File;
    EXPECT_DOUBLE_EQ(m.CentralMeridian, c.Meridian) << c.File;
    EXPECT_DOUBLE_EQ(m.ScaleFactor, c.Scale) << c.File;
    EXPECT_DOUBLE_EQ(m.FalseEasting, c.FalseEasting) << c.File;
    EXPECT_DOUBLE_EQ(m.FalseNorthing, c.FalseNorthing) << c.File;
    EXPECT_EQ(ProjectionName(m), c.Name) << c.File;
  }
  // Mercator true to scale at 42°: its factor on the equator.
  const MapProjection two = ReadPrj(
      "PROJCS[\"m\",GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
      "84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
      "0.0174532925199433]],PROJECTION[\"Mercator_2SP\"],PARAMETER["
      "\"standard_parallel_1\",42],UNIT[\"metre\",1]]",
      "m.prj");
  EXPECT_NEAR(two.ScaleFactor, 0.744261054, 1e-9);
}

TEST(Calibration, PrjRefusedWithItsReason) {
  const std::string geog =
      "GEOGCS[\"WGS 84\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
      "84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\","
      "0.0174532925199433]]";
  const struct {
    std::string Text;
    const char* Why;
  } cases[] = {
      {Fixture("prj/epsg2154.gdal.prj"),
       "датум «Reseau_Geodesique_Francais_1993_v1» не WGS 84 и не Пулково "
       "1942"},
      {"PROJCS[\"l\"," + geog +
           ",PROJECTION[\"Lambert_Conformal_Conic_2SP\"],UNIT[\"metre\",1]]",
       "проекция «Lambert_Conformal_Conic_2SP» не поддерживается (известны "
       "Web Mercator, Меркатора и поперечная Меркатора: UTM, "
       "Гаусса–Крюгера)"},
      {"PROJCS[\"f\"," + geog +
           ",PROJECTION[\"Transverse_Mercator\"],UNIT[\"US survey "
           "foot\",0.304800609601219]]",
       "единицы «US survey foot» не метры"},
      {"GEOGCS[\"p\",DATUM[\"WGS_1984\",SPHEROID[\"WGS "
       "84\",6378137,298.257223563]],PRIMEM[\"Paris\",2.33722917],UNIT["
       "\"grad\",0.01570796326794897]]",
       "начальный меридиан «Paris» не Гринвич"},
      {"PROJCS[\"t\"," + geog + ",UNIT[\"metre\",1]]",
       "проекция не названа (нет PROJECTION)"},
      {"VERT_CS[\"h\",VERT_DATUM[\"d\",2005]]",
       "«VERT_CS» не система координат карты (нужна PROJCS или GEOGCS)"},
      {"PROJCS[\"a\"",
       "это не описание системы координат WKT (текст обрывается)"},
      {"PROJCS[\"a\"]]",
       "это не описание системы координат WKT (после описания системы "
       "координат лишний текст)"},
      {"PROJCS[\"a\" \"b\"]",
       "это не описание системы координат WKT (нет закрывающей скобки)"},
      {"<html>", "это не описание системы координат WKT (нет ключевого слова)"},
      {std::string(40, '[').insert(0, "A"),
       "это не описание системы координат WKT (неожиданный знак)"},
  };
  for (const auto& [text, why] : cases) {
    EXPECT_EQ(Refusal([&] { ReadPrj(text, "plan.prj"); }),
              "Файл привязки «plan.prj» не использован: " + std::string(why) +
                  "; задайте масштаб и север двумя щелчками.")
        << text.substr(0, 60);
  }
  // Nested beyond reason: refused, not a stack gone.
  std::string deep;
  for (int i = 0; i < 100000; ++i) {
    deep += "A[";
  }
  EXPECT_THAT(Refusal([&] { ReadPrj(deep, "deep.prj"); }),
              HasSubstr("вложенность глубже 16"));
}

// The named trap: an export in Web Mercator at 55°N, 2 of its metres a
// pixel, is about 1.15 m of ground a pixel, not 2; read as metres without
// its .prj, every distance came out 1.74 times too long.
TEST(Calibration, WebMercatorAt55NorthGivesGroundDistances) {
  // The image's top left corner at 37.6°E 55°N (PROJ: x 4185612.8538,
  // y 7361866.1131); the file names the first pixel's middle.
  const std::string world = "2\n0\n0\n-2\n4185613.8538\n7361865.1131\n";
  const std::vector<CalibrationFile> files{
      {"export.pgw", world}, {"export.prj", Fixture("prj/epsg3857.gdal.prj")}};
  const std::optional<Calibration> c = ReadCalibration(files, 2000, 2000);
  ASSERT_TRUE(c && c->Geo);
  EXPECT_EQ(c->Note,
            "Привязка «export.pgw» и «export.prj»: WGS 84 / Web Mercator "
            "(EPSG:3857).");
  SituationMap map;
  map.Image = "export.png";
  map.Geo = c->Geo;
  const MapFrame frame(map, {0, 0});
  const GeoPoint corner = *frame.SourceGeo();
  EXPECT_NEAR(corner.Lat, 55, 1e-9);
  EXPECT_NEAR(corner.Lon, 37.6, 1e-9);
  // 1000 pixels east and 1000 south: PROJ's geodesics from the corner to
  // the points 2000 Web Mercator metres along.
  const MapPoint east = frame.ToGround({1000, 0});
  const MapPoint south = frame.ToGround({0, 1000});
  EXPECT_NEAR(DistanceOf(east), 1149.7381, 1e-3);
  EXPECT_NEAR(AzimuthOf(east), 89.992641, 1e-6);
  EXPECT_NEAR(DistanceOf(south), 1147.3409, 1e-3);
  EXPECT_NEAR(AzimuthOf(south), 180, 1e-6);
  EXPECT_NEAR(frame.MetresPerPixel(), 1.1497381, 1e-6);
  // Without its .prj the same file is the plan of old, 2 m a pixel.
  const std::optional<Calibration> plan =
      ReadCalibration({{"export.pgw", world}}, 2000, 2000);
  ASSERT_TRUE(plan && plan->Plane && !plan->Geo);
  EXPECT_DOUBLE_EQ(plan->Plane->Metres / 2000, 2);
  EXPECT_EQ(plan->Note, "");
}

TEST(Calibration, WorldFilesWithAndWithoutTheirPrj) {
  // Degrees without a .prj: WGS 84, and said so. Pixels' centres in the
  // file, corners here.
  const std::optional<Calibration> degrees = ReadCalibration(
      {{"m.jgw", "0.0002\n0\n0\n-0.0001\n37.5001\n55.79995\n"}}, 1000, 800);
  ASSERT_TRUE(degrees && degrees->Geo);
  EXPECT_EQ(degrees->Geo->Projection, MapProjection{});
  const GeoPoint corner = PixelToGeo(*degrees->Geo, {0, 0});
  EXPECT_NEAR(corner.Lat, 55.8, 1e-12);
  EXPECT_NEAR(corner.Lon, 37.5, 1e-12);
  EXPECT_EQ(degrees->Note,
            "Привязка «m.jgw» без файла .prj прочитана в градусах: WGS 84, "
            "широта и долгота.");
  // A Gauss–Krüger zone's .prj: its pixels on Pulkovo 1942, then WGS 84.
  const std::optional<Calibration> gk =
      ReadCalibration({{"m.prj", Fixture("prj/epsg28407.esri.prj")},
                       {"m.tfw", "2\n0\n0\n-2\n7413344.6199\n6181699.0886\n"}},
                      1000, 800);
  ASSERT_TRUE(gk && gk->Geo);
  const GeoPoint at = PixelToGeo(*gk->Geo, {0.5, 0.5});
  // EPSG:28407 to EPSG:4284 by PROJ, then EPSG:5044.
  EXPECT_NEAR(at.Lat, 55.750042616, 1e-7);
  EXPECT_NEAR(at.Lon, 37.618125845, 1e-7);
  // The .prj of another world file's name is taken when it is the only one.
  const std::optional<Calibration> other =
      ReadCalibration({{"m.pgw", "2\n0\n0\n-2\n413380\n6179118\n"},
                       {"other.prj", Fixture("prj/epsg32637.gdal.prj")}},
                      10, 10);
  ASSERT_TRUE(other && other->Geo);
  EXPECT_EQ(other->Geo->Projection, UtmProjection(37, true));
  // The .prj and the numbers disagree, or the file is no world file.
  const struct {
    std::vector<CalibrationFile> Files;
    const char* Why;
  } refused[] = {
      {{{"m.pgw", "2 0 0 -2 413380 6179118"},
        {"m.prj", Fixture("prj/epsg4326.gdal.prj")}},
       "Файл привязки «m.pgw» не использован: по файлу «m.prj» он в "
       "градусах, а числа в нём не градусы"},
      {{{"m.pgw", "0.0001 0 0 -0.0001 37.5 55.8"},
        {"m.prj", Fixture("prj/epsg3857.esri.prj")}},
       "Файл привязки «m.pgw» не использован: по файлу «m.prj» он в метрах, "
       "а числа в нём похожи на градусы"},
      {{{"m.pgw", "2 0 0 2 0 0"}, {"m.prj", Fixture("prj/epsg3857.esri.prj")}},
       "Файл привязки «m.pgw» не использован: он отражает карту зеркально"},
      {{{"m.pgw", "2 0 0 -2 0 0"}, {"m.prj", "LOCAL_CS[\"x\"]"}},
       "Файл привязки «m.prj» не использован: «LOCAL_CS» не система"},
      {{{"m.wld", "2 0 0"}},
       "Файл привязки «m.wld» не использован: в нём должно "
       "быть шесть чисел, а числа 4 нет"},
  };
  for (const auto& [files, why] : refused) {
    EXPECT_THAT(Refusal([&] { ReadCalibration(files, 10, 10); }),
                HasSubstr(why));
  }
}

// GDAL's reading of the same .map files (gdaltransform, on each map's own
// datum) at the image's corners and middle.
TEST(Calibration, OziMapsAsGdalReadsThem) {
  const struct {
    const char* File;
    GeoDatum Datum;
    std::vector<std::pair<PixelPoint, GeoPoint>> Points;
    int Count;
  } cases[] = {
      {"wgs84-latlon.map",
       GeoDatum::Wgs84,
       {{{0, 0}, {55.8166666666667, 37.475}},
        {{1000, 800}, {55.6833333333333, 37.725}}},
       2},
      {"wgs84-mercator.map",
       GeoDatum::Wgs84,
       {{{0, 0}, {55.8162392225791, 37.475813177648}},
        {{1000, 800}, {55.6869702263104, 37.7193494578816}}},
       3},
      {"pulkovo-tm.map",
       GeoDatum::Pulkovo1942,
       {{{0, 0}, {55.7610713887052, 37.5663581728797}},
        {{500, 400}, {55.754073082403, 37.5825429638446}},
        {{1000, 800}, {55.7470726063509, 37.5987219732301}}},
       5},
      {"pulkovo-latlon.map",
       GeoDatum::Pulkovo1942,
       {{{0, 0}, {55.8166666666667, 37.475}},
        {{1000, 800}, {55.6833333333333, 37.725}}},
       3},
  };
  for (const auto& c : cases) {
    const OziCalibration o =
        ReadOziMap(Fixture(std::string("ozi/") + c.File), c.File, 1000, 800);
    EXPECT_EQ(o.Points, c.Count) << c.File;
    EXPECT_EQ(o.Geo.Projection.Datum, c.Datum) << c.File;
    for (const auto& [pixel, geo] : c.Points) {
      const GeoPoint at =
          Unproject(o.Geo.Projection, PixelToPlane(o.Geo, pixel));
      // 1e-8 degrees: a millimetre.
      EXPECT_NEAR(at.Lat, geo.Lat, 1e-8) << c.File << " " << pixel.X;
      EXPECT_NEAR(at.Lon, geo.Lon, 1e-8) << c.File << " " << pixel.X;
    }
  }
  // The map's own image, its name in Windows-1251 read as such.
  EXPECT_EQ(
      ReadOziMap(Fixture("ozi/pulkovo-latlon.map"), "p.map", 1000, 800).Image,
      "Подмосковье.png");
}

TEST(Calibration, OziResidualsOfItsPoints) {
  // Four corners true and the middle 10 m east of where it is: the fit
  // leaves 8 m there and 2 m at each corner.
  const std::string text = Fixture("ozi/pulkovo-tm.map");
  const OziCalibration o = ReadOziMap(text, "p.map", 1000, 800);
  EXPECT_NEAR(o.RmsResidual, 4, 0.01);
  EXPECT_NEAR(o.MaxResidual, 8, 0.01);
  EXPECT_EQ(o.WorstPoint, 5);
  const std::optional<Calibration> c =
      ReadCalibration({{"p.map", text}}, 1000, 800);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Note,
            "Привязка «p.map»: Пулково 1942 / Гаусс–Крюгер, зона 7; 5 точек, "
            "невязка 4,0 м (наибольшая 8,0 м, точка 5).");
  // Its image twice the size the points were marked on: the points with it.
  const OziCalibration big = ReadOziMap(text, "p.map", 2000, 1600);
  const GeoPoint a = PixelToGeo(o.Geo, {100, 100});
  const GeoPoint b = PixelToGeo(big.Geo, {200, 200});
  EXPECT_NEAR(a.Lat, b.Lat, 1e-12);
  EXPECT_NEAR(a.Lon, b.Lon, 1e-12);
}

TEST(Calibration, OziMapsRefusedWithTheirReason) {
  const std::string good = Fixture("ozi/wgs84-mercator.map");
  const auto replaced = [&good](std::string_view from, std::string_view to) {
    std::string s = good;
    const std::size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  const struct {
    std::string Text;
    const char* Why;
  } cases[] = {
      {"Garmin map\n",
       "это не файл OziExplorer (первая строка не "
       "«OziExplorer Map Data File»)"},
      {replaced("WGS 84,WGS 84", "Tokyo,WGS 84"),
       "датум «Tokyo» не WGS 84 и не Pulkovo 1942"},
      {replaced("Map Projection,Mercator",
                "Map Projection,Lambert Conformal Conic"),
       "проекция «Lambert Conformal Conic» не поддерживается (известны "
       "Latitude/Longitude, Mercator, Transverse Mercator)"},
      {replaced("Point03,xy,  120,  700", "Point03,xy,     ,     ")
           .replace(good.find("Point02,xy,  900,  120"), 22,
                    "Point02,xy,     ,     "),
       "точек привязки 1, а нужно хотя бы две"},
      {replaced("Point03,xy,  120,  700", "Point03,xy,  500,  110"),
       "точки привязки лежат на одной прямой"},
      {replaced("Point03,xy,  120,  700", "Point03,xy,  900,  120"),
       "точки 2 и 3 стоят на одном месте изображения"},
      {replaced("Map Projection,Mercator",
                "Map Projection,Transverse Mercator"),
       "у поперечной проекции Меркатора не задан осевой меридиан"},
      {replaced("  55, 48.0000,N", "  95, 48.0000,N"),
       "у точки 1 координаты вне Земли"},
  };
  for (const auto& [text, why] : cases) {
    EXPECT_THAT(
        Refusal([&] { ReadOziMap(text, "m.map", 1000, 800); }),
        HasSubstr("Файл привязки «m.map» не использован: " + std::string(why)))
        << why;
  }
  // Two points on one row cannot give the scale down the map.
  const std::string row = Fixture("ozi/wgs84-latlon.map");
  std::string flat = row;
  flat.replace(flat.find("Point02,xy,  900,  700"), 22,
               "Point02,xy,  900,  100");
  EXPECT_THAT(Refusal([&] { ReadOziMap(flat, "m.map", 1000, 800); }),
              HasSubstr("на одной горизонтали или вертикали"));
}

TEST(Calibration, KmlGroundOverlay) {
  const auto kml = [](std::string_view box) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
           "<GroundOverlay><name>План</name><Icon><href>Карты/plan&amp;1.png"
           "</href></Icon>" +
           std::string(box) + "</GroundOverlay></Document></kml>\n";
  };
  const KmlCalibration plain = ReadGroundOverlay(
      kml("<LatLonBox><north>55.8</north><south>55.7</south><east>37.7</east>"
          "<west>37.5</west></LatLonBox>"),
      "p.kml", 1000, 800);
  EXPECT_EQ(plain.Image, "plan&1.png");
  // As GDAL reads it (it leaves any rotation out).
  for (const auto& [pixel, geo] :
       {std::pair{PixelPoint{0, 0}, GeoPoint{55.8, 37.5}},
        std::pair{PixelPoint{500, 400}, GeoPoint{55.75, 37.6}},
        std::pair{PixelPoint{1000, 800}, GeoPoint{55.7, 37.7}}}) {
    const GeoPoint at = PixelToGeo(plain.Geo, pixel);
    EXPECT_NEAR(at.Lat, geo.Lat, 1e-12);
    EXPECT_NEAR(at.Lon, geo.Lon, 1e-12);
  }
  // Turned a quarter counter-clockwise about its middle: the image's top
  // left corner goes to the box's bottom left, in degrees of either; with a
  // namespace's prefix, across the 180th meridian.
  const KmlCalibration turned = ReadGroundOverlay(
      kml("<kml:LatLonBox><kml:north>1</kml:north><kml:south>-1</kml:south>"
          "<kml:east>-179</kml:east><kml:west>179</kml:west><kml:rotation>90"
          "</kml:rotation></kml:LatLonBox>"),
      "p.kml", 100, 100);
  const PlanePoint corner = PixelToPlane(turned.Geo, {0, 0});
  EXPECT_NEAR(corner.X, 179, 1e-9);
  EXPECT_NEAR(corner.Y, -1, 1e-9);
  const PlanePoint right = PixelToPlane(turned.Geo, {100, 0});
  EXPECT_NEAR(right.X, 179, 1e-9);
  EXPECT_NEAR(right.Y, 1, 1e-9);
  const struct {
    std::string Text;
    const char* Why;
  } cases[] = {
      {"<kml><Placemark/></kml>", "в нём нет наложения (GroundOverlay)"},
      {kml("<gx:LatLonQuad><coordinates>1,1 2,1 2,2 1,2</coordinates>"
           "</gx:LatLonQuad>"),
       "наложение задано четырёхугольником (gx:LatLonQuad), а читается "
       "только прямоугольник LatLonBox"},
      {kml("<LatLonBox><north>55.8</north><south>55.7</south><east>37.7"
           "</east></LatLonBox>"),
       "в LatLonBox нет «west»"},
      {kml("<LatLonBox><north>север</north><south>55.7</south><east>37.7"
           "</east><west>37.5</west></LatLonBox>"),
       "в LatLonBox «north» не число"},
      {kml("<LatLonBox><north>55.7</north><south>55.8</south><east>37.7"
           "</east><west>37.5</west></LatLonBox>"),
       "границы LatLonBox не образуют прямоугольник (north 55.7, south 55.8, "
       "east 37.7, west 37.5)"},
  };
  for (const auto& [text, why] : cases) {
    EXPECT_EQ(Refusal([&] { ReadGroundOverlay(text, "p.kml", 10, 10); }),
              "Файл привязки «p.kml» не использован: " + std::string(why) +
                  "; задайте масштаб и север двумя щелчками.");
  }
}

TEST(Calibration, WhichFileBesideTheMap) {
  EXPECT_EQ(CalibrationFileNames("plan.png"),
            (std::vector<std::string>{
                "plan.pgw", "plan.PGW", "plan.wld", "plan.WLD", "plan.prj",
                "plan.PRJ", "plan.map", "plan.MAP", "plan.kml", "plan.KML"}));
  for (const char* name :
       {"a.pgw", "a.JGW", "a.tfw", "a.wld", "a.Prj", "a.map", "a.KML"}) {
    EXPECT_TRUE(IsCalibrationFileName(name)) << name;
  }
  EXPECT_EQ(
      std::vector<std::string_view>(CalibrationCompanionExtensions().begin(),
                                    CalibrationCompanionExtensions().end()),
      (std::vector<std::string_view>{"prj", "map", "kml"}));
  for (const char* name : {"a.png", "map", "a.kmz", "a.", ""}) {
    EXPECT_FALSE(IsCalibrationFileName(name)) << name;
  }
  const CalibrationFile world{"p.pgw", "1 0 0 -1 0 0"};
  const CalibrationFile ozi{"p.map", Fixture("ozi/wgs84-latlon.map")};
  const CalibrationFile kml{
      "p.kml",
      "<GroundOverlay><LatLonBox><north>1</north><south>0</south><east>1"
      "</east><west>0</west></LatLonBox></GroundOverlay>"};
  // A world file first, then a .map, then a KML; none of them, nothing.
  EXPECT_EQ(ReadCalibration({kml, ozi, world}, 1000, 800)->Used, "p.pgw");
  EXPECT_EQ(ReadCalibration({kml, ozi}, 1000, 800)->Used, "p.map");
  EXPECT_EQ(ReadCalibration({kml}, 1000, 800)->Used, "p.kml");
  EXPECT_FALSE(
      ReadCalibration({{"p.prj", Fixture("prj/epsg3857.esri.prj")}}, 10, 10));
  EXPECT_FALSE(ReadCalibration({}, 10, 10));
  // Past the size any calibration has.
  EXPECT_THAT(Refusal([] {
                ReadOziMap(std::string(kCalibrationMaxBytes + 1, ' '), "b.map",
                           1, 1);
              }),
              HasSubstr("файл больше 1024 КБ"));
}

}  // namespace
}  // namespace sdyav
