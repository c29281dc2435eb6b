#pragma once
// Windows icon and cursor files, and PNG for the desktop entry.
#include "tools/resgen/byte_writer.h"
#include "tools/resgen/indexed_image.h"

namespace ironwake::resgen {

// An .ico holding each picture as a 16-colour image with its transparency
// mask (pixels of kClear).
Bytes EncodeIcon(std::initializer_list<const IndexedImage*> images);

// A monochrome .cur of one 32 by 32 image. Each pixel is a pair of an AND and
// an XOR bit: 0/0 black, 0/1 white, 1/0 the screen, 1/1 the screen inverted.
struct CursorPixels {
    int width = 32;
    int height = 32;
    int hotX = 0;
    int hotY = 0;
    std::vector<bool> andMask;  // row by row, top first
    std::vector<bool> xorMask;
};
Bytes EncodeCursor(const CursorPixels& cursor);

// A truecolour PNG with transparency, stored without compression.
Bytes EncodePng(const IndexedImage& image);

}  // namespace ironwake::resgen
