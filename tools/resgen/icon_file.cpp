/*
 * Encodes pictures as icon, cursor or PNG bytes in memory. The icon and cursor encoders build the
 * image bodies first, because the directory in front of them states their sizes and offsets. Icon
 * bodies reuse the bitmap writers and add a one-bit mask. The PNG path wraps unfiltered pixels in
 * a stored zlib stream and then in checksummed chunks, so it needs no compressor.
 */
#include "tools/resgen/icon_file.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "tools/resgen/bmp_file.h"

namespace ironwake::resgen {

namespace {

constexpr uint32_t kDirectoryBytes = 6;
constexpr uint32_t kEntryBytes = 16;

// Mask rows are also padded to 32 bits: a width of 16 takes 4 bytes, a width of 33 takes 8.
uint32_t MaskRowBytes(int width) {
    return ((static_cast<uint32_t>(width) + 31) / 32) * 4;
}

// One bit a pixel, rows bottom-up, the most significant bit leftmost.
template <typename BitAt>
void PutBits(Bytes& out, int width, int height, BitAt bitAt) {
    const uint32_t rowBytes = MaskRowBytes(width);
    for (int y = height - 1; y >= 0; --y) {
        Bytes row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            if (bitAt(x, y)) {
                // For x = 10 this sets 0x80 >> 2 = 0x20 in byte 1.
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80u >> (x % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
}

Bytes IconImage(const IndexedImage& image) {
    // transparent pixels carry black under a set mask bit, as Windows expects
    IndexedImage colours = image;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            // PutPixels4 writes indices as they are, so kClear has to be gone from the copy; the
            // untouched original still supplies the mask below.
            if (image.At(x, y) == kClear) {
                colours.Set(x, y, kBlack);
            }
        }
    }
    const uint32_t pixelBytes = ((static_cast<uint32_t>(image.Width()) * 4 + 31) / 32) * 4 *
                                static_cast<uint32_t>(image.Height());
    const uint32_t maskBytes = MaskRowBytes(image.Width()) * static_cast<uint32_t>(image.Height());
    Bytes out;
    // The stored height counts colour rows and mask rows together, hence twice the real height. A
    // colour count of 0 means the full 16 for 4 bits.
    PutInfoHeader(out, image.Width(), 2 * image.Height(), 4, pixelBytes + maskBytes, 0);
    PutPalette(out);
    PutPixels4(out, colours);
    PutBits(out, image.Width(), image.Height(),
            [&](int x, int y) { return image.At(x, y) == kClear; });
    return out;
}

// The CRC-32 that PNG prescribes, one table lookup per byte. The table is built on the first call
// and kept; the register starts as all ones and is inverted at the end.
uint32_t Crc32(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutChunk(Bytes& out, const char* type, const Bytes& data) {
    // The length covers the data alone, while the checksum covers type and data, which is why the
    // two are joined in a temporary. An empty chunk has length 0 and still gets a checksum over
    // its type.
    PutBe32(out, static_cast<uint32_t>(data.size()));
    Bytes typed;
    PutText(typed, type);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    PutBe32(out, Crc32(typed.data(), typed.size()));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes StoredZlib(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    // The body runs at least once, so empty input still yields the final block a deflate stream
    // must have. A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and
    // 4465, and only the second is marked last.
    do {
        const size_t size = std::min<size_t>(raw.size() - at, 65535);
        const bool last = at + size == raw.size();
        PutU8(out, last ? 1u : 0u);
        PutLe16(out, static_cast<unsigned>(size));
        // Deflate requires the length to be followed by its one's complement.
        PutLe16(out, static_cast<unsigned>(~size & 0xFFFFu));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 over the uncompressed bytes, stored big-endian unlike the block lengths. A single
    // byte of value 1 gives a = 2 and b = 2, so 0x00020002.
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    PutBe32(out, (b << 16) | a);
    return out;
}

}  // namespace

Bytes EncodeIcon(std::initializer_list<const IndexedImage*> images) {
    std::vector<Bytes> bodies;
    for (const IndexedImage* image : images) {
        bodies.push_back(IconImage(*image));
    }
    Bytes out;
    PutLe16(out, 0);  // reserved
    PutLe16(out, 1);  // icon
    PutLe16(out, static_cast<unsigned>(bodies.size()));
    // The first body starts right behind the directory: with two pictures at 6 + 2 * 16 = 38.
    // Bodies must later be appended in the same order as their entries.
    uint32_t offset = kDirectoryBytes + kEntryBytes * static_cast<uint32_t>(bodies.size());
    size_t i = 0;
    for (const IndexedImage* image : images) {
        // Width and height have one byte each; 256 is written as 0, which the format reads as 256.
        PutU8(out, static_cast<unsigned>(image->Width()));
        PutU8(out, static_cast<unsigned>(image->Height()));
        PutU8(out, 16);  // colours
        PutU8(out, 0);
        PutLe16(out, 1);  // planes
        PutLe16(out, 4);  // bits per pixel
        PutLe32(out, static_cast<uint32_t>(bodies[i].size()));
        PutLe32(out, offset);
        offset += static_cast<uint32_t>(bodies[i].size());
        ++i;
    }
    for (const Bytes& body : bodies) {
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

Bytes EncodeCursor(const CursorPixels& cursor) {
    // Turns a flat mask into the (x, y) lookup PutBits expects, without copying it. The index is
    // unchecked, so each mask must hold width * height entries.
    auto bit = [&](const std::vector<bool>& mask) {
        return [&](int x, int y) {
            return static_cast<bool>(mask[static_cast<size_t>(y * cursor.width + x)]);
        };
    };
    Bytes image;
    const uint32_t maskBytes = MaskRowBytes(cursor.width) * static_cast<uint32_t>(cursor.height);
    PutInfoHeader(image, cursor.width, 2 * cursor.height, 1, 2 * maskBytes, 0);
    for (unsigned level : {0u, 255u}) {  // the two colours: black, white
        PutU8(image, level);
        PutU8(image, level);
        PutU8(image, level);
        PutU8(image, 0);
    }
    // The XOR mask takes the place of the colour rows and so goes first; the AND mask follows it.
    PutBits(image, cursor.width, cursor.height, bit(cursor.xorMask));
    PutBits(image, cursor.width, cursor.height, bit(cursor.andMask));

    Bytes out;
    PutLe16(out, 0);  // reserved
    PutLe16(out, 2);  // cursor
    PutLe16(out, 1);
    PutU8(out, static_cast<unsigned>(cursor.width));
    PutU8(out, static_cast<unsigned>(cursor.height));
    PutU8(out, 2);  // colours
    PutU8(out, 0);
    // A cursor entry holds the hot spot in the two fields where an icon entry has planes and bit
    // depth.
    PutLe16(out, static_cast<unsigned>(cursor.hotX));
    PutLe16(out, static_cast<unsigned>(cursor.hotY));
    PutLe32(out, static_cast<uint32_t>(image.size()));
    PutLe32(out, kDirectoryBytes + kEntryBytes);
    out.insert(out.end(), image.begin(), image.end());
    return out;
}

Bytes EncodePng(const IndexedImage& image) {
    Bytes header;
    PutBe32(header, static_cast<uint32_t>(image.Width()));
    PutBe32(header, static_cast<uint32_t>(image.Height()));
    PutU8(header, 8);  // bits per channel
    PutU8(header, 6);  // RGBA
    PutU8(header, 0);  // deflate
    PutU8(header, 0);  // adaptive filtering
    PutU8(header, 0);  // no interlace

    Bytes raw;
    for (int y = 0; y < image.Height(); ++y) {
        // Each PNG row starts with its own filter byte, so a row of 32 pixels takes 1 + 32 * 4 =
        // 129 bytes.
        PutU8(raw, 0);  // no filter
        for (int x = 0; x < image.Width(); ++x) {
            const uint8_t index = image.At(x, y);
            // kClear is tested before the index is masked to four bits; otherwise it would come
            // out as a palette colour.
            const Rgb colour = index == kClear ? Rgb{0, 0, 0} : kPalette[index & 0x0Fu];
            PutU8(raw, colour.r);
            PutU8(raw, colour.g);
            PutU8(raw, colour.b);
            PutU8(raw, index == kClear ? 0u : 255u);
        }
    }

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", StoredZlib(raw));
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace ironwake::resgen
