// The situation in real coordinates: the file's georeference and
// coordinates, the calibration beside a map, the source and objects given
// by coordinates, the table's and the status line's texts, and the zone
// drawn over a map whose pixels are not the same metres every way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../support/memory_host.h"
#include "sdyav/coordinates.h"
#include "sdyav/situation_edit.h"
#include "sdyav/svg.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;

ForecastData Default() {
  testing::MemoryHost host;
  ForecastEngine engine(host);
  engine.StartUp();
  return DescribeShownForecast(engine.State(), host);
}

// Pulkovo 1942's Gauss–Krüger zone 7 round Moscow, 2 m a pixel, the image's
// top left corner at X 6183000, Y 7410000.
Georeference GaussKruger() {
  return {GaussKrugerProjection(7), {2, 0, 7410000, 0, -2, 6183000}};
}

// A map of 1000 × 800 pixels in it, the source in the middle.
SituationEditor OnGaussKruger() {
  SituationEditor e;
  e.SetMap("plan.png", 1000, 800);
  SituationMap map = *e.Data().Map;
  map.Geo = GaussKruger();
  Situation s = e.Data();
  s.Map = map;
  s.Source = {500, 400};
  EXPECT_EQ(e.Read(WriteSituation(s)), "");
  EXPECT_EQ(e.Accept(1000, 800), "");
  return e;
}

TEST(SituationGeo, TheFileKeepsItsCoordinates) {
  Situation s;
  s.Map = SituationMap{"plan.png", {}, 0, std::nullopt, GaussKruger()};
  s.Source = {500, 400};
  s.WindFrom = 270;
  s.Objects = {{"Школа", std::nullopt, 0, 0, GeoPoint{55.76, 37.6}},
               {"Ферма", PixelPoint{10, 20}, 0, 0, std::nullopt}};
  const std::string text = WriteSituation(s);
  EXPECT_THAT(text, HasSubstr(R"("georeference": {
      "projection": "transverse_mercator",
      "datum": "pulkovo1942",
      "central_meridian": 39,
      "latitude_of_origin": 0,
      "scale_factor": 1,
      "false_easting": 7500000,
      "false_northing": 0,
      "pixel_to_map": [
        2,
        0,
        7410000,
        0,
        -2,
        6183000
      ]
    })"));
  EXPECT_THAT(text, HasSubstr(R"("coordinates": {
        "lat": 55.76,
        "lon": 37.6
      })"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("\"scale\"")));
  EXPECT_EQ(ReadSituation(text), s);
  // Without a map: the source's coordinates typed, and objects by theirs.
  Situation plain;
  plain.SourceGeo = GeoPoint{55.75, 37.62};
  plain.Objects = {{"Школа", std::nullopt, 0, 0, GeoPoint{55.76, 37.6}}};
  const std::string plainText = WriteSituation(plain);
  EXPECT_THAT(plainText, HasSubstr(R"("source_coordinates": {
    "lat": 55.75,
    "lon": 37.62
  })"));
  EXPECT_EQ(ReadSituation(plainText), plain);

  const struct {
    const char* Text;
    const char* Why;
  } refused[] = {
      {R"({"format":"sdyav-situation","version":1,"source":[0,0],"wind_from":0,
          "map":{"image":"a.png","georeference":{"projection":"lambert",
          "datum":"wgs84","pixel_to_map":[1,0,0,0,-1,0]}}})",
       "«map.georeference.projection»: «lambert» нет в списке (…"},
      {R"({"format":"sdyav-situation","version":1,"source":[0,0],"wind_from":0,
          "map":{"image":"a.png","georeference":{"projection":"lat_lon",
          "datum":"wgs84","pixel_to_map":[1,0,0,0,-1]}}})",
       "«map.georeference.pixel_to_map»: нужны шесть чисел"},
      {R"({"format":"sdyav-situation","version":1,"source":[0,0],"wind_from":0,
          "map":{"image":"a.png","georeference":{"projection":"lat_lon",
          "datum":"wgs84","pixel_to_map":[1,0,0,0,1,0]}}})",
       "«map.georeference.pixel_to_map»: карта по ним выходит зеркальной"},
      {R"({"format":"sdyav-situation","version":1,"wind_from":0,
          "source_coordinates":{"lat":91,"lon":0}})",
       "«source_coordinates.lat»: нужна широта от −90 до 90, а не 91"},
      {R"({"format":"sdyav-situation","version":1,"source":[0,0],"wind_from":0,
          "objects":[{"name":"a","coordinates":{"lat":1,"lon":2},
          "distance":5,"azimuth":5}]})",
       "«objects[0]»: нужно одно из: «at», «coordinates» или «distance» и "
       "«azimuth»"},
  };
  for (const auto& [bad, why] : refused) {
    std::string problem;
    try {
      ReadSituation(bad);
    } catch (const SituationError& e) {
      problem = e.what();
    }
    const std::string want(why);
    EXPECT_THAT(problem, HasSubstr(want.substr(0, want.find("(…"))));
  }
  // Objects by coordinates where the source has none.
  Situation lost;
  lost.Objects = {{"Школа", std::nullopt, 0, 0, GeoPoint{55.76, 37.6}}};
  try {
    CheckSituationCoordinates(lost);
    ADD_FAILURE();
  } catch (const SituationError& e) {
    EXPECT_THAT(e.what(), HasSubstr("«objects[0].coordinates»: объект задан "
                                    "координатами, а координат источника нет"));
  }
}

