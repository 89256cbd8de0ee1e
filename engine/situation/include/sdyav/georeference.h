// Real coordinates: a map's georeference (its image's pixels to latitude and
// longitude on WGS 84, through the projection and datum its calibration
// names), the datums' transformation, and the situation's plane round the
// source in which distance and azimuth from the source are the geodesic's
// on the WGS 84 ellipsoid and north is true north.
//
// The way through, for a point of the image:
//   PixelPoint --Affine--> PlanePoint --Unproject--> GeoPoint on the datum
//   --ToWgs84--> GeoPoint on WGS 84 --LocalPlane::ToPlane--> MapPoint
// and back the same way; PixelToGeo and GeoToPixel do the first three steps
// at once. Everything here is a pure function of its arguments and safe to
// call from any thread.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "sdyav/map_geometry.h"
#include "sdyav/pixel.h"

namespace sdyav {

// Geographic coordinates in degrees, north and east positive; on WGS 84
// unless said otherwise.
struct GeoPoint {
  double Lat = 0;
  double Lon = 0;
  bool operator==(const GeoPoint&) const = default;
};

enum class GeoDatum {
  Wgs84,
  Pulkovo1942,  // СК-42, on the Krassovsky ellipsoid
};

// A point of a datum on WGS 84 and back, by the seven-parameter
// transformation of ГОСТ 32453-2017, heights taken as 0: within a few
// metres of the published one.
GeoPoint ToWgs84(GeoDatum from, GeoPoint p);
GeoPoint FromWgs84(GeoDatum to, GeoPoint p);

enum class ProjectionKind {
  LatLon,  // X longitude, Y latitude, in degrees
  // EPSG:3857, the online maps' own: WGS 84's latitudes on the sphere of
  // its major axis. One of its metres is cos(latitude) of a ground metre.
  WebMercator,
  Mercator,            // on the datum's ellipsoid
  TransverseMercator,  // UTM, Gauss–Krüger
};

// How a map's plane coordinates (X east, Y north, in metres, or degrees for
// LatLon) come from latitude and longitude on its datum.
struct MapProjection {
  ProjectionKind Kind = ProjectionKind::LatLon;
  GeoDatum Datum = GeoDatum::Wgs84;
  double CentralMeridian = 0;   // degrees
  double LatitudeOfOrigin = 0;  // degrees; transverse Mercator only
  // On the central meridian (transverse Mercator), on the equator
  // (Mercator).
  double ScaleFactor = 1;
  double FalseEasting = 0;   // m
  double FalseNorthing = 0;  // m
  bool operator==(const MapProjection&) const = default;
};

struct PlanePoint {
  double X = 0;
  double Y = 0;
  bool operator==(const PlanePoint&) const = default;
};

// A point on the projection's datum to its plane and back. Beyond what the
// projection can show (a pole in Mercator, latitudes past ±90°) the result
// is not finite.
PlanePoint Project(const MapProjection& projection, GeoPoint onDatum);
GeoPoint Unproject(const MapProjection& projection, PlanePoint p);

// WGS 84's UTM zone 1 to 60, north or south.
MapProjection UtmProjection(int zone, bool north);
// Pulkovo 1942's Gauss–Krüger 6° zone 1 to 60: central meridian 6 zone − 3,
// scale 1, false easting zone × 10⁶ + 500 000 m (EPSG:28401 to 28460).
MapProjection GaussKrugerProjection(int zone);
// The Gauss–Krüger zone a longitude lies in, 1 to 60.
int GaussKrugerZone(double lon);
// Its zone when a projection is one of those, else 0.
int GaussKrugerZoneOf(const MapProjection& projection);

// For the user: "WGS 84, широта и долгота", "WGS 84 / Web Mercator
// (EPSG:3857)", "WGS 84 / UTM, зона 37N", "Пулково 1942 / Гаусс–Крюгер,
// зона 7", "WGS 84 / поперечная Меркатора, осевой меридиан 39°".
std::string ProjectionName(const MapProjection& projection);

// A map's pixels on the ground: the image's pixel (x right, y down, from
// its top left corner, PixelPoint's own) to the projection's plane,
//   X = A x + B y + C,  Y = D x + E y + F,
// the Affine being {A, B, C, D, E, F}.
struct Georeference {
  MapProjection Projection;
  std::array<double, 6> Affine{1, 0, 0, 0, -1, 0};
  bool operator==(const Georeference&) const = default;
};

// Whether it can be used: finite, the affine invertible and not mirrored
// (east to the right of north on the image).
bool IsUsable(const Georeference& geo);

PlanePoint PixelToPlane(const Georeference& geo, PixelPoint p);
PixelPoint PlaneToPixel(const Georeference& geo, PlanePoint p);
// A pixel's latitude and longitude on WGS 84, and back.
GeoPoint PixelToGeo(const Georeference& geo, PixelPoint p);
PixelPoint GeoToPixel(const Georeference& geo, GeoPoint wgs84);

// The geodesic on WGS 84 from one point to another: its length and its
// azimuth at the start, 0 to below 360 degrees from true north.
struct GeodesicLeg {
  double Distance = 0;  // m
  double Azimuth = 0;   // degrees
};
GeodesicLeg GeodesicBetween(GeoPoint from, GeoPoint to);
// Where the geodesic of that length and azimuth from a point ends.
GeoPoint GeodesicEnd(GeoPoint from, double distance, double azimuth);

// The situation's plane round a point of WGS 84, MapPoint's East and North
// in metres: the azimuthal equidistant projection centred there, so that a
// point's distance and azimuth from the centre (DistanceOf, AzimuthOf) are
// the geodesic's, and the straight lines from the centre (the zone's sides,
// its axis) are geodesics.
class LocalPlane {
 public:
  explicit LocalPlane(GeoPoint centre) : centre_(centre) {}
  GeoPoint Centre() const { return centre_; }
  MapPoint ToPlane(GeoPoint wgs84) const;
  GeoPoint ToGeo(MapPoint p) const;
  bool operator==(const LocalPlane&) const = default;

 private:
  GeoPoint centre_;
};

}  // namespace sdyav
