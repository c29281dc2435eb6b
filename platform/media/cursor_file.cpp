/*
 * Decodes Windows cursor, icon and palette bitmap files, held in memory, into QImages. Each
 * decoder reads the header fields through Le and checks that the pixel rows and any palette it
 * uses lie inside the file before it reads a pixel; the helpers make no such checks themselves.
 * The cursor and bitmap decoders give up at the first failed test, while the icon decoder skips
 * the entry and goes on. Rows are stored bottom-up and padded to four bytes, so each decoder turns
 * them over.
 */
#include "platform/media/cursor_file.h"

#include <cstdint>
#include <vector>

namespace ironwake {

namespace {

// Reads a little-endian number of up to four bytes: 0x34, 0x12 gives 0x1234. The caller must know
// that the bytes exist.
uint32_t Le(const QByteArray& bytes, qsizetype at, int size) {
    uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        // Without the cast a byte of 0x80 or more could be sign-extended and spoil the higher
        // bits.
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

// What the two mask bits of a cursor pixel ask for. Black and White cover the screen, Screen
// leaves it as it is, and Inverted flips it, which an ordinary image cannot express.
enum class Mix { Black, White, Screen, Inverted };

// The palette number of pixel `x` in the row of `bits`-bit pixels at `row`.
uint32_t PaletteIndex(const QByteArray& file, qsizetype row, int x, uint32_t bits) {
    const qsizetype bit = static_cast<qsizetype>(x) * bits;
    const auto byte = static_cast<uint8_t>(file[row + bit / 8]);
    // The leftmost pixel sits in the highest bits. With 4 bits, x = 3 starts at bit 12, which is
    // byte 1 with a shift of 0, its low half. This works for 1, 4 and 8 bits, where no pixel
    // crosses a byte.
    return (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// A palette entry, stored blue, green, red, unused.
QRgb PaletteColour(const QByteArray& file, qsizetype palette, uint32_t index) {
    const qsizetype at = palette + static_cast<qsizetype>(index) * 4;
    return qRgb(static_cast<uint8_t>(file[at + 2]), static_cast<uint8_t>(file[at + 1]),
                static_cast<uint8_t>(file[at]));
}

}  // namespace

std::optional<CursorPicture> DecodeMonochromeCursor(const QByteArray& file) {
    constexpr qsizetype kDirectory = 6;
    constexpr qsizetype kEntry = 16;
    // The size comes first because the reads up to the end of the first entry need those 22 bytes.
    // Only that entry is used, however many the file counts.
    if (file.size() < kDirectory + kEntry || Le(file, 0, 2) != 0 || Le(file, 2, 2) != 2 ||
        Le(file, 4, 2) < 1) {
        return std::nullopt;
    }
    const int hotX = static_cast<int>(Le(file, kDirectory + 4, 2));
    const int hotY = static_cast<int>(Le(file, kDirectory + 6, 2));
    const qsizetype size = Le(file, kDirectory + 8, 4);
    const qsizetype offset = Le(file, kDirectory + 12, 4);
    // With 40 bytes or more inside the file, the header reads below are in range. The offset is
    // compared with the file size before the subtraction, so the remainder is never negative.
    if (offset < kDirectory + kEntry || size < 40 || offset > file.size() ||
        size > file.size() - offset) {
        return std::nullopt;
    }
    const qsizetype header = offset;
    const auto width = static_cast<int32_t>(Le(file, header + 4, 4));
    const auto storedHeight = static_cast<int32_t>(Le(file, header + 8, 4));
    const uint32_t bits = Le(file, header + 14, 2);
    const uint32_t compression = Le(file, header + 16, 4);
    const uint32_t headerSize = Le(file, header, 4);
    // The stored height counts both masks, one above the other, so it must be even: 64 means a
    // picture 32 rows high.
    if (headerSize < 40 || bits != 1 || compression != 0 || width <= 0 || width > 256 ||
        storedHeight <= 0 || storedHeight > 512 || storedHeight % 2 != 0) {
        return std::nullopt;
    }
    const int height = storedHeight / 2;
    // Rows are padded to whole 4-byte groups: a width of 32 takes 4 bytes, 33 takes 8.
    const qsizetype rowBytes = ((width + 31) / 32) * 4;
    const qsizetype maskBytes = rowBytes * height;
    const qsizetype xorAt = header + headerSize + 2 * 4;  // after the two palette entries
    const qsizetype andAt = xorAt + maskBytes;
    // A 32 by 32 cursor with a 40-byte header needs 40 + 8 + 2 * 128 = 304 bytes.
    if (andAt + maskBytes > offset + size) {
        return std::nullopt;
    }

    auto bit = [&](qsizetype mask, int x, int y) {
        const qsizetype at = mask + (height - 1 - y) * rowBytes + x / 8;  // rows bottom-up
        // Shifting by x % 8 brings the pixel's bit to the top: x = 10 is in byte 1, shifted by 2.
        return ((static_cast<unsigned>(static_cast<uint8_t>(file[at])) << (x % 8)) & 0x80u) != 0;
    };
    // All pixels are classified before any is coloured, since an inverted one also looks at
    // neighbours to its right and below.
    std::vector<Mix> mix(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool keep = bit(andAt, x, y);
            const bool flip = bit(xorAt, x, y);
            mix[static_cast<size_t>(y * width + x)] =
                keep ? (flip ? Mix::Inverted : Mix::Screen) : (flip ? Mix::White : Mix::Black);
        }
    }
    // Positions outside the picture count as not opaque, so pixels on the edge need no case of
    // their own.
    auto opaqueAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return false;
        }
        const Mix m = mix[static_cast<size_t>(y * width + x)];
        return m == Mix::White || m == Mix::Black;
    };

