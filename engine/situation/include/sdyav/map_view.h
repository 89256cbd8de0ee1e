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

// The view of width x height for the report, no closer than a map pixel
// to four of the view's: the zone as far as the map reaches, the source
// with the wind's arrow and label, and every object within the accepted
// depth with room for its name, all clear of the band at the top that the
// caption may take.
MapViewport FitViewToZone(const ForecastData& data, const Situation& situation,
                          const std::vector<ObjectRow>& rows, double mapWidth,
                          double mapHeight, double width, double height);

// The objects whose marks fall outside the view, in the rows' order.
std::vector<std::string> ObjectsOutsideView(const Situation& situation,
                                            const std::vector<ObjectRow>& rows,
                                            const MapViewport& view);

// The caption of a picture some objects lie outside of: "За рамкой
// рисунка: Станция, Ферма"; empty for none.
std::string OutsideCaption(const std::vector<std::string>& names);

// The map's cut as the host encoded it: Href a data: URL of a raster of
// the cut's pixel size.
struct MapRaster {
  MapCut Cut;
  std::string Href;
};

// The view as one picture, the saved one and the report's: the grey where
// the view reaches beyond the map, the map's cut, the overlay over it, and
// with frame, as on paper, a thin frame round it and, where objects lie
// outside it, the caption that names them in the band at its top.
Drawing DrawMapView(const ForecastData& data, const Situation& situation,
                    const std::vector<ObjectRow>& rows, const MapViewport& view,
                    const std::optional<MapRaster>& raster, bool frame);

}  // namespace sdyav
