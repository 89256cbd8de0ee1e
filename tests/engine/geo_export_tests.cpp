#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>

#include "../support/memory_host.h"
#include "sdyav/geo_export.h"
#include "sdyav/map_frame.h"
#include "sdyav/situation_edit.h"

namespace sdyav {
namespace {

using nlohmann::json;

// The default forecast (ammonia, inversion, wind 1 m/s: the zone 128,9 km
// deep, accepted 28,8 km, the air's way in 4 h; a sector of 180°).
ForecastData Default(const char* quantity = "10000") {
  testing::MemoryHost host;
  host.quantity = quantity;
  ForecastEngine engine(host);
  engine.StartUp();
  return DescribeShownForecast(engine.State(), host);
}

struct Exported {
  ForecastData Data;
  std::vector<ObjectRow> Rows;
  LocalPlane Plane;
  int WindFrom;
  GeoScene Scene() const { return {Data, WindFrom, Rows, Plane, false}; }
  json GeoJson() const {
    return json::parse(WriteGeoExport(GeoFormat::GeoJson, Scene()));
  }
};

Exported Around(GeoPoint source, int windFrom,
                std::vector<SituationObject> objects = {},
                ForecastData data = Default()) {
  const ZoneGeometry zone(data, windFrom);
  std::vector<ObjectRow> rows =
      BuildObjectsTable(data, zone, objects, MapFrame());
  return {std::move(data), std::move(rows), LocalPlane(source), windFrom};
}

// Twice the ring's area in square degrees, positive counter-clockwise.
double SignedArea(const json& ring) {
  double sum = 0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    sum += ring[i][0].get<double>() * ring[i + 1][1].get<double>() -
           ring[i + 1][0].get<double>() * ring[i][1].get<double>();
  }
  return sum;
}

GeoPoint At(const json& position) {
  return {position[1].get<double>(), position[0].get<double>()};
}

const json& FeatureOf(const json& collection, std::string_view kind,
                      std::size_t n = 0) {
  for (const json& f : collection["features"]) {
    if (f["properties"]["kind"] == kind && n-- == 0) {
      return f;
    }
  }
  static const json kNone;
  ADD_FAILURE() << "no " << kind;
  return kNone;
}

TEST(GeoExport, GeoJsonZoneOnTheGround) {
  // Moscow, the wind from the west: the zone lies east.
  const GeoPoint moscow{55.75, 37.62};
  const Exported e = Around(moscow, 270,
                            {{"Школа № 3", std::nullopt, 600, 90, std::nullopt},
                             {"Ферма", std::nullopt, 300, 270, std::nullopt}});
  const json j = e.GeoJson();
  EXPECT_EQ(j["type"], "FeatureCollection");
  std::vector<std::string> kinds;
  for (const json& f : j["features"]) {
    kinds.push_back(f["properties"]["kind"]);
  }
  EXPECT_THAT(kinds,
              ::testing::ElementsAre("sector", "zone", "accepted-depth",
                                     "source", "object", "object", "object"));
  const double depth = e.Data.AcceptedDepth;
  const ZoneGeometry zone(e.Data, 270);
  ASSERT_NEAR(depth, 28800, 1);
  for (const std::string_view kind : {"zone", "sector"}) {
    const json& g = FeatureOf(j, kind)["geometry"];
    ASSERT_EQ(g["type"], "Polygon") << kind;
    const json& ring = g["coordinates"][0];
    EXPECT_EQ(ring.front(), ring.back()) << kind;
    EXPECT_GT(SignedArea(ring), 0) << kind << ": counter-clockwise";
    // The apex at the source, every corner within the accepted depth and
    // the arc's at it.
    EXPECT_NEAR(GeodesicBetween(moscow, At(ring[0])).Distance, 0, 0.01);
    double farthest = 0;
    for (const json& p : ring) {
      const GeodesicLeg leg = GeodesicBetween(moscow, At(p));
      EXPECT_LE(leg.Distance, depth + 0.05) << kind;
      farthest = std::max(farthest, leg.Distance);
      if (leg.Distance > 1) {
        const double off = std::fabs(std::remainder(leg.Azimuth - 90, 360.0));
        // A centimetre's rounding seen from the source.
        const double slack = 0.02 / leg.Distance * 180 / std::numbers::pi;
        EXPECT_LE(off, (kind == "zone" ? zone.ZoneHalfAngle() : 90) + slack)
            << kind;
      }
    }
    EXPECT_NEAR(farthest, depth, 0.05) << kind;
    // No piece longer than a kilometre.
    for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
      EXPECT_LE(GeodesicBetween(At(ring[i]), At(ring[i + 1])).Distance, 1001);
    }
  }
  const json& sector = FeatureOf(j, "sector");
  EXPECT_EQ(sector["properties"]["angle"], 180);
  EXPECT_EQ(sector["properties"]["name"], "Зона возможного заражения");
  const json& zoneProps = FeatureOf(j, "zone")["properties"];
  EXPECT_EQ(zoneProps["name"], "Зона заражения");
  EXPECT_EQ(zoneProps["fill"], "#f4a261");
  EXPECT_EQ(zoneProps["stroke"], "#9c4a12");
  EXPECT_EQ(zoneProps["substance"], "Аммиак");
  EXPECT_EQ(zoneProps["quantity_kg"], 10000);