    CursorPicture picture{QImage(width, height, QImage::Format_ARGB32), QPoint(hotX, hotY)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            QRgb colour = qRgba(0, 0, 0, 0);
            switch (mix[static_cast<size_t>(y * width + x)]) {
                case Mix::Black:
                    colour = qRgba(0, 0, 0, 255);
                    break;
                case Mix::White:
                    colour = qRgba(255, 255, 255, 255);
                    break;
                case Mix::Screen:
                    break;
                case Mix::Inverted:
                    // An inverted pixel turns black when a solid pixel touches one of its four
                    // sides, and gets kCursorVeil otherwise. Diagonal and other inverted
                    // neighbours do not count.
                    colour = (opaqueAt(x - 1, y) || opaqueAt(x + 1, y) || opaqueAt(x, y - 1) ||
                              opaqueAt(x, y + 1))
                                 ? qRgba(0, 0, 0, 255)
                                 : kCursorVeil;
                    break;
            }
            picture.image.setPixel(x, y, colour);
        }
    }
    return picture;
}

// Images come in file order, but refused entries leave no gap, so an index in the result need not
// be the entry's number. A file that is not an icon gives an empty list.
std::vector<QImage> DecodeIconImages(const QByteArray& file) {
    constexpr qsizetype kDirectory = 6;
    constexpr qsizetype kEntry = 16;
    std::vector<QImage> images;
    if (file.size() < kDirectory || Le(file, 0, 2) != 0 || Le(file, 2, 2) != 1) {
        return images;
    }
    const qsizetype count = Le(file, 4, 2);
    // Stops at the last entry that lies wholly in the file, even if the count promises more.
    for (qsizetype e = 0; e < count && kDirectory + (e + 1) * kEntry <= file.size(); ++e) {
        const qsizetype entry = kDirectory + e * kEntry;
        const qsizetype size = Le(file, entry + 8, 4);
        const qsizetype header = Le(file, entry + 12, 4);
        if (size < 40 || header < kDirectory || header > file.size() ||
            size > file.size() - header) {
            continue;
        }
        const uint32_t headerSize = Le(file, header, 4);
        const auto width = static_cast<int32_t>(Le(file, header + 4, 4));
        const auto storedHeight = static_cast<int32_t>(Le(file, header + 8, 4));
        const uint32_t bits = Le(file, header + 14, 2);
        // Only uncompressed pictures with 2, 16 or 256 colours pass. The stored height covers the
        // colour rows and the mask together, hence the halving below.
        if (headerSize < 40 || headerSize > size || Le(file, header + 16, 4) != 0 ||
            (bits != 1 && bits != 4 && bits != 8) || width <= 0 || width > 256 ||
            storedHeight <= 0 || storedHeight > 512 || storedHeight % 2 != 0) {
            continue;
        }
        const int height = storedHeight / 2;
        const qsizetype colours = qsizetype{1} << bits;
        const qsizetype palette = header + headerSize;
        // Colour rows and mask rows are padded separately: at 4 bits a width of 20 takes 12 bytes
        // for colours and 4 for the mask.
        const qsizetype xorRow = ((width * static_cast<int>(bits) + 31) / 32) * 4;
        const qsizetype andRow = ((width + 31) / 32) * 4;
        const qsizetype xorAt = palette + colours * 4;
        const qsizetype andAt = xorAt + xorRow * height;
        if (andAt + andRow * height > header + size) {
            continue;
        }
        QImage image(width, height, QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const qsizetype row = height - 1 - y;  // rows bottom-up
            for (int x = 0; x < width; ++x) {
                const uint32_t index = PaletteIndex(file, xorAt + row * xorRow, x, bits);
                // A set mask bit makes the pixel fully transparent, whatever colour its index
                // names.
                const bool clear =
                    ((static_cast<uint8_t>(file[andAt + row * andRow + x / 8]) << (x % 8)) &
                     0x80) != 0;
                image.setPixel(x, y,
                               clear ? qRgba(0, 0, 0, 0) : PaletteColour(file, palette, index));
            }
        }
        images.push_back(image);
    }
    return images;
}

