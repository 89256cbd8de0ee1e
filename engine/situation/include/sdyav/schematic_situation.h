// The situation added to the schematic picture when there is no map.
#pragma once

#include <vector>

#include "sdyav/objects_table.h"
#include "sdyav/zone_drawing.h"

namespace sdyav {

// The schematic picture with the north arrow turned to the wind and the
// situation's objects drawn where they lie; the main object is already
// there.
void AddSchematicSituation(ZonePicture& picture,
                           const std::vector<ObjectRow>& rows, int windFrom);

}  // namespace sdyav
