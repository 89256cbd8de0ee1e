// A zone of round figures for the map's geometry and overlay tests.
#pragma once

#include "sdyav/forecast_data.h"

namespace sdyav {

// Depth 1000 m (accepted as it is), width 400 m (the zone's half-angle atan 0.2
// = 11.31°), the sector's 45°, the air at 4 × 2 = 8 m/s, a decimal comma.
inline ForecastData SquareZone() {
  ForecastData d;
  d.Result.Depth = 1000;
  d.AcceptedDepth = 1000;
  d.Result.Width = 400;
  d.SectorAngle = 45;
  d.WindSpeed = 4;
  d.TransferFactor = 2;
  d.Separator = ",";
  return d;
}

}  // namespace sdyav