// Returns a null image for anything refused, including a height that is zero or negative. There is
// no mask here, and the pixels start where the file header says, not straight after the palette.
QImage DecodePaletteBitmap(const QByteArray& file) {
    constexpr qsizetype kFileHeader = 14;
    constexpr qsizetype kInfoHeader = 40;
    if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') {
        return {};
    }
    const qsizetype pixels = Le(file, 10, 4);
    const qsizetype header = kFileHeader;
    const uint32_t headerSize = Le(file, header, 4);
    const auto width = static_cast<int32_t>(Le(file, header + 4, 4));
    const auto height = static_cast<int32_t>(Le(file, header + 8, 4));
    const uint32_t bits = Le(file, header + 14, 2);
    if (headerSize < kInfoHeader || headerSize > file.size() - header ||
        Le(file, header + 16, 4) != 0 || (bits != 1 && bits != 4 && bits != 8) || width <= 0 ||
        width > 4096 || height <= 0 || height > 4096) {
        return {};
    }
    // Fewer colours than the bits allow when the header says so.
    const uint32_t used = Le(file, header + 32, 4);
    // Zero or a count too large for the bits means the full palette: at 8 bits, 200 gives 200
    // colours and 0 gives 256.
    const uint32_t colours = used != 0 && used < (1u << bits) ? used : 1u << bits;
    const qsizetype palette = header + headerSize;
    const qsizetype rowBytes = ((width * static_cast<int>(bits) + 31) / 32) * 4;
    // The palette must end before the pixels begin, and all rows must fit in what follows.
    if (palette + qsizetype{colours} * 4 > pixels || pixels > file.size() ||
        rowBytes * height > file.size() - pixels) {
        return {};
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const qsizetype row = pixels + (height - 1 - y) * rowBytes;  // rows bottom-up
        for (int x = 0; x < width; ++x) {
            const uint32_t index = PaletteIndex(file, row, x, bits);
            // A pixel may name a colour beyond a shortened palette; it turns black, as a lookup
            // would read bytes that are not palette entries.
            image.setPixel(x, y,
                           index < colours ? PaletteColour(file, palette, index) : qRgb(0, 0, 0));
        }
    }
    return image;
}

}  // namespace ironwake
