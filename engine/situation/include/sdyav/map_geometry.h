// The zone on the ground: the wind's direction, the zone and the sector of
// possible contamination turned along it, and where any point stands
// against them. A local plane in metres around the source, x east, y north;
// azimuths in degrees clockwise from north.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sdyav/forecast_data.h"

namespace sdyav {

struct MapPoint {
  double East = 0;   // m
  double North = 0;  // m
  bool operator==(const MapPoint&) const = default;
};

// The compass name of an azimuth that is a multiple of 45° ("С", "СВ", ...,
// "СЗ"); empty for any other.
std::string_view CompassName(int azimuth);
// "270° (З)", "100°".
std::string WindFromText(int azimuth);
// The azimuth brought into 0 to 359.
int NormalAzimuth(int azimuth);

// The point at a distance and azimuth from the source, and back.
MapPoint PointAt(double distance, double azimuth);
double DistanceOf(MapPoint p);
// 0 to below 360; 0 for the source itself.
double AzimuthOf(MapPoint p);

enum class ZoneVerdict {
  InZone,    // in the zone of contamination
  InSector,  // only in the zone of possible contamination
  Outside,   // outside both
};
std::string_view VerdictText(ZoneVerdict verdict);

struct PointPlace {
  double Distance = 0;  // m
  double Azimuth = 0;   // degrees
  ZoneVerdict Verdict = ZoneVerdict::Outside;
  // Whether the wind carries the air towards it: within the sector's angle,
  // at any distance.
  bool Reached = false;
  // Reached, but beyond the accepted depth where the way the air goes in
  // the horizon makes it: in no zone for that reason.
  bool PastTravel = false;
  // The distance over the air's speed, rounded to single as the time line
  // is: on the axis at the typed distance, exactly that line's figure.
  float ArrivalTime = 0;  // s
};

class ZoneGeometry {
 public:
  // The zone of this forecast with the wind blowing from windFrom.
  ZoneGeometry(const ForecastData& data, int windFrom);

  int WindFrom() const { return windFrom_; }
  // Where the zone's axis points: the wind's azimuth + 180°.
  int AxisAzimuth() const { return axis_; }
  // The accepted depth: the radius of the zone and of the sector.
  double Depth() const { return depth_; }
  // Half the width at the calculated depth.
  double HalfWidth() const { return halfWidth_; }
  // Half the sector's angle and half the zone's, in degrees: the zone is
  // the triangle of the calculated depth and the width clipped by the
  // sector's arc, so it is itself a sector of the accepted depth's radius.
  double SectorHalfAngle() const { return sectorHalf_; }
  double ZoneHalfAngle() const { return zoneHalf_; }

  PointPlace Locate(MapPoint p) const;
  // The same for a point given by distance and azimuth, taken as they are:
  // the axis at the typed distance gives the main window's verdict exactly.
  PointPlace LocatePolar(double distance, double azimuth) const;

  // Outlines from the source round the arc and back, one corner a degree of
  // arc at most; empty when there is no zone.
  std::vector<MapPoint> ZoneOutline() const;
  std::vector<MapPoint> SectorOutline() const;
  // The triangle's corners as drawn before the arc clips them.
  MapPoint Corner(bool left) const;

 private:
  std::vector<MapPoint> Outline(double half) const;

  int windFrom_;
  int axis_;
  double depth_;
  double calculated_;
  bool capped_;
  double halfWidth_;
  double sectorHalf_;
  double zoneHalf_;
  int windSpeed_;
  float transfer_;
};

// The arrival time in the time line's steps: distance / (wind × transfer),
// in double, rounded to single.
float ArrivalTime(double distance, int windSpeed, float transferFactor);

// Without a map the picture keeps its axis to the right: the direction, in
// the picture (x right, y down, unit length), in which an azimuth lies.
struct PictureDirection {
  double X = 0;
  double Y = 0;
};
PictureDirection SchematicDirection(double azimuth, int windFrom);

}  // namespace sdyav
