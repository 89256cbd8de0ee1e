// The zone picture of one forecast as one drawing: the zone, the sector of
// possible contamination, the source, the wind, the object, the scale bars
// and the legend, laid out by zone_layout.h, measured by text_metrics.h and
// drawn in the style of picture_style.h.
// The window, the report and the page render exactly this.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "sdyav/drawing.h"
#include "sdyav/forecast_data.h"
#include "sdyav/picture_style.h"
#include "sdyav/zone_layout.h"

namespace sdyav {

enum class ZoneLegend {
  Full,         // the symbols, the five lines and the verdict
  SymbolsOnly,  // the symbols: the report has the rest beside it
};

struct ZonePictureOptions {
  double Width = 680;
  double Height = 600;
  ZoneLegend Legend = ZoneLegend::Full;
  bool Frame = false;  // a thin frame round the picture, as on paper
};

// The drawing, and the layout it was drawn from.
struct ZonePicture {
  ZoneBox Diagram;
  ZonePlan Plan;
  Drawing Picture;
};

ZonePicture DrawZone(const ForecastData& data,
                     const ZonePictureOptions& options);

// A picture that only says why there is none (a field that does not
// convert), centred.
Drawing DrawZoneMessage(double width, double height, std::string_view message);

// The zone and the sector of possible contamination in metres, the source
// at the origin and the wind along +x, for a transform to put on a picture
// or a map. The zone is the triangle of the forecast's depth and width cut
// by the sector's arc, whose radius is the accepted depth: its depth along
// the axis is the accepted depth, and none of it lies outside the sector.
// Nothing reaches further than reach metres along the wind, where that is less
// than the depth.
Group ZoneShapes(const ForecastData& data,
                 double reach = std::numeric_limits<double>::infinity());

}  // namespace sdyav
