#include "sdyav/map_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sdyav {
namespace {

constexpr double kRadian = std::numbers::pi / 180;
// A point computed onto a boundary (the arc, a side) lands a rounding step
// to either side of it: within these it counts as on the boundary, inside.
constexpr double kAngleSlack = 1e-9;    // degrees
constexpr double kRadiusSlack = 1e-12;  // of the radius
constexpr double kMetreSlack = 1e-9;    // m

double NormalDegrees(double degrees) {
  double a = std::fmod(degrees, 360.0);
  if (a < 0) {
    a += 360;
  }
  return a >= 360 ? 0 : a;
}

// The angle between two azimuths, 0 to 180.
double OffAxis(double azimuth, double axis) {
  const double d = std::fabs(NormalDegrees(azimuth - axis));
  return d > 180 ? 360 - d : d;
}

}  // namespace

std::string_view CompassName(int azimuth) {
  static constexpr std::array<std::string_view, 8> kNames{"С", "СВ", "В", "ЮВ",
                                                          "Ю", "ЮЗ", "З", "СЗ"};
  if (azimuth < 0 || azimuth >= 360 || azimuth % 45 != 0) {
    return {};
  }
  return kNames[static_cast<std::size_t>(azimuth / 45)];
}

std::string WindFromText(int azimuth) {
  std::string text = std::to_string(azimuth) + "°";
  const std::string_view name = CompassName(azimuth);
  if (!name.empty()) {
    text += " (";
    text += name;
    text += ')';
  }
  return text;
}

int NormalAzimuth(int azimuth) {
  const int a = azimuth % 360;
  return a < 0 ? a + 360 : a;
}

MapPoint PointAt(double distance, double azimuth) {
  const double a = azimuth * kRadian;
  return {distance * std::sin(a), distance * std::cos(a)};
}

double DistanceOf(MapPoint p) { return std::hypot(p.East, p.North); }

double AzimuthOf(MapPoint p) {
  if (p.East == 0 && p.North == 0) {
    return 0;
  }
  return NormalDegrees(std::atan2(p.East, p.North) / kRadian);
}

std::string_view VerdictText(ZoneVerdict verdict) {
  switch (verdict) {
    case ZoneVerdict::InZone:
      return "в зоне заражения";
    case ZoneVerdict::InSector:
      return "в зоне возможного заражения";
    case ZoneVerdict::Outside:
      break;
  }
  return "вне зон";
}

float ArrivalTime(double distance, int windSpeed, float transferFactor) {
  return static_cast<float>(distance / (static_cast<double>(windSpeed) *
                                        static_cast<double>(transferFactor)));
}

ZoneGeometry::ZoneGeometry(const ForecastData& d, int windFrom)
    : windFrom_(NormalAzimuth(windFrom)),
      axis_(NormalAzimuth(windFrom_ + 180)),
      depth_(d.AcceptedDepth),
      calculated_(static_cast<double>(d.Result.Depth)),
      capped_(d.BeyondTravel),
      halfWidth_(static_cast<double>(d.Result.Width) / 2),
      sectorHalf_(std::min(d.SectorAngle / 2.0, 180.0)),
      // Never wider than the sector, as the picture draws it.
      zoneHalf_(depth_ > 0
                    ? std::min(std::atan2(halfWidth_, calculated_) / kRadian,
                               sectorHalf_)
                    : 0),
      windSpeed_(d.WindSpeed),
      transfer_(d.TransferFactor) {}

PointPlace ZoneGeometry::LocatePolar(double distance, double azimuth) const {
  PointPlace place;
  place.Distance = distance;
  place.Azimuth = NormalDegrees(azimuth);
  const double off = distance > 0 ? OffAxis(place.Azimuth, axis_) : 0;
  // No depth, no zone: even the source itself lies in none.
  const bool nearEnough =
      depth_ > 0 &&
      distance <= depth_ + std::max(depth_ * kRadiusSlack, kMetreSlack);
  place.Reached = off <= sectorHalf_ + kAngleSlack;
  place.PastTravel = place.Reached && capped_ && !nearEnough;
  if (nearEnough && off <= zoneHalf_ + kAngleSlack) {
    place.Verdict = ZoneVerdict::InZone;
  } else if (nearEnough && place.Reached) {
    place.Verdict = ZoneVerdict::InSector;
  }
  place.ArrivalTime = ArrivalTime(distance, windSpeed_, transfer_);
  return place;
}

PointPlace ZoneGeometry::Locate(MapPoint p) const {
  return LocatePolar(DistanceOf(p), AzimuthOf(p));
}

std::vector<MapPoint> ZoneGeometry::Outline(double half) const {
  std::vector<MapPoint> points;
  if (!(depth_ > 0)) {
    return points;
  }
  points.push_back({});
  const int steps = std::max(1, static_cast<int>(std::ceil(2 * half)));
  for (int i = 0; i <= steps; ++i) {
    const double a = axis_ - half + 2 * half * i / steps;
    points.push_back(PointAt(depth_, a));
  }
  if (half >= 180) {
    points.erase(points.begin());  // a whole disc has no apex
  }
  return points;
}

std::vector<MapPoint> ZoneGeometry::ZoneOutline() const {
  return Outline(zoneHalf_);
}

std::vector<MapPoint> ZoneGeometry::SectorOutline() const {
  return Outline(sectorHalf_);
}

MapPoint ZoneGeometry::Corner(bool left) const {
  const MapPoint along = PointAt(calculated_, axis_);
  const MapPoint side = PointAt(halfWidth_, axis_ + (left ? -90 : 90));
  return {along.East + side.East, along.North + side.North};
}

PictureDirection SchematicDirection(double azimuth, int windFrom) {
  const double a = (azimuth - NormalAzimuth(windFrom + 180)) * kRadian;
  return {std::cos(a), std::sin(a)};
}

}  // namespace sdyav