// A file whose map has no scale of its own takes the calibration beside
// its image; the source given by coordinates stands where they are.
TEST(SituationGeo, AFileTakesTheCalibrationBesideItsMap) {
  const std::string file = R"({"format":"sdyav-situation","version":1,
      "map":{"image":"plan.png"},"wind_from":270,
      "source_coordinates":{"lat":55.754,"lon":37.58},
      "objects":[{"name":"Школа","coordinates":{"lat":55.76,"lon":37.58}}]})";
  const std::string world = "2\n0\n0\n-2\n7410001\n6182999\n";
  const std::string prj =
      "PROJCS[\"Pulkovo 1942 / Gauss-Kruger zone "
      "7\",GEOGCS[\"Pulkovo "
      "1942\",DATUM[\"Pulkovo_1942\",SPHEROID[\"Krassowsky "
      "1940\",6378245,298.3]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0."
      "0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER["
      "\"central_meridian\",39],PARAMETER[\"scale_factor\",1],PARAMETER["
      "\"false_easting\",7500000],UNIT[\"metre\",1]]";
  SituationEditor e;
  ASSERT_EQ(e.Read(file), "");
  EXPECT_TRUE(e.HeldNeedsCalibration());
  ASSERT_EQ(e.Accept(1000, 800, {{"plan.pgw", world}, {"plan.prj", prj}}), "");
  ASSERT_TRUE(e.Data().Map->Geo);
  EXPECT_EQ(e.Data().Map->Geo->Projection, GaussKrugerProjection(7));
  EXPECT_FALSE(e.Data().SourceGeo);
  const GeoPoint source = *e.SourceCoordinates();
  // Back through the map's pixel: within a millimetre.
  EXPECT_NEAR(source.Lat, 55.754, 1e-8);
  EXPECT_NEAR(source.Lon, 37.58, 1e-8);
  EXPECT_EQ(e.CalibrationNote(),
            "Привязка «plan.pgw» и «plan.prj»: Пулково 1942 / Гаусс–Крюгер, "
            "зона 7.");
  // The school 668 m due north, by the geodesic.
  const ForecastData d = Default();
  const std::vector<ObjectRow> rows = e.Rows(d);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[1].DistanceText,
            std::to_string(static_cast<long long>(std::lround(
                GeodesicBetween(source, {55.76, 37.58}).Distance))));
  EXPECT_EQ(rows[1].AzimuthText, "0");
  EXPECT_EQ(rows[1].CoordinatesText, "55,76000° с. ш., 37,58000° в. д.");
  // Nothing beside it, or what is there refused: the file is refused.
  ASSERT_EQ(e.Read(file), "");
  EXPECT_THAT(e.Accept(1000, 800),
              HasSubstr("«map.scale»: ключа нет, а рядом с картой нет её "
                        "файла привязки"));
  ASSERT_EQ(e.Read(file), "");
  EXPECT_THAT(e.Accept(1000, 800, {{"plan.pgw", "1 2 3"}}),
              HasSubstr("Файл привязки «plan.pgw» не использован"));
  // The source's coordinates off the map.
  std::string far = file;
  far.replace(far.find("55.754"), 6, "56.754");
  ASSERT_EQ(e.Read(far), "");
  EXPECT_THAT(e.Accept(1000, 800, {{"plan.pgw", world}, {"plan.prj", prj}}),
              HasSubstr("«source_coordinates»: источник 56,75400° с. ш., "
                        "37,58000° в. д. вне карты"));
  EXPECT_EQ(e.Data().Map->Image, "plan.png");  // the one before kept
}

