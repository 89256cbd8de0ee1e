#include "sdyav/georeference.h"

#include <GeographicLib/AzimuthalEquidistant.hpp>
#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/Math.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

namespace sdyav {
namespace {

namespace gl = GeographicLib;

constexpr double kRadian = std::numbers::pi / 180;
// No point. NAN is a float, which the page's compiler warns of promoting.
constexpr double kNoValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kArcSecond = kRadian / 3600;

struct Ellipsoid {
  double A;  // major semi-axis, m
  double F;  // flattening
};
constexpr Ellipsoid kWgs84{6378137, 1 / 298.257223563};
constexpr Ellipsoid kKrassovsky{6378245, 1 / 298.3};

Ellipsoid EllipsoidOf(GeoDatum datum) {
  return datum == GeoDatum::Pulkovo1942 ? kKrassovsky : kWgs84;
}

// СК-42 to WGS 84, ГОСТ 32453-2017: ΔX = 23.57 m, ΔY = −140.95 m,
// ΔZ = −79.8 m, ωx = 0, ωy = −0.35″, ωz = −0.79″, m = −0.22 × 10⁻⁶. The
// standard writes its rotations for the coordinate frame (its matrix has +ωz
// above the diagonal); PROJ's EPSG:5044 ("Pulkovo 1942 to WGS 84 (20)", from
// the same figures of ГОСТ Р 51794-2008, which 32453-2017 replaced) gives
// them so with the method "Coordinate Frame rotation". Here they are in the
// position-vector convention, so their signs are reversed; the tests hold
// the result against PROJ's EPSG:5044. The older set of EPSG:15865 (ГОСТ Р
// 51794-2001) differs from it by a few metres.
struct Helmert {
  double Tx, Ty, Tz;  // m
  double Rx, Ry, Rz;  // radians, position vector
  double S;           // scale − 1
};
constexpr Helmert kPulkovoToWgs84{
    23.57, -140.95, -79.8, 0, 0.35 * kArcSecond, 0.79 * kArcSecond, -0.22e-6};

const gl::Geocentric& EarthOf(GeoDatum datum) {
  static const gl::Geocentric wgs84(kWgs84.A, kWgs84.F);
  static const gl::Geocentric krassovsky(kKrassovsky.A, kKrassovsky.F);
  return datum == GeoDatum::Pulkovo1942 ? krassovsky : wgs84;
}

const gl::AzimuthalEquidistant& Azimuthal() {
  static const gl::AzimuthalEquidistant ae(gl::Geodesic::WGS84());
  return ae;
}

double Eccentricity(const Ellipsoid& e) { return std::sqrt(e.F * (2 - e.F)); }

// The longitude from the central meridian, −180 to 180.
double FromMeridian(double lon, double meridian) {
  return gl::Math::AngDiff(meridian, lon);
}

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g°", value);
  return text;
}

std::string DatumName(GeoDatum datum) {
  return datum == GeoDatum::Pulkovo1942 ? "Пулково 1942" : "WGS 84";
}

// Its UTM zone (positive north, negative south) when it is one, else 0.
int UtmZoneOf(const MapProjection& p) {
  if (p.Kind != ProjectionKind::TransverseMercator ||
      p.Datum != GeoDatum::Wgs84 || p.ScaleFactor != 0.9996 ||
      p.LatitudeOfOrigin != 0 || p.FalseEasting != 500000 ||
      (p.FalseNorthing != 0 && p.FalseNorthing != 10000000)) {
    return 0;
  }
  const double zone = (p.CentralMeridian + 183) / 6;
  if (zone != std::floor(zone) || zone < 1 || zone > 60) {
    return 0;
  }
  return p.FalseNorthing == 0 ? static_cast<int>(zone)
                              : -static_cast<int>(zone);
}

}  // namespace

GeoPoint ToWgs84(GeoDatum from, GeoPoint p) {
  if (from == GeoDatum::Wgs84) {
    return p;
  }
  double x = 0;
  double y = 0;
  double z = 0;
  EarthOf(from).Forward(p.Lat, p.Lon, 0, x, y, z);
  const Helmert& h = kPulkovoToWgs84;
  const double k = 1 + h.S;
  const double tx = h.Tx + k * (x - h.Rz * y + h.Ry * z);
  const double ty = h.Ty + k * (h.Rz * x + y - h.Rx * z);
  const double tz = h.Tz + k * (-h.Ry * x + h.Rx * y + z);
  GeoPoint out;
  double height = 0;
  EarthOf(GeoDatum::Wgs84).Reverse(tx, ty, tz, out.Lat, out.Lon, height);
  return out;
}

