#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "../support/memory_host.h"
#include "sdyav/geo_import.h"
#include "sdyav/situation.h"
#include "sdyav/situation_edit.h"

namespace sdyav {
namespace {

using ::testing::HasSubstr;

std::string Refusal(std::string_view text, std::string_view name) {
  try {
    ReadPlaces(text, name);
  } catch (const SituationError& e) {
    return e.what();
  }
  return "";
}

void ExpectPlaces(const ImportedPlaces& got,
                  const std::vector<ImportedPlace>& want, const char* what) {
  ASSERT_EQ(got.Places.size(), want.size()) << what;
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got.Places[i].Name, want[i].Name) << what << " " << i;
    EXPECT_NEAR(got.Places[i].At.Lat, want[i].At.Lat, 1e-9) << what << " " << i;
    EXPECT_NEAR(got.Places[i].At.Lon, want[i].At.Lon, 1e-9) << what << " " << i;
  }
}

// One school and one settlement, as each format writes them.
TEST(GeoImport, PointsInEveryFormat) {
  const std::vector<ImportedPlace> want{{"Школа № 3", {55.76, 37.65}},
                                        {"Лесной", {55.74, 37.7}}};
  const struct {
    const char* Name;
    const char* Text;
  } files[] = {
      {"points.geojson",
       R"({"type":"FeatureCollection","crs":{"type":"name","properties":)"
       R"({"name":"urn:ogc:def:crs:OGC:1.3:CRS84"}},"features":[)"
       R"({"type":"Feature","properties":{"osm_id":"1","name":"Школа № 3"},)"
       R"("geometry":{"type":"Point","coordinates":[37.65,55.76]}},)"
       R"({"geometry":{"coordinates":[37.7,55.74,150],"type":"Point"},)"
       R"("type":"Feature","properties":{"place":"village","name":"Лесной"}}]})"},
      {"points.kml",
       "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"
       "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
       "<Folder><name>points</name>\n"
       "<Placemark><name>Школа № 3</name><ExtendedData><SchemaData>"
       "<SimpleData name=\"name\">x</SimpleData></SchemaData></ExtendedData>"
       "<Point><coordinates>37.65,55.76</coordinates></Point></Placemark>\n"
       "<!-- a comment <Placemark> -->"
       "<Placemark><name><![CDATA[Лесной]]></name><Point><coordinates>\n"
       "  37.7,55.74,0\n</coordinates></Point></Placemark>"
       "</Folder></Document></kml>\n"},
      // ogr2ogr -f CSV -lco GEOMETRY=AS_XY
      {"points.csv",
       "X,Y,osm_id,name,place,other_tags\n"
       "37.65,55.76,\"1\",Школа № 3,,\"\"\"amenity\"\"=>\"\"school\"\"\"\n"
       "37.7,55.74,\"2\",Лесной,village,\n"},
      // ogr2ogr -f CSV -lco GEOMETRY=AS_WKT
      {"wkt.csv",
       "WKT,osm_id,name\r\n"
       "\"POINT (37.65 55.76)\",1,Школа № 3\r\n"
       "\"POINT Z (37.7 55.74 10)\",2,\"Лесной\"\r\n"},
      // A Russian table: ";", decimal commas, latitude first.
      {"objects.csv",
       "Наименование;Широта;Долгота\n"
       "Школа № 3;55,76;37,65\n"
       "\n"
       "\"Лесной\";55,74;37,7\n"},
  };
  for (const auto& [name, text] : files) {
    ExpectPlaces(ReadPlaces(text, name), want, name);
  }
}

