// Where the parts of the zone picture go, in the picture's own units (pixels
// of 1/96 inch, y down), and what its labels say: decided once here, so the
// window, the report and the page draw the same picture. Only measuring and
// drawing text is left to whoever draws.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sdyav/drawing.h"
#include "sdyav/forecast_data.h"
#include "sdyav/picture_box.h"

namespace sdyav {

// An object nearer the source than this many pixels of the main drawing
// goes into the inset, where the source is drawn larger.
inline constexpr double kInsetCrowded = 30;

// A label beside a point, to be kept inside Bounds; broken into lines at
// Bounds' width times Share where it does not fit on one.
struct ZoneLabel {
  ZonePoint Anchor;
  std::string Text;  // lines end at '\n'
  ZoneBox Bounds;
  bool Above = true;
  double Share = 0.6;
};

// A scale bar from Left to the right, Pixels long; none when Pixels is 0.
struct ZoneScaleBar {
  ZonePoint Left;
  double Pixels = 0;
  std::string Text;  // under it, from Left down
};

struct ZonePlan {
  ZonePoint Source;  // the apex of the zone
  double Scale = 0;  // pixels per metre, main drawing
  // The zone's accepted depth in pixels (0: no zone), the ratio of its
  // half-width to its calculated depth, and half the sector's angle in
  // radians.
  double DepthPixels = 0;
  double Slope = 0;
  double HalfAngle = 0;
  // The object as drawn: on the main drawing, beyond a break of the axis
  // (not to scale) or in the magnified inset beside the source.
  ZonePoint Object;
  bool AxisBreak = false;  // the object lies too far to be drawn to scale
  bool Inset = false;      // the object lies too near the source to be seen
  ZoneBox InsetBox;
  double InsetScale = 0;  // pixels per metre in the inset
  ZonePoint InsetSource;

  std::string WindText;
  ZonePoint WindAt;  // the top left of its text; the arrow follows it
  std::string SectorText;
  bool HasSectorText = false;
  ZonePoint SectorAt;  // on the text's baseline
  std::string SourceText;
  ZonePoint SourceAt;  // top left
  double BreakX = 0;   // where the axis is broken
  ZoneLabel BreakLabel;
  std::string InsetTitle;
  ZonePoint InsetTitleAt;  // top left
  ZoneLabel ObjectLabel;
  ZoneScaleBar MainBar;
  ZoneScaleBar InsetBar;

  // Where the depth passes the way the air goes in the forecast's horizon,
  // the zone ends at that way's end: the sector's arc, of DepthPixels, is
  // drawn as the travel limit, with its label where there is room for it.
  bool HasTravelMark = false;
  bool HasTravelLabel = false;
  ZoneLabel TravelLabel;

  // What the texts, marks and lines above take of the diagram, for whoever
  // adds to the picture and must keep clear of them.
  std::vector<ZoneBox> Taken;
};

// The diagram's part of a picture of the given area, above the legend;
// lineSpacing is that of the picture's font.
ZoneBox ZoneDiagramBox(const ZoneBox& area, double lineSpacing,
                       bool fullLegend);

// textHeight is the height of the picture's font; separator is the decimal
// separator of the picture's lengths.
ZonePlan PlanZone(const ForecastData& data, const ZoneBox& diagram,
                  double textHeight, std::string_view separator);

// Where a label of the measured size goes: beside its anchor, moved inside
// its bounds.
ZoneBox PlaceZoneLabel(const ZoneLabel& label, double width, double height);

// A label's lines in the picture's font and the box they take.
struct ZoneLabelLines {
  std::vector<std::string> Lines;
  ZoneBox Box;
};
ZoneLabelLines LayOutZoneLabel(const ZoneLabel& label);

// The largest 1, 2 or 5 times a power of ten that is at most limit; 0 when
// there is none.
double NiceLength(double limit);

}  // namespace sdyav