  // The arc across the sector at the accepted depth, marked as the travel
  // limit: the calculated depth is beyond it.
  const json& arc = FeatureOf(j, "accepted-depth");
  EXPECT_EQ(arc["geometry"]["type"], "LineString");
  EXPECT_EQ(arc["properties"]["name"], "Гп = 28,8 км");
  EXPECT_EQ(arc["properties"]["stroke"], "#9b1d20");
  EXPECT_EQ(arc["properties"]["beyond_travel"], true);
  const json& arcLine = arc["geometry"]["coordinates"];
  EXPECT_NEAR(GeodesicBetween(moscow, At(arcLine.front())).Azimuth, 0, 1e-6);
  EXPECT_NEAR(GeodesicBetween(moscow, At(arcLine.back())).Azimuth, 180, 1e-6);
  for (const json& p : arcLine) {
    EXPECT_NEAR(GeodesicBetween(moscow, At(p)).Distance, depth, 0.05);
  }

  const json& source = FeatureOf(j, "source");
  EXPECT_EQ(source["geometry"]["coordinates"], json::parse("[37.62,55.75]"));
  EXPECT_EQ(source["properties"]["marker-color"], "#000000");

  // Each row of the table, where it stands on the ground, with its verdict.
  const struct {
    const char* Name;
    double Distance;
    double Azimuth;
    const char* Zone;
    const char* Colour;
  } rows[] = {
      {"Объект экономики", 1000, 90, "in-zone", "#c1121f"},
      {"Школа № 3", 600, 90, "in-zone", "#c1121f"},
      {"Ферма", 300, 270, "outside", "#2a9d8f"},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const json& o = FeatureOf(j, "object", i);
    const json& p = o["properties"];
    EXPECT_EQ(p["name"], rows[i].Name);
    EXPECT_EQ(p["zone"], rows[i].Zone) << rows[i].Name;
    EXPECT_EQ(p["marker-color"], rows[i].Colour) << rows[i].Name;
    EXPECT_EQ(p["distance_m"], rows[i].Distance) << rows[i].Name;
    EXPECT_EQ(p["azimuth"], rows[i].Azimuth) << rows[i].Name;
    const GeodesicLeg leg =
        GeodesicBetween(moscow, At(o["geometry"]["coordinates"]));
    EXPECT_NEAR(leg.Distance, rows[i].Distance, 0.01) << rows[i].Name;
    EXPECT_NEAR(leg.Azimuth, rows[i].Azimuth,
                0.02 / rows[i].Distance * 180 / std::numbers::pi)
        << rows[i].Name;
  }
  const json& main = FeatureOf(j, "object")["properties"];
  EXPECT_EQ(main["main"], true);
  EXPECT_EQ(main["verdict"], "в зоне заражения");
  EXPECT_EQ(main["arrival"], "через 8 мин 20 с");
  EXPECT_EQ(main["arrival_s"], 500);
  const json& farm = FeatureOf(j, "object", 2)["properties"];
  EXPECT_EQ(farm["arrival"], "не подойдёт");
  EXPECT_TRUE(farm["arrival_s"].is_null());
  EXPECT_THAT(main["description"].get<std::string>(),
              ::testing::StartsWith("1000 м, азимут 90°; Положение: в зоне "
                                    "заражения; Подход воздуха: через 8 мин "
                                    "20 с"));
}

TEST(GeoExport, AcrossTheAntimeridianInTwo) {
  // Chukotka, the wind from the west: the zone goes on past 180°.
  const GeoPoint source{65.0, 179.9};
  const Exported e =
      Around(source, 270, {{"Лорино", std::nullopt, 20000, 90, std::nullopt}});
  const json j = e.GeoJson();
  for (const std::string_view kind : {"zone", "sector"}) {
    const json& g = FeatureOf(j, kind)["geometry"];
    ASSERT_EQ(g["type"], "MultiPolygon") << kind;
    ASSERT_EQ(g["coordinates"].size(), 2U) << kind;
    bool west = false;
    bool east = false;
    for (const json& polygon : g["coordinates"]) {
      const json& ring = polygon[0];
      EXPECT_EQ(ring.front(), ring.back());
      EXPECT_GT(SignedArea(ring), 0) << kind << ": counter-clockwise";
      double lo = 180;
      double hi = -180;
      for (const json& p : ring) {
        lo = std::min(lo, p[0].get<double>());
        hi = std::max(hi, p[0].get<double>());
        EXPECT_LE(GeodesicBetween(source, At(p)).Distance,
                  e.Data.AcceptedDepth + 0.05);
      }
      // Each part on its own side, meeting the other on the antimeridian.
      west = west || (lo > 170 && hi == 180);
      east = east || (lo == -180 && hi < -170);
    }
    EXPECT_TRUE(west && east) << kind;
  }
  const json& arc = FeatureOf(j, "accepted-depth")["geometry"];
  EXPECT_EQ(arc["type"], "MultiLineString");
  for (const json& line : arc["coordinates"]) {
    for (const json& p : line) {
      EXPECT_LE(std::fabs(p[0].get<double>()), 180);
    }
  }
  // 20 km east of 179,9° E: past it, at a longitude west of Greenwich.
  const json& village = FeatureOf(j, "object", 1);
  const GeoPoint at = At(village["geometry"]["coordinates"]);
  EXPECT_LT(at.Lon, -179);
  EXPECT_NEAR(GeodesicBetween(source, at).Distance, 20000, 0.02);
}

