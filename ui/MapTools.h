// The tools of the map, as a GIS's map tools are: each takes the clicks on
// the map that set one thing of the situation (the scale, north, the
// source, an object), through the engine's editor, and says what the next
// click is for. The zone window holds the one in use.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "sdyav/situation_edit.h"
#include "sdyav/texts.h"

class MapTool {
 public:
  virtual ~MapTool() = default;
  // What the next click is for.
  virtual sdyav::texts::PickStep Step() const = 0;
  // A click on the map; true when the tool is done (its change made, or
  // refused by the editor).
  virtual bool Click(sdyav::PixelPoint at) = 0;
};

enum class MapToolKind { Scale, North, Source, Object };

// What the tools ask the user, each true in *ok when answered.
struct MapToolQuestions {
  // The metres between the two points of the scale.
  std::function<double(bool* ok)> Metres;
  // The name of an object placed on the map.
  std::function<QString(bool* ok)> Name;
};

std::unique_ptr<MapTool> MakeMapTool(MapToolKind kind,
                                     sdyav::SituationEditor& editor,
                                     const MapToolQuestions& ask);