TEST(GeoImport, PolygonsByTheirCentroid) {
  // A square of 0,002° with a hole in its west half; the centroid moves
  // east of the middle by a quarter of the hole's share.
  const ImportedPlaces p = ReadPlaces(
      R"({"type":"Feature","properties":{"name":"Больница"},"geometry":)"
      R"({"type":"Polygon","coordinates":[)"
      R"([[37.660,55.750],[37.662,55.750],[37.662,55.752],[37.660,55.752],)"
      R"([37.660,55.750]],)"
      R"([[37.6605,55.7505],[37.6605,55.7515],[37.6610,55.7515],)"
      R"([37.6610,55.7505],[37.6605,55.7505]]]}})",
      "hospital.geojson");
  ASSERT_EQ(p.Places.size(), 1U);
  EXPECT_EQ(p.Places[0].Name, "Больница");
  // The hole is an eighth of the square, centred 0,00025° west of the
  // middle: the rest's centroid 0,00025 / 7 east of it.
  EXPECT_NEAR(p.Places[0].At.Lon, 37.661 + 0.00025 / 7, 2e-7);
  EXPECT_NEAR(p.Places[0].At.Lat, 55.751, 2e-7);

  // The same as WKT and as KML, the hole given before the outer ring.
  const ImportedPlaces wkt = ReadPlaces(
      "WKT;name\n\"MULTIPOLYGON (((37.660 55.750,37.662 55.750,37.662 "
      "55.752,37.660 55.752,37.660 55.750),(37.6605 55.7505,37.6605 "
      "55.7515,37.6610 55.7515,37.6610 55.7505,37.6605 55.7505)))\";Больница\n",
      "wkt.csv");
  const ImportedPlaces kml = ReadPlaces(
      "<kml:kml xmlns:kml=\"http://www.opengis.net/kml/2.2\"><kml:Placemark>"
      "<kml:name>Больница</kml:name><kml:MultiGeometry><kml:Polygon>"
      "<kml:innerBoundaryIs><kml:LinearRing><kml:coordinates>37.6605,55.7505 "
      "37.6605,55.7515 37.6610,55.7515 37.6610,55.7505 37.6605,55.7505"
      "</kml:coordinates></kml:LinearRing></kml:innerBoundaryIs>"
      "<kml:outerBoundaryIs><kml:LinearRing><kml:coordinates>37.660,55.750 "
      "37.662,55.750 37.662,55.752 37.660,55.752 37.660,55.750"
      "</kml:coordinates></kml:LinearRing></kml:outerBoundaryIs></kml:Polygon>"
      "</kml:MultiGeometry></kml:Placemark></kml:kml>",
      "hospital.kml");
  ExpectPlaces(wkt, p.Places, "wkt");
  ExpectPlaces(kml, p.Places, "kml");

  // Across the antimeridian: the middle on it, not at 0°.
  const ImportedPlaces across =
      ReadPlaces(R"({"type":"Polygon","coordinates":[[[179.9,65],[-179.9,65],)"
                 R"([-179.9,65.1],[179.9,65.1],[179.9,65]]]})",
                 "across.geojson");
  ASSERT_EQ(across.Places.size(), 1U);
  EXPECT_NEAR(std::fabs(across.Places[0].At.Lon), 180, 1e-6);
  EXPECT_EQ(across.Places[0].Name, "");
}

TEST(GeoImport, LinesAndEmptiesLeftOutAndCounted) {
  const ImportedPlaces p = ReadPlaces(
      R"({"type":"FeatureCollection","features":[)"
      R"({"type":"Feature","properties":{"name":"Шоссе"},"geometry":)"
      R"({"type":"LineString","coordinates":[[37.6,55.73],[37.68,55.735]]}},)"
      R"({"type":"Feature","properties":{"name":"Нигде"},"geometry":null},)"
      R"({"type":"Feature","properties":{"name":"  Детский\n сад  "},)"
      R"("geometry":{"type":"GeometryCollection","geometries":[)"
      R"({"type":"Point","coordinates":[37.63,55.755]},)"
      R"({"type":"LineString","coordinates":[[37.6,55.7],[37.7,55.7]]}]}},)"
      R"({"type":"Feature","properties":{"name":"Два входа"},"geometry":)"
      R"({"type":"MultiPoint","coordinates":[[37.1,55.1],[37.2,55.2]]}}]})",
      "mixed.geojson");
  ExpectPlaces(p,
               {{"Детский сад", {55.755, 37.63}},
                {"Два входа", {55.1, 37.1}},
                {"Два входа", {55.2, 37.2}}},
               "mixed");
  EXPECT_EQ(p.SkippedLines, 1);
  EXPECT_EQ(p.SkippedEmpty, 1);
  EXPECT_EQ(ImportedPlacesNote(p, "mixed.geojson"),
            "Добавлено объектов: 3 (из «mixed.geojson»); пропущено линий: 1; "
            "без координат: 1.");

  const ImportedPlaces csv =
      ReadPlaces("name,lat,lon\nА,55.1,37.1\nБ,,\nВ,55.3,37.3\n", "rows.csv");
  EXPECT_EQ(csv.Places.size(), 2U);
  EXPECT_EQ(csv.SkippedEmpty, 1);
}

