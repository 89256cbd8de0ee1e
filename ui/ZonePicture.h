// The picture of the zone, drawn to scale from one forecast: the same
// drawing on the screen, in the report and in a saved image.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>

#include "sdyav/forecast_data.h"
#include "sdyav/zone_layout.h"

class QPainter;

// Where the parts of the picture fall inside its diagram area.
struct ZoneLayout {
  QPointF source;    // the apex of the zone
  double scale = 0;  // pixels per metre, main drawing
  // The object as drawn: on the main drawing, beyond a break of the axis
  // (not to scale) or in the magnified inset beside the source.
  QPointF object;
  bool axisBreak = false;  // the object lies too far to be drawn to scale
  bool inset = false;      // the object lies too near the source to be seen
  QRectF insetRect;
  double insetScale = 0;  // pixels per metre in the inset
  QPointF insetSource;
};

enum class ZoneLegend { Full, SymbolsOnly };

// The diagram area that a picture of the given size leaves above its legend.
QRectF ZoneDiagramRect(const QRectF& area, const QFont& font,
                       ZoneLegend legend);

ZoneLayout LayoutZone(const sdyav::ForecastData& data, const QRectF& diagram);

// Draws the whole picture into area: the zone, the sector of possible
// contamination, source, wind, object, scale bar and the legend.
void PaintZone(QPainter& painter, const QRectF& area,
               const sdyav::ForecastData& data, const QFont& font,
               ZoneLegend legend = ZoneLegend::Full);

// The colours the tests look for.
namespace zonecolors {
inline constexpr unsigned kZone = 0xF4A261;           // the zone's fill
inline constexpr unsigned kObjectInside = 0xC1121F;   // object in the zone
inline constexpr unsigned kObjectOutside = 0x2A9D8F;  // object outside it
inline constexpr unsigned kBackground = 0xFFFFFF;
}  // namespace zonecolors
