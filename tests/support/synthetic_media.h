#pragma once
// Stand-in pictures of the real sizes and colours, for tests and benchmarks:
// ships with a grey hull and a black outline on pure blue, lying across
// (139..143) or down (132..136) the picture; marks of one plain colour each
// inside a blue border, so a test can tell which one is drawn.
#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/window/qt_game_media.h"
#include "res/resource_ids.h"

namespace ironwake::testing {

inline const QColor kPictureBlue(0, 0, 255);
inline const QColor kHullGrey(192, 192, 192);
inline const QColor kHitRed(255, 0, 0);
inline const QColor kMissGrey(192, 192, 192);
inline const QColor kWreckGrey(128, 128, 128);

inline QImage SyntheticShip(int length, bool horizontal) {
    const int along = length == 6 ? 95 : 16 * length;
    QImage picture(horizontal ? along : 16, horizontal ? 16 : along, QImage::Format_RGB32);
    picture.fill(kPictureBlue);
    QPainter painter(&picture);
    QRect hull = horizontal ? QRect(2, 4, along - 4, 8) : QRect(4, 2, 8, along - 4);
    painter.fillRect(hull, Qt::black);
    painter.fillRect(hull.adjusted(1, 1, -1, -1), kHullGrey);
    return picture;
}

inline QImage SyntheticMark(const QColor& colour) {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(kPictureBlue);
    QPainter painter(&picture);
    painter.fillRect(QRect(3, 3, 10, 10), colour);
    return picture;
}

inline QImage SyntheticPicture(int id) {
    if (id >= IDB_SHIP_HORIZONTAL && id < IDB_SHIP_HORIZONTAL + 5) {
        return SyntheticShip(id - IDB_SHIP_HORIZONTAL + 2, true);
    }
    if (id >= IDB_SHIP_VERTICAL && id < IDB_SHIP_VERTICAL + 5) {
        return SyntheticShip(id - IDB_SHIP_VERTICAL + 2, false);
    }
    switch (id) {
        case IDB_HIT:
            return SyntheticMark(kHitRed);
        case IDB_MISS:
            return SyntheticMark(kMissGrey);
        case IDB_WRECK:
            return SyntheticMark(kWreckGrey);
        default:
            return {};
    }
}

// Needs the application object (cursors and icons do).
inline GameMedia SyntheticMedia() {
    GameMedia media;
    media.picture = [](int id, int scale) { return scale == 1 ? SyntheticPicture(id) : QImage(); };
    media.aimingCursor = QCursor(Qt::CrossCursor);
    QPixmap icon(32, 32);
    icon.fill(Qt::gray);
    media.icon = QIcon(icon);
    return media;
}

}  // namespace ironwake::testing
