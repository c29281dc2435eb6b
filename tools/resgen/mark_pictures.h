#pragma once
// The 16 by 16 marks laid over a board cell: a hit, a miss, a wreck.
#include "tools/resgen/indexed_image.h"

namespace ironwake::resgen {

IndexedImage DrawHitMark();    // fire inside a grey ring, on the sea
IndexedImage DrawMissMark();   // a splash: blue rings on light grey
IndexedImage DrawWreckMark();  // a burning grey wreck on the sea

}  // namespace ironwake::resgen