TEST(SituationGeo, CoordinatesTypedAndShown) {
  SituationEditor e = OnGaussKruger();
  const ForecastData d = Default();
  // The status line: latitude and longitude, and the grid on Pulkovo 1942.
  const PixelPoint corner{0, 0};
  const GeoPoint wgs84 = PixelToGeo(GaussKruger(), corner);
  EXPECT_EQ(e.PointerText(corner),
            CoordinatesText(wgs84) + " · СК-42, зона 7: X 6183000, Y 7410000");
  // The source typed: it moves on the map; off the map, refused.
  ASSERT_TRUE(e.SetSourceCoordinates("X 6182000 Y 7411000"));
  EXPECT_NEAR(e.Data().Source.X, 500, 1e-3);
  EXPECT_NEAR(e.Data().Source.Y, 500, 1e-3);
  EXPECT_FALSE(e.SetSourceCoordinates("X 6190000 Y 7411000"));
  EXPECT_FALSE(e.SetSourceCoordinates("Москва"));
  // Objects: the table has their coordinates, and a typed one may be given
  // by them.
  e.AddTypedObject("Школа", 1000, 90);
  const ObjectsTableView table = e.Table(d, std::nullopt);
  ASSERT_EQ(table.Headings.size(), 7U);
  EXPECT_EQ(table.Headings[3], "Координаты");
  EXPECT_EQ(table.Columns[3], ObjectColumn::Coordinates);
  const ObjectsTableRow& school = table.Rows[1];
  EXPECT_EQ(school.Cells[3], school.Row.CoordinatesText);
  EXPECT_EQ(school.Editable,
            (std::vector<bool>{true, true, true, true, false, false, false}));
  EXPECT_FALSE(table.Rows[0].Editable[3]);  // the main object's
  EXPECT_THAT(table.Text, HasSubstr("\tКоординаты\t"));
  ASSERT_TRUE(e.EditCell(0, 3, "55.76, 37.62"));
  EXPECT_EQ(e.Data().Objects[0].Geo, (GeoPoint{55.76, 37.62}));
  EXPECT_FALSE(e.EditCell(0, 3, "где-то"));
  // Its distance edited: by distance and azimuth from then on, where it was.
  const ObjectRow before = e.Rows(d)[1];
  ASSERT_TRUE(e.EditCell(0, 1, "2000"));
  EXPECT_FALSE(e.Data().Objects[0].Geo);
  EXPECT_DOUBLE_EQ(e.Data().Objects[0].Distance, 2000);
  EXPECT_NEAR(e.Data().Objects[0].Azimuth, before.Place.Azimuth, 1e-9);
  // Added at coordinates, refused without them.
  EXPECT_TRUE(e.AddObjectAtCoordinates("Больница", {55.75, 37.6}));
  SituationEditor plan;
  plan.SetMap("p.png", 100, 100);
  EXPECT_FALSE(plan.AddObjectAtCoordinates("Больница", {55.75, 37.6}));
  EXPECT_EQ(plan.PointerText({1, 1}), "");
  EXPECT_EQ(plan.Table(d, std::nullopt).Headings.size(), 6U);
}

