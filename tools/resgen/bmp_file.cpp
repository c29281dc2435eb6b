/*
 * Serialises an indexed picture by appending file header, info header, palette and pixel rows to
 * one buffer. The last three have writers of their own, so that icons can use them without the
 * file header. Sizes go into the headers before the pixels exist, so RowBytes4 has to match what
 * PutPixels4 appends.
 */
#include "tools/resgen/bmp_file.h"

namespace ironwake::resgen {

namespace {

constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kPaletteBytes = 16 * 4;

// Rounds the row up to whole 32-bit words: 9 pixels are 36 bits, hence two words or 8 bytes.
uint32_t RowBytes4(int width) {
    return ((static_cast<uint32_t>(width) * 4 + 31) / 32) * 4;
}

}  // namespace

void PutPalette(Bytes& out) {
    for (const Rgb& colour : kPalette) {
        PutU8(out, colour.b);
        PutU8(out, colour.g);
        PutU8(out, colour.r);
        PutU8(out, 0);
    }
}

void PutInfoHeader(Bytes& out, int width, int storedHeight, int bitsPerPixel, uint32_t imageBytes,
                   int coloursUsed) {
    PutLe32(out, kInfoHeaderBytes);
    PutLe32(out, static_cast<uint32_t>(width));
    PutLe32(out, static_cast<uint32_t>(storedHeight));
    PutLe16(out, 1);  // planes
    PutLe16(out, static_cast<unsigned>(bitsPerPixel));
    PutLe32(out, 0);  // BI_RGB: uncompressed
    PutLe32(out, imageBytes);
    PutLe32(out, 0);  // no preferred resolution
    PutLe32(out, 0);
    PutLe32(out, static_cast<uint32_t>(coloursUsed));
    PutLe32(out, 0);  // every colour matters
}

void PutPixels4(Bytes& out, const IndexedImage& image) {
    const uint32_t rowBytes = RowBytes4(image.Width());
    for (int y = image.Height() - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < image.Width(); ++x) {
            const unsigned shift = (x % 2 == 0) ? 4u : 0u;
            // The index is not masked and must be below 16; at an odd x, higher bits would be ORed
            // into the left neighbour's nibble.
            row[static_cast<size_t>(x / 2)] |= static_cast<uint8_t>(image.At(x, y) << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

Bytes EncodeBmp4(const IndexedImage& image) {
    const uint32_t imageBytes = RowBytes4(image.Width()) * static_cast<uint32_t>(image.Height());
    // 14 + 40 + 64 = 118, which is right only while kPalette has exactly 16 entries.
    const uint32_t offset = kFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes;
    Bytes out;
    PutText(out, "BM");
    PutLe32(out, offset + imageBytes);
    PutLe32(out, 0);  // reserved
    PutLe32(out, offset);
    PutInfoHeader(out, image.Width(), image.Height(), 4, imageBytes, 16);
    PutPalette(out);
    PutPixels4(out, image);
    return out;
}

}  // namespace ironwake::resgen
