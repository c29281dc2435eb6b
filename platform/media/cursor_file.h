#pragma once
// Reading a monochrome Windows cursor (.cur), the images of a Windows icon
// (.ico) and palette bitmaps (.bmp) into pictures this platform can show,
// without Qt's image readers: the first use of one looks through every image
// plugin's file.
#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <optional>
#include <vector>

namespace ironwake {

struct CursorPicture {
    QImage image;  // QImage::Format_ARGB32
    QPoint hotSpot;
};

// The first image of a 1-bit .cur file. Windows combines each pixel with the
// screen through an AND and an XOR bit: black, white, the screen unchanged, or
// the screen inverted. X11 and Wayland cursors cannot invert what lies under
// them, so an inverting pixel becomes black where it borders the cursor's
// opaque outline, giving the outline a dark inner edge that shows on light
// ground, and a light translucent veil elsewhere; the pixels that leave the
// screen unchanged stay fully transparent. For the aiming cursor this keeps
// its look: a white ring, a marked disc, and clear cross-hairs through the hot
// spot. Nothing for a file that is not such a cursor.
std::optional<CursorPicture> DecodeMonochromeCursor(const QByteArray& file);

// Every palette image (1, 4 or 8 bits a pixel, uncompressed) of an .ico
// file, in QImage::Format_ARGB32, transparent where the AND mask is set.
// Entries of any other kind, or that do not fit in the file, are skipped.
std::vector<QImage> DecodeIconImages(const QByteArray& file);

// An uncompressed palette bitmap file (1, 4 or 8 bits a pixel, rows bottom-up)
// in QImage::Format_RGB32. A pixel whose number lies past the palette is
// black. A null image for any other file, or one cut short.
QImage DecodePaletteBitmap(const QByteArray& file);

// The colour of an inverting pixel away from the outline.
inline constexpr QRgb kCursorVeil = qRgba(255, 255, 255, 80);

}  // namespace ironwake