TEST(GeoImport, TextsAsGisToolsWriteThem) {
  // Windows-1251, as a Russian spreadsheet saves it.
  const ImportedPlaces cp1251 =
      ReadPlaces("name;lat;lon\n\xD8\xEA\xEE\xEB\xE0;55,5;37,5\n", "a.csv");
  ExpectPlaces(cp1251, {{"Школа", {55.5, 37.5}}}, "cp1251");
  // KML in Windows-1251, character references, the five entities.
  const ImportedPlaces kml = ReadPlaces(
      "<?xml version='1.0' encoding='windows-1251'?><kml><Placemark><name>"
      "\xD8\xEA\xEE\xEB\xE0 &#8470; 3 &amp; &lt;&#x421;&gt;</name><Point>"
      "<coordinates>37.5,55.5</coordinates></Point></Placemark></kml>",
      "a.kml");
  ExpectPlaces(kml, {{"Школа № 3 & <С>", {55.5, 37.5}}}, "kml");
  // A byte-order mark, and the name that comes first by rank.
  const ImportedPlaces bom = ReadPlaces(
      "\xEF\xBB\xBF{\"type\":\"Feature\",\"properties\":{\"title\":\"T\","
      "\"name:ru\":\"Имя\"},\"geometry\":{\"type\":\"Point\",\"coordinates\":"
      "[1e1,5.5E+1]}}",
      "a.geojson");
  ExpectPlaces(bom, {{"Имя", {55, 10}}}, "bom");
}

TEST(GeoImport, RefusedWithTheirReason) {
  const struct {
    const char* Name;
    const char* Text;
    const char* Reason;
  } cases[] = {
      {"a.kml",
       "<?xml version=\"1.0\"?><!DOCTYPE kml [<!ENTITY x SYSTEM "
       "\"file:///etc/passwd\">]><kml><Placemark><name>&x;</name>"
       "</Placemark></kml>",
       "DTD"},
      {"a.kml", "<kml><Placemark><name>&nbsp;</name></Placemark></kml>",
       "сущность «&nbsp;» не из XML"},
      {"a.kml", "<gpx><wpt/></gpx>", "это не KML: корневой элемент «gpx»"},
      {"a.kml", "<kml><Placemark><name>x</Placemark></kml>",
       "</Placemark> не закрывает <name>"},
      {"a.kml", "<kml><Document>", "файл обрывается"},
      {"a.kml",
       "<kml><Placemark><Point><coordinates>37.5;55.5</coordinates>"
       "</Point></Placemark></kml>",
       "«37.5;55.5» не долгота,широта"},
      {"a.kmz", "PK\x03\x04....", "сжатый файл (KMZ или ZIP)"},
      {"a.geojson",
       R"({"type":"FeatureCollection","crs":{"type":"name","properties":)"
       R"({"name":"urn:ogc:def:crs:EPSG::3857"}},"features":[]})",
       "в системе «urn:ogc:def:crs:EPSG::3857»"},
      {"a.geojson", R"({"type":"Point","coordinates":[4187839.24,7508807.85]})",
       "координаты (4187839,24; 7508807,85) не долгота и широта WGS 84"},
      {"a.geojson", R"({"type":"Point","coordinates":[37.5]})",
       "в точке нужны долгота и широта"},
      {"a.geojson", R"({"type":"Feature","geometry":{"type":"Circle"}})",
       "неизвестный вид геометрии «Circle»"},
      {"a.geojson", R"({"format":"sdyav-situation"})", "это не GeoJSON"},
      {"a.geojson", R"({"type":"Point",)", "файл обрывается"},
      {"a.geojson",
       "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
       "[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"
       "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
       "вложенность глубже 64"},
      {"a.csv", "name,value\nА,1\n", "нет столбцов с координатами"},
      {"a.csv", "name,x,y\nА,37.5,северо-восток\n",
       "строка 2: «северо-восток» не число"},
      {"a.csv", "name,x,y\n\"А,37.5,55\n", "строка 2: кавычка не закрыта"},
      {"a.csv", "name,wkt\nА,\"POINT (37.5)\"\n",
       "строка 2: WKT «POINT (37.5)»"},
      {"a.csv", "name,wkt\nА,CIRCLE (1 2)\n", "неизвестный вид геометрии"},
      {"a.csv", "name,x,y\nА,200,55\n", "строка 2: координаты (200; 55)"},
  };
  for (const auto& [name, text, reason] : cases) {
    const std::string refusal = Refusal(text, name);
    EXPECT_THAT(refusal, HasSubstr(reason)) << name << ": " << text;
    EXPECT_THAT(refusal,
                ::testing::StartsWith("Объекты из «" + std::string(name) +
                                      "» не добавлены: "))
        << text;
  }
}

