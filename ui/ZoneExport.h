// The zone window's picture as a file's bytes, PNG or SVG: the SVG is the
// engine's, byte for byte the page's.
#pragma once

#include <QByteArray>
#include <QSize>

#include "sdyav/forecast_data.h"
#include "sdyav/map_view.h"

class QWidget;
class SituationModel;

// The schematic picture with the situation's north and objects, at a size.
QByteArray SchematicPictureBytes(const sdyav::ForecastData& data, QSize size,
                                 bool svg, const SituationModel& situation);
// With a map open, the SVG of a view of it: the map's part, the zone and
// the objects over it; empty when the map's part cannot be encoded.
QByteArray MapSvgBytes(const sdyav::ForecastData& data,
                       const SituationModel& situation,
                       const sdyav::MapViewport& view);
// A widget as shown, as PNG: the map with the zone and the objects over
// it. Empty when it cannot be encoded.
QByteArray ShownPngBytes(QWidget* widget);
