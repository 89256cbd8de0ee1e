// Renders a drawing of the engine with QPainter: the zone window, the
// report and the saved PNG draw the engine's picture, primitive for
// primitive, and decide nothing of it.
#pragma once

#include <QFont>

#include "sdyav/drawing.h"

class QPainter;

// Draws the drawing with its top left corner at the painter's origin, in
// its own units.
void PaintDrawing(QPainter& painter, const sdyav::Drawing& drawing);

// The picture's font, as the engine names it, at a size in pixels.
QFont PictureFont(double size, sdyav::FontWeight weight);