GeoPoint FromWgs84(GeoDatum to, GeoPoint p) {
  if (to == GeoDatum::Wgs84) {
    return p;
  }
  double x = 0;
  double y = 0;
  double z = 0;
  EarthOf(GeoDatum::Wgs84).Forward(p.Lat, p.Lon, 0, x, y, z);
  const Helmert& h = kPulkovoToWgs84;
  // The same matrix as ToWgs84's, solved for the point it was applied to.
  const double k = 1 + h.S;
  const double m[3][3] = {{k, -k * h.Rz, k * h.Ry},
                          {k * h.Rz, k, -k * h.Rx},
                          {-k * h.Ry, k * h.Rx, k}};
  const double r[3] = {x - h.Tx, y - h.Ty, z - h.Tz};
  const auto det3 = [](const double a[3][3]) {
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  };
  const double det = det3(m);
  double solved[3] = {};
  for (int c = 0; c < 3; ++c) {
    double mc[3][3];
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        mc[i][j] = j == c ? r[i] : m[i][j];
      }
    }
    solved[c] = det3(mc) / det;
  }
  const double sx = solved[0];
  const double sy = solved[1];
  const double sz = solved[2];
  GeoPoint out;
  double height = 0;
  EarthOf(to).Reverse(sx, sy, sz, out.Lat, out.Lon, height);
  return out;
}

PlanePoint Project(const MapProjection& m, GeoPoint p) {
  const Ellipsoid e = EllipsoidOf(m.Datum);
  switch (m.Kind) {
    case ProjectionKind::LatLon:
      return {p.Lon, p.Lat};
    case ProjectionKind::WebMercator: {
      if (!(std::fabs(p.Lat) < 90)) {
        return {kNoValue, kNoValue};
      }
      const double r = kWgs84.A * m.ScaleFactor;
      return {
          m.FalseEasting + r * FromMeridian(p.Lon, m.CentralMeridian) * kRadian,
          m.FalseNorthing + r * std::asinh(gl::Math::tand(p.Lat))};
    }
    case ProjectionKind::Mercator: {
      if (!(std::fabs(p.Lat) < 90)) {
        return {kNoValue, kNoValue};
      }
      const double r = e.A * m.ScaleFactor;
      const double conformal =
          gl::Math::taupf(gl::Math::tand(p.Lat), Eccentricity(e));
      return {
          m.FalseEasting + r * FromMeridian(p.Lon, m.CentralMeridian) * kRadian,
          m.FalseNorthing + r * std::asinh(conformal)};
    }
    case ProjectionKind::TransverseMercator: {
      if (!(std::fabs(p.Lat) <= 90)) {
        return {kNoValue, kNoValue};
      }
      const gl::TransverseMercator tm(e.A, e.F, m.ScaleFactor);
      double x = 0;
      double y = 0;
      tm.Forward(m.CentralMeridian, p.Lat, p.Lon, x, y);
      double x0 = 0;
      double y0 = 0;
      if (m.LatitudeOfOrigin != 0) {
        tm.Forward(m.CentralMeridian, m.LatitudeOfOrigin, m.CentralMeridian, x0,
                   y0);
      }
      return {m.FalseEasting + x, m.FalseNorthing + y - y0};
    }
  }
  return {kNoValue, kNoValue};
}

GeoPoint Unproject(const MapProjection& m, PlanePoint p) {
  const Ellipsoid e = EllipsoidOf(m.Datum);
  switch (m.Kind) {
    case ProjectionKind::LatLon:
      return {p.Y, p.X};
    case ProjectionKind::WebMercator: {
      const double r = kWgs84.A * m.ScaleFactor;
      return {gl::Math::atand(std::sinh((p.Y - m.FalseNorthing) / r)),
              m.CentralMeridian + (p.X - m.FalseEasting) / r / kRadian};
    }
    case ProjectionKind::Mercator: {
      const double r = e.A * m.ScaleFactor;
      const double tau = gl::Math::tauf(std::sinh((p.Y - m.FalseNorthing) / r),
                                        Eccentricity(e));
      return {gl::Math::atand(tau),
              m.CentralMeridian + (p.X - m.FalseEasting) / r / kRadian};
    }
    case ProjectionKind::TransverseMercator: {
      const gl::TransverseMercator tm(e.A, e.F, m.ScaleFactor);
      double x0 = 0;
      double y0 = 0;
      if (m.LatitudeOfOrigin != 0) {
        tm.Forward(m.CentralMeridian, m.LatitudeOfOrigin, m.CentralMeridian, x0,
                   y0);
      }
      GeoPoint out;
      tm.Reverse(m.CentralMeridian, p.X - m.FalseEasting,
                 p.Y - m.FalseNorthing + y0, out.Lat, out.Lon);
      return out;
    }
  }
  return {kNoValue, kNoValue};
}

MapProjection UtmProjection(int zone, bool north) {
  MapProjection m;
  m.Kind = ProjectionKind::TransverseMercator;
  m.Datum = GeoDatum::Wgs84;
  m.CentralMeridian = 6.0 * zone - 183;
  m.ScaleFactor = 0.9996;
  m.FalseEasting = 500000;
  m.FalseNorthing = north ? 0 : 10000000;
  return m;
}

