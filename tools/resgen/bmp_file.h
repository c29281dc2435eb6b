#pragma once
// Uncompressed 4-bit Windows bitmaps with the standard 16-colour palette.
#include "tools/resgen/byte_writer.h"
#include "tools/resgen/indexed_image.h"

namespace ironwake::resgen {

// The palette as RGBQUADs (blue, green, red, zero), as bitmaps, icons and
// cursors store it.
void PutPalette(Bytes& out);
constexpr uint32_t kInfoHeaderBytes = 40;  // sizeof(BITMAPINFOHEADER)

// BITMAPINFOHEADER of a 4-bit picture; `storedHeight` is doubled in icons.
void PutInfoHeader(Bytes& out, int width, int storedHeight, int bitsPerPixel, uint32_t imageBytes,
                   int coloursUsed);
// Rows bottom-up, two pixels a byte (high nibble first), each row padded to 4 bytes.
void PutPixels4(Bytes& out, const IndexedImage& image);

Bytes EncodeBmp4(const IndexedImage& image);

}  // namespace ironwake::resgen
