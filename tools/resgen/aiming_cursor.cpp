/*
 * Plots the circle's outline into a scratch grid, then scans each row between its outermost ring
 * pixels and sets the two cursor masks there. The masks start out fully transparent, so whatever
 * the scan does not touch stays see-through.
 */
#include "tools/resgen/aiming_cursor.h"

#include <utility>

namespace ironwake::resgen {

namespace {

// Centre and radius are equal, so the ring runs from 9 - 9 = 0 to 9 + 9 = 18 and just touches the
// top and left edges of the image.
constexpr int kCursorCentre = 9;
constexpr int kRadius = 9;

}  // namespace

CursorPixels DrawAimingCursor() {
    CursorPixels cursor;
    cursor.hotX = kCursorCentre;
    cursor.hotY = kCursorCentre;
    const size_t size = static_cast<size_t>(cursor.width * cursor.height);
    cursor.andMask.assign(size, true);  // the screen shows through everywhere
    cursor.xorMask.assign(size, false);

    // The ring by the midpoint algorithm, so it spans exactly 19 pixels.
    std::vector<bool> ring(size, false);
    auto mark = [&](int x, int y) { ring[static_cast<size_t>(y * cursor.width + x)] = true; };
    int x = kRadius;
    int y = 0;
    // The sign decides whether x stays or shrinks on the next row. It starts at -8, becomes -5 at
    // y = 1 and 0 at y = 2, so x first drops to 8 at y = 3.
    int error = 1 - kRadius;
    // Only one eighth of the circle is walked; the eight mirrored marks complete it.
    while (x >= y) {
        for (auto [dx, dy] :
             {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
            mark(kCursorCentre + dx, kCursorCentre + dy);
        }
        ++y;
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }

    for (int row = 0; row < cursor.height; ++row) {
        int left = -1;
        int right = -1;
        for (int column = 0; column < cursor.width; ++column) {
            if (ring[static_cast<size_t>(row * cursor.width + column)]) {
                left = left < 0 ? column : left;
                right = column;
            }
        }
        // Rows below the ring keep left at -1 and are skipped by this test.
        for (int column = left; left >= 0 && column <= right; ++column) {
            const size_t at = static_cast<size_t>(row * cursor.width + column);
            if (ring[at]) {
                cursor.andMask[at] = false;  // white
                cursor.xorMask[at] = true;
            } else if (row != kCursorCentre && column != kCursorCentre) {
                cursor.xorMask[at] = true;  // inverted
            }
        }
    }
    return cursor;
}

}  // namespace ironwake::resgen
