#pragma once
// The five warships seen from above on the sea, bow to the left.
#include "tools/resgen/indexed_image.h"

namespace ironwake::resgen {

// Ship i = 0 (Destroyer) to 4 (Command Ship): 16 pixels high, as long as
// the ship's cells (the last one 95 pixels, one short of six cells).
IndexedImage DrawShipAcross(int shipIndex);
// The same ship lying down the picture, bow at the top.
IndexedImage DrawShipDown(int shipIndex);

}  // namespace ironwake::resgen