// A new map without coordinates: objects given by theirs keep where they
// stood, by distance and azimuth; the source's typed coordinates stay.
TEST(SituationGeo, ObjectsKeepTheirPlaceWhenCoordinatesGo) {
  SituationEditor e = OnGaussKruger();
  ASSERT_TRUE(e.AddObjectAtCoordinates("Школа", {55.76, 37.6}));
  const ObjectRow was = e.Rows(Default())[1];
  e.SetMap("other.png", 300, 200);
  ASSERT_EQ(e.Data().Objects.size(), 1U);
  EXPECT_FALSE(e.Data().Objects[0].Geo);
  EXPECT_NEAR(e.Data().Objects[0].Distance, was.Place.Distance, 1e-6);
  EXPECT_NEAR(e.Data().Objects[0].Azimuth, was.Place.Azimuth, 1e-9);
  // Typed coordinates place objects without any georeference.
  ASSERT_TRUE(e.SetSourceCoordinates("55.75 37.6"));
  ASSERT_TRUE(e.AddObjectAtCoordinates("Больница", {55.76, 37.6}));
  const std::vector<ObjectRow> rows = e.Rows(Default());
  EXPECT_EQ(rows.back().AzimuthText, "0");
  EXPECT_NEAR(rows.back().Place.Distance,
              GeodesicBetween({55.75, 37.6}, {55.76, 37.6}).Distance, 1e-6);
  // Taken away: the hospital keeps its distance and azimuth.
  ASSERT_TRUE(e.SetSourceCoordinates(""));
  EXPECT_FALSE(e.Data().Objects.back().Geo);
  EXPECT_NEAR(e.Data().Objects.back().Distance, rows.back().Place.Distance,
              1e-6);
}

// On a map in degrees a pixel is fewer metres across than down: the zone
// drawn over it is squeezed as the map is, each point where the ground
// puts it, and objects on the zone's edge on the drawn edge.
TEST(SituationGeo, TheZoneOverAMapInDegrees) {
  SituationEditor e;
  e.SetMap("plan.png", 1000, 1000);
  ASSERT_EQ(e.ApplyWorldFile("0.0001 0 0 -0.0001 37.50005 55.79995", "p.pgw"),
            "");
  e.SetWindFrom(180);  // the zone north
  const ForecastData d = Default();
  const MapViewport view{1, {0, 0}, 1000, 1000};
  const Drawing overlay = e.Overlay(d, view);
  const std::string svg = WriteSvg(overlay);
  EXPECT_THAT(svg, HasSubstr("zone-shape"));
  // The zone's outline reaches the depth north of the source: there, the
  // image's pixel is at the geodesic's end.
  const MapFrame frame = e.Frame();
  const double depth = d.AcceptedDepth;
  const GeoPoint end = GeodesicEnd(*frame.SourceGeo(), depth, 0);
  const PixelPoint at = GeoToPixel(*frame.Geo(), end);
  const PixelPoint drawn = frame.ToImage(PointAt(depth, 0));
  EXPECT_NEAR(drawn.X, at.X, 1e-6);
  EXPECT_NEAR(drawn.Y, at.Y, 1e-6);
  // A pixel is a tenth of a kilometre of latitude down, cos(55.75°) of it
  // across.
  EXPECT_NEAR(frame.MetresPerPixel(),
              0.0001 * 111320 * std::cos(55.75 * 3.14159265358979 / 180), 0.2);
  EXPECT_NEAR(frame.NorthDirection().X, 0, 1e-6);
  EXPECT_NEAR(frame.NorthDirection().Y, -1, 1e-6);
}

}  // namespace
}  // namespace sdyav
