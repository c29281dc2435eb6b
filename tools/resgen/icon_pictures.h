#pragma once
// The game's icon: a grey warship in profile on a strip of sea.
#include "tools/resgen/indexed_image.h"

namespace ironwake::resgen {

// kClear marks the transparent pixels.
IndexedImage DrawIcon32();
IndexedImage DrawIcon16();

}  // namespace ironwake::resgen
