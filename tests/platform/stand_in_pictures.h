/*
 * Draws small ship and mark images in code and hands them out by resource id. StandInPicture is
 * the entry point: it turns an id into a ship length and direction, or into one of the marks, and
 * calls the matching drawing function. Each call paints a new QImage and returns it by value, so
 * nothing is shared or cached between calls.
 */
#pragma once
// Stand-in pictures that look like the game's, for screenshots taken before
// the real resources are wired in: ships seen from above, bow to the left,
// and the three marks, in the colours the real pictures use.
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include "ui/resource_ids.h"

namespace ironwake::testing {

inline QImage StandInShip(int length, bool horizontal) {
    // A ship takes 16 pixels per cell, so length 2 gives 32, but length 6 gives 95, one less than
    // 16 * 6.
    const int along = length == 6 ? 95 : 16 * length;
    QImage picture(along, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter painter(&picture);
    const QPolygon hull({QPoint(1, 8), QPoint(6, 3), QPoint(along - 3, 3), QPoint(along - 2, 5),
                         QPoint(along - 2, 10), QPoint(along - 3, 12), QPoint(6, 12)});
    painter.setPen(Qt::black);
    painter.setBrush(QColor(192, 192, 192));
    painter.drawPolygon(hull);
    // Deck: a bridge, and a turret fore and aft of it.
    painter.setBrush(QColor(128, 128, 128));
    // The deck is placed from the middle so that it fits the shortest hull: at length 2 the middle
    // is 16, the bridge starts at 11 and the turrets at 4 and 24.
    const int middle = along / 2;
    painter.drawRect(middle - 5, 5, 9, 5);
    painter.setBrush(Qt::black);
    painter.drawRect(middle - 12, 6, 3, 3);
    painter.drawRect(middle + 8, 6, 3, 3);
    // Shorter hulls have no room for these: at length 3 the fore turret already starts at 12 and
    // would overlap one at 10. The brush is still black here, so the extra turret matches the
    // others.
    if (length >= 4) {
        painter.drawRect(10, 6, 3, 3);
        painter.setBrush(QColor(128, 128, 128));
        painter.drawRect(along - 16, 5, 6, 5);
    }
    // Painting ends before the picture is copied or rotated below.
    painter.end();
    // A quarter turn clockwise brings the bow from the left to the top and swaps width and height.
    return horizontal ? picture : picture.transformed(QTransform().rotate(90));
}

inline QImage StandInHit() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter painter(&picture);
    painter.setPen(QColor(128, 128, 128));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(1, 1, 13, 13);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawPolygon(QPolygon({QPoint(3, 12), QPoint(5, 4), QPoint(7, 8), QPoint(8, 2),
                                  QPoint(10, 7), QPoint(12, 4), QPoint(12, 12)}));
    // Painted after the red so that the yellow lies on top of it.
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPolygon(
        QPolygon({QPoint(5, 12), QPoint(6, 8), QPoint(8, 10), QPoint(10, 7), QPoint(10, 12)}));
    return picture;
}

inline QImage StandInMiss() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(192, 192, 192));
    QPainter painter(&picture);
    painter.setPen(QColor(0, 0, 255));
    // The radii are 1, 4 and 7; the widest ring spans 0 to 14 around the centre at 7.
    for (int r = 1; r <= 7; r += 3) {
        painter.drawEllipse(QPoint(7, 7), r, r);
    }
    return picture;
}

inline QImage StandInWreck() {
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(128, 128, 128));
    painter.drawPolygon(QPolygon({QPoint(1, 10), QPoint(4, 7), QPoint(7, 9), QPoint(9, 6),
                                  QPoint(14, 8), QPoint(13, 12), QPoint(2, 12)}));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 0, 0));
    painter.drawPolygon(
        QPolygon({QPoint(5, 8), QPoint(6, 3), QPoint(8, 6), QPoint(10, 1), QPoint(11, 7)}));
    painter.setBrush(QColor(255, 255, 0));
    painter.drawPolygon(QPolygon({QPoint(7, 8), QPoint(8, 5), QPoint(9, 8)}));
    return picture;
}

inline QImage StandInPicture(int id) {
    // Relies on five consecutive ids in order of length: the first gives length 2, the fifth
    // length 6. The vertical ids follow the same rule.
    if (id >= IDB_SHIP_HORIZONTAL && id < IDB_SHIP_HORIZONTAL + 5) {
        return StandInShip(id - IDB_SHIP_HORIZONTAL + 2, true);
    }
    if (id >= IDB_SHIP_VERTICAL && id < IDB_SHIP_VERTICAL + 5) {
        return StandInShip(id - IDB_SHIP_VERTICAL + 2, false);
    }
    switch (id) {
        case IDB_HIT:
            return StandInHit();
        case IDB_MISS:
            return StandInMiss();
        case IDB_WRECK:
            return StandInWreck();
        default:
            // An unknown id gives a null QImage.
            return {};
    }
}

}  // namespace ironwake::testing