MapProjection GaussKrugerProjection(int zone) {
  MapProjection m;
  m.Kind = ProjectionKind::TransverseMercator;
  m.Datum = GeoDatum::Pulkovo1942;
  m.CentralMeridian = 6.0 * zone - 3;
  m.ScaleFactor = 1;
  m.FalseEasting = zone * 1e6 + 500000;
  return m;
}

int GaussKrugerZone(double lon) {
  double l = std::fmod(lon, 360.0);
  if (l < 0) {
    l += 360;
  }
  const int zone = static_cast<int>(std::floor(l / 6)) + 1;
  return zone < 1 ? 1 : (zone > 60 ? 60 : zone);
}

int GaussKrugerZoneOf(const MapProjection& p) {
  if (p.Kind != ProjectionKind::TransverseMercator ||
      p.Datum != GeoDatum::Pulkovo1942 || p.ScaleFactor != 1 ||
      p.LatitudeOfOrigin != 0 || p.FalseNorthing != 0) {
    return 0;
  }
  const double zone = (p.CentralMeridian + 3) / 6;
  if (zone != std::floor(zone) || zone < 1 || zone > 60 ||
      p.FalseEasting != zone * 1e6 + 500000) {
    return 0;
  }
  return static_cast<int>(zone);
}

std::string ProjectionName(const MapProjection& m) {
  const std::string datum = DatumName(m.Datum);
  switch (m.Kind) {
    case ProjectionKind::LatLon:
      return datum + ", широта и долгота";
    case ProjectionKind::WebMercator:
      return "WGS 84 / Web Mercator (EPSG:3857)";
    case ProjectionKind::Mercator:
      return datum + " / проекция Меркатора";
    case ProjectionKind::TransverseMercator:
      break;
  }
  if (const int utm = UtmZoneOf(m); utm != 0) {
    return "WGS 84 / UTM, зона " + std::to_string(utm > 0 ? utm : -utm) +
           (utm > 0 ? "N" : "S");
  }
  if (const int zone = GaussKrugerZoneOf(m); zone != 0) {
    return "Пулково 1942 / Гаусс–Крюгер, зона " + std::to_string(zone);
  }
  return datum + " / поперечная проекция Меркатора, осевой меридиан " +
         Degrees(m.CentralMeridian);
}

bool IsUsable(const Georeference& g) {
  for (const double v : g.Affine) {
    if (!std::isfinite(v)) {
      return false;
    }
  }
  const auto& [a, b, c, d, e, f] = g.Affine;
  const double det = a * e - b * d;
  return det < 0 && std::isfinite(det);
}

PlanePoint PixelToPlane(const Georeference& g, PixelPoint p) {
  const auto& [a, b, c, d, e, f] = g.Affine;
  return {a * p.X + b * p.Y + c, d * p.X + e * p.Y + f};
}

PixelPoint PlaneToPixel(const Georeference& g, PlanePoint p) {
  const auto& [a, b, c, d, e, f] = g.Affine;
  const double det = a * e - b * d;
  const double x = p.X - c;
  const double y = p.Y - f;
  return {(e * x - b * y) / det, (a * y - d * x) / det};
}

GeoPoint PixelToGeo(const Georeference& g, PixelPoint p) {
  return ToWgs84(g.Projection.Datum,
                 Unproject(g.Projection, PixelToPlane(g, p)));
}

PixelPoint GeoToPixel(const Georeference& g, GeoPoint wgs84) {
  return PlaneToPixel(
      g, Project(g.Projection, FromWgs84(g.Projection.Datum, wgs84)));
}

GeodesicLeg GeodesicBetween(GeoPoint from, GeoPoint to) {
  GeodesicLeg leg;
  double azimuth2 = 0;
  gl::Geodesic::WGS84().Inverse(from.Lat, from.Lon, to.Lat, to.Lon,
                                leg.Distance, leg.Azimuth, azimuth2);
  leg.Azimuth = std::fmod(leg.Azimuth + 360, 360.0);
  if (leg.Distance == 0 || leg.Azimuth >= 360) {
    leg.Azimuth = 0;
  }
  return leg;
}

GeoPoint GeodesicEnd(GeoPoint from, double distance, double azimuth) {
  GeoPoint out;
  gl::Geodesic::WGS84().Direct(from.Lat, from.Lon, azimuth, distance, out.Lat,
                               out.Lon);
  return out;
}

MapPoint LocalPlane::ToPlane(GeoPoint p) const {
  MapPoint out;
  Azimuthal().Forward(centre_.Lat, centre_.Lon, p.Lat, p.Lon, out.East,
                      out.North);
  return out;
}

GeoPoint LocalPlane::ToGeo(MapPoint p) const {
  GeoPoint out;
  Azimuthal().Reverse(centre_.Lat, centre_.Lon, p.East, p.North, out.Lat,
                      out.Lon);
  return out;
}

}  // namespace sdyav
