#include <gtest/gtest.h>

#include "sdyav/coordinates.h"

namespace sdyav {
namespace {

TEST(Coordinates, AsShown) {
  EXPECT_EQ(CoordinatesText({55.751234, 37.617777}),
            "55,75123° с. ш., 37,61778° в. д.");
  EXPECT_EQ(CoordinatesText({-33.4, -70.6}),
            "33,40000° ю. ш., 70,60000° з. д.");
  EXPECT_EQ(CoordinatesText({64.7, 182.5}),
            "64,70000° с. ш., 177,50000° з. д.");
  // Gauss–Krüger on Pulkovo 1942 (PROJ: EPSG:4326 to 4284 by EPSG:5044,
  // then EPSG:28407), in the zone of its longitude or the one asked for.
  const GeoPoint moscow{55.750042616, 37.618125845};
  const GridPoint g = GaussKrugerOf(moscow);
  EXPECT_EQ(g.Zone, 7);
  EXPECT_NEAR(g.X, 6181699.0886, 0.01);
  EXPECT_NEAR(g.Y, 7413344.6199, 0.01);
  EXPECT_EQ(GridText(g), "СК-42, зона 7: X 6181699, Y 7413345");
  EXPECT_EQ(GaussKrugerOf(moscow, 6).Zone, 6);
  EXPECT_EQ(static_cast<int>(GaussKrugerOf(moscow, 6).Y / 1e6), 6);
}

TEST(Coordinates, AsTyped) {
  const struct {
    const char* Text;
    double Lat;
    double Lon;
  } read[] = {
      {"55.75123, 37.61777", 55.75123, 37.61777},
      {"55.75123 37.61777", 55.75123, 37.61777},
      {"55,75123 37,61777", 55.75123, 37.61777},
      {"55,75123; 37,61777", 55.75123, 37.61777},
      {" -33.4, -70.6 ", -33.4, -70.6},
      {"55°45'04.4\" N 37°37'04.0\" E", 55 + 45 / 60.0 + 4.4 / 3600,
       37 + 37 / 60.0 + 4.0 / 3600},
      {"55°45′04.4″ с. ш., 37°37′04.0″ в. д.", 55 + 45 / 60.0 + 4.4 / 3600,
       37 + 37 / 60.0 + 4.0 / 3600},
      {"55 45 04.4 37 37 04.0", 55 + 45 / 60.0 + 4.4 / 3600,
       37 + 37 / 60.0 + 4.0 / 3600},
      {"55 45.5 37 37.25", 55 + 45.5 / 60, 37 + 37.25 / 60},
      {"55.5 ю.ш. 70.25 з.д.", -55.5, -70.25},
      // The hemispheres say which is which.
      {"37.6 E 55.7 N", 55.7, 37.6},
      {"E37.6 N55.7", 55.7, 37.6},
      // Gauss–Krüger X and Y on Pulkovo 1942, to WGS 84.
      {"X 6181699.09 Y 7413344.62", 55.750042616, 37.618125845},
      {"6181699,09 7413344,62", 55.750042616, 37.618125845},
      {"х=6181699.09 у=7413344.62", 55.750042616, 37.618125845},
  };
  for (const auto& [text, lat, lon] : read) {
    const std::optional<GeoPoint> p = ReadTypedCoordinates(text);
    ASSERT_TRUE(p) << text;
    EXPECT_NEAR(p->Lat, lat, 1e-7) << text;
    EXPECT_NEAR(p->Lon, lon, 1e-7) << text;
  }
  for (const char* text :
       {"", "55.7", "Москва", "95 37", "55.7, 37.6, 12", "55 45 04.4 37 37",
        "55.7 N 37.6 N", "6181699 99413344", "55°61' 37°00'"}) {
    EXPECT_FALSE(ReadTypedCoordinates(text)) << text;
  }
}

}  // namespace
}  // namespace sdyav
