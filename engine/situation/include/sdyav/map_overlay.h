// What is drawn over the officer's map, and over the schematic picture when
// there is no map: the zone and the sector turned along the wind, the
// travel limit, the source, the wind and north arrows, a scale bar and every
// object coloured by its verdict. One drawing for the window and the page.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/map_geometry.h"
#include "sdyav/objects_table.h"
#include "sdyav/situation.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {

namespace mappalette {
inline constexpr std::uint32_t kInZone = 0xC1121F;
inline constexpr std::uint32_t kInSector = 0xF77F00;
inline constexpr std::uint32_t kOutside = 0x2A9D8F;
inline constexpr std::uint32_t kTravelLimit = 0x6A0DAD;
inline constexpr double kZoneOpacity = 0.45;
// Where the view reaches beyond the map.
inline constexpr std::uint32_t kBeyondMap = 0xE0E0E0;
}  // namespace mappalette

std::uint32_t VerdictColour(ZoneVerdict verdict);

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

// Where the source, the axis's end at the depth and the north arrow's tip
// fall in the view, for whoever lets the axis be dragged.
struct MapOverlayPlaces {
  Point Source;
  Point AxisEnd;
};
MapOverlayPlaces MapOverlayAnchors(const ForecastData& data,
                                   const Situation& situation,
                                   const MapViewport& view);

// The part of the map a picture of a view shows, in whole map pixels, and
// the size of the raster the host cuts it into: the map's own pixels, or
// fewer where the view puts more than two map pixels on one of its own.
struct MapCut {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  int PixelWidth = 0;
  int PixelHeight = 0;
};
// Nothing when none of the map is in view.
std::optional<MapCut> CutForView(double mapWidth, double mapHeight,
                                 const MapViewport& view);

// The view of width x height for the report: the source and the zone
// fitted in it with a margin, as far as the map reaches, and no closer
// than a map pixel to four of the view's.
MapViewport FitViewToZone(const ForecastData& data, const Situation& situation,
                          double mapWidth, double mapHeight, double width,
                          double height);

// The map's cut as the host encoded it: Href a data: URL of a raster of
// the cut's pixel size.
struct MapRaster {
  MapCut Cut;
  std::string Href;
};

// The view as one picture, the saved one and the report's: the grey where
// the view reaches beyond the map, the map's cut, the overlay over it, and
// with frame a thin frame round it, as on paper.
Drawing DrawMapView(const ForecastData& data, const Situation& situation,
                    const std::vector<ObjectRow>& rows, const MapViewport& view,
                    const std::optional<MapRaster>& raster, bool frame);

// The schematic picture with the north arrow turned to the wind and the
// situation's objects drawn where they lie; the main object is already
// there.
void AddSchematicSituation(ZonePicture& picture,
                           const std::vector<ObjectRow>& rows, int windFrom);

}  // namespace sdyav
