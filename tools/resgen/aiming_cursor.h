#pragma once
// The aiming cursor: a ring round the hot spot.
#include "tools/resgen/icon_file.h"

namespace ironwake::resgen {

// 32 by 32, hot spot (9, 9): a white ring 19 pixels across centred on the hot
// spot; inside it the screen inverted, except along the row and the column of
// the hot spot, where it shows unchanged; transparent outside.
CursorPixels DrawAimingCursor();

}  // namespace ironwake::resgen
