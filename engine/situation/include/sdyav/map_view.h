// The map in view as one picture, the saved one and the report's: which part
// of the map it shows, the view that fits the zone, and the picture with the
// overlay over the map.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/forecast_data.h"
#include "sdyav/map_overlay.h"
#include "sdyav/objects_table.h"
#include "sdyav/situation.h"

namespace sdyav {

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

}  // namespace sdyav