// Through the editor: all the file's objects at their coordinates, or
// none, within the situation's limits.
TEST(GeoImport, ObjectsAddedAllOrNone) {
  const ImportedPlaces three = ReadPlaces(
      "name,lat,lon\nШкола № 3,55.75,37.63\n,55.76,37.62\nЛесной,55.74,37.70\n",
      "places.csv");
  SituationEditor editor;
  // No coordinates of the source: nothing to place them from.
  EXPECT_THAT(editor.AddPlaces(three, "places.csv"),
              HasSubstr("у источника нет широты и долготы"));
  EXPECT_TRUE(editor.Data().Objects.empty());

  ASSERT_TRUE(editor.SetSourceCoordinates(GeoPoint{55.75, 37.62}));
  editor.AddTypedObject();  // "Объект 1"
  std::string note;
  EXPECT_EQ(editor.AddPlaces(three, "places.csv", &note), "");
  EXPECT_EQ(note, "Добавлено объектов: 3 (из «places.csv»).");
  const std::vector<SituationObject>& o = editor.Data().Objects;
  ASSERT_EQ(o.size(), 4U);
  EXPECT_EQ(o[1].Name, "Школа № 3");
  EXPECT_EQ(o[2].Name, "Объект 3");  // numbered in its place
  EXPECT_EQ(o[1].Geo, (GeoPoint{55.75, 37.63}));
  // Each row where its coordinates are from the source: 627 m east.
  testing::MemoryHost host;
  ForecastEngine engine(host);
  engine.StartUp();
  const ForecastData data = DescribeShownForecast(engine.State(), host);
  for (const ObjectRow& row : editor.Rows(data)) {
    if (row.Name == "Школа № 3") {
      const GeodesicLeg leg = GeodesicBetween({55.75, 37.62}, {55.75, 37.63});
      EXPECT_NEAR(row.Place.Distance, leg.Distance, 1e-6);
      EXPECT_NEAR(row.Place.Azimuth, leg.Azimuth, 1e-9);
    }
  }

  // Past the limit of objects, or a name past its length: none of them.
  SituationEditor full;
  ASSERT_TRUE(full.SetSourceCoordinates(GeoPoint{55.75, 37.62}));
  for (std::size_t i = 0; i + 2 < kSituationMaxObjects; ++i) {
    ASSERT_TRUE(full.AddTypedObject());
  }
  EXPECT_EQ(full.AddPlaces(three, "places.csv"),
            "Объекты из «places.csv» не добавлены: в файле объектов 3, а в "
            "обстановке место ещё для 2 (всего не больше 2000).");
  EXPECT_EQ(full.Data().Objects.size(), kSituationMaxObjects - 2);
  ImportedPlaces longName = three;
  longName.Places[2].Name = std::string(kObjectNameMaxCharacters + 1, 'x');
  const std::size_t before = editor.Data().Objects.size();
  EXPECT_THAT(editor.AddPlaces(longName, "places.csv"),
              HasSubstr("объект 3: Название объекта длиннее 200 знаков (201)"));
  EXPECT_EQ(editor.Data().Objects.size(), before);
  EXPECT_THAT(editor.AddPlaces(ImportedPlaces{{}, 2, 0}, "roads.geojson"),
              HasSubstr("в файле нет ни точек, ни многоугольников"));
}

}  // namespace
}  // namespace sdyav