TEST(GeoExport, WhatCannotBeWritten) {
  // The sector of 28,8 km over the pole 11 km away: no outline in latitude
  // and longitude holds it.
  EXPECT_THAT(GeoExportProblem(Around({89.9, 10}, 180).Scene()),
              ::testing::HasSubstr("Северный полюс"));
  EXPECT_THAT(GeoExportProblem(Around({-89.9, 10}, 0).Scene()),
              ::testing::HasSubstr("Южный полюс"));
  // The wind blowing it away from the pole, or a zone short of it.
  EXPECT_EQ(GeoExportProblem(Around({89.9, 10}, 0).Scene()), "");
  const ForecastData small = Default("10");
  ASSERT_LT(small.AcceptedDepth, 10000);
  EXPECT_EQ(GeoExportProblem(Around({89.9, 10}, 180, {}, small).Scene()), "");

  // No zone at all: the source and the objects only.
  const Exported none = Around({55.75, 37.62}, 270, {}, Default("0"));
  ASSERT_TRUE(none.Data.NoZone);
  const json j = none.GeoJson();
  ASSERT_EQ(j["features"].size(), 2U);
  EXPECT_EQ(j["features"][0]["properties"]["kind"], "source");
  EXPECT_EQ(j["features"][1]["properties"]["verdict"], "зоны заражения нет");
  EXPECT_EQ(j["features"][1]["properties"]["zone"], "outside");
}

TEST(GeoExport, XmlHoldsAnyName) {
  // Markup, a control character and a stray byte: each as XML can hold it.
  const Exported e = Around(
      {55.75, 37.62}, 270,
      {{"<Склад & \"Ко\">\x01\xFF", std::nullopt, 600, 90, std::nullopt}});
  for (const GeoFormat format : {GeoFormat::Kml, GeoFormat::Gpx}) {
    const std::string xml = WriteGeoExport(format, e.Scene());
    EXPECT_THAT(xml, ::testing::HasSubstr(
                         "<name>&lt;Склад &amp; &quot;Ко&quot;&gt;\uFFFD\uFFFD"
                         "</name>"));
    EXPECT_THAT(xml, ::testing::StartsWith(
                         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
  }
  const json j = e.GeoJson();
  EXPECT_EQ(FeatureOf(j, "object", 1)["properties"]["name"],
            "<Склад & \"Ко\">\x01\uFFFD");
}

// Through the editor: only with the source's coordinates, and an object
// given by its own exported where they are.
TEST(GeoExport, TheSituationsOwn) {
  const ForecastData d = Default();
  SituationEditor editor;
  editor.SetWindFrom(270);
  for (const GeoFormat f :
       {GeoFormat::Kml, GeoFormat::GeoJson, GeoFormat::Gpx}) {
    const GeoExportFile none = editor.ExportGeo(f, d, std::nullopt);
    EXPECT_EQ(none.Bytes, "");
    EXPECT_EQ(none.Problem, kGeoExportNeedsCoordinates);
  }
  ASSERT_TRUE(editor.SetSourceCoordinates(GeoPoint{55.75, 37.62}));
  ASSERT_TRUE(editor.AddObjectAtCoordinates("Школа", {55.7512345, 37.6345678}));
  ASSERT_TRUE(editor.AddTypedObject("Ферма", 300, 270));
  const GeoExportFile file = editor.ExportGeo(GeoFormat::GeoJson, d, 14 * 3600);
  ASSERT_EQ(file.Problem, "");
  const json j = json::parse(file.Bytes);
  const json& school = FeatureOf(j, "object", 1);
  EXPECT_EQ(school["properties"]["name"], "Школа");
  EXPECT_EQ(school["geometry"]["coordinates"],
            json::parse("[37.6345678,55.7512345]"));
  // With the accident's time, the table's clock times too.
  EXPECT_EQ(school["properties"]["clock"], "14:07");
  EXPECT_EQ(FeatureOf(j, "object", 2)["properties"]["name"], "Ферма");
}

}  // namespace
}  // namespace sdyav
