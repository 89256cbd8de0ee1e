// What is drawn over the officer's map: the zone and the sector turned along
// the wind, the travel limit, the source, the wind and north arrows, a scale
// bar and every object coloured by its verdict. One drawing for the window
// and the page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/map_geometry.h"
#include "sdyav/objects_table.h"
#include "sdyav/picture_style.h"
#include "sdyav/situation.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {

// The colour of an object by its verdict.
std::uint32_t VerdictColour(ZoneVerdict verdict);

// The wind's label over the map: "Ветер 270° (З), 2 м/с".
std::string WindLabelText(int windFrom, int windSpeed);

// The part of the map in view: Zoom view pixels a map pixel, the map pixel
// at the view's top left, the view's size.
struct MapViewport {
  double Zoom = 1;
  Point Origin;
  double Width = 0;
  double Height = 0;
};

// The overlay in the view's pixels, drawn over the map image.
Drawing DrawMapOverlay(const ForecastData& data, const Situation& situation,
                       const std::vector<ObjectRow>& rows,
                       const MapViewport& view);

// Where the source and the axis's end at the depth fall in the view, for
// whoever lets the axis be dragged.
struct MapOverlayPlaces {
  Point Source;
  Point AxisEnd;
};
MapOverlayPlaces MapOverlayAnchors(const ForecastData& data,
                                   const Situation& situation,
                                   const MapViewport& view);

}  // namespace sdyav
