/*
 * Draws onto a QImage frame through one QPainter that stays open for the canvas's lifetime, so the
 * frame must outlive the canvas. Pictures come from PictureCache, which loads and converts each on
 * first use. Methods that change the painter's composition mode, clip, pen or font put it back
 * before returning, since the plain fills depend on the default state.
 */
#include "platform/qt_canvas.h"

#include <algorithm>

#include "host/cp1252.h"

namespace ironwake {
namespace {

// Right and bottom are exclusive: left 10 and right 14 give width 4, columns 10 to 13.
QRect ToQRect(const Rect& rect) {
    return QRect(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

}  // namespace

QColor ToQColor(ColorRef colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

const QImage& PictureCache::Get(int id) {
    auto found = m_pictures.find(id);
    if (found == m_pictures.end()) {
        QImage picture = m_loader ? m_loader(id) : QImage();
        if (!picture.isNull()) {
            picture = picture.convertToFormat(kFormat);
        }
        // A null image is stored too, so a number that failed to load does not reach the loader
        // again.
        found = m_pictures.emplace(id, std::move(picture)).first;
    }
    return found->second;
}

QtCanvas::QtCanvas(QImage& frame, PictureCache& pictures, QColor buttonFace, const QIcon& icon)
    : m_painter(&frame), m_pictures(pictures), m_buttonFace(buttonFace), m_icon(icon) {
    // Cells and copies are exact pixels.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void QtCanvas::FillButtonFace(const Rect& rect) {
    m_painter.fillRect(ToQRect(rect), m_buttonFace);
}

void QtCanvas::FillSolid(const Rect& rect, ColorRef colour) {
    m_painter.fillRect(ToQRect(rect), ToQColor(colour));
}

void QtCanvas::Draw3dRect(const Rect& rect, ColorRef light, ColorRef dark) {
    const int x = rect.left;
    const int y = rect.top;
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    const QColor lightColour = ToQColor(light);
    const QColor darkColour = ToQColor(dark);
    // The light edges stop one pixel short, so the top-right and bottom-left
    // corners are dark.
    m_painter.fillRect(QRect(x, y, cx - 1, 1), lightColour);
    m_painter.fillRect(QRect(x, y, 1, cy - 1), lightColour);
    // Drawn over the full height and width: for a 10 by 10 rectangle at 0,0 the light edges cover
    // 0 to 8, the dark ones all of column 9 and row 9.
    m_painter.fillRect(QRect(x + cx - 1, y, 1, cy), darkColour);
    m_painter.fillRect(QRect(x, y + cy - 1, cx, 1), darkColour);
}

void QtCanvas::CopyPicture(int id, int x, int y, int maxWidth, int maxHeight, CopyMode mode) {
    const QImage& picture = m_pictures.Get(id);
    if (picture.isNull()) {
        return;
    }
    // The limits only crop from the top left; a smaller picture keeps its own size and is not
    // stretched.
    const QRect source(0, 0, std::min(picture.width(), maxWidth),
                       std::min(picture.height(), maxHeight));
    m_painter.setCompositionMode(mode == CopyMode::Or ? QPainter::RasterOp_SourceOrDestination
                                                      : QPainter::CompositionMode_Source);
    m_painter.drawImage(QPoint(x, y), picture, source);
    // Left in Or mode, the next fill would merge with the frame's pixels instead of covering them.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::DrawCentredText(const Rect& rect, const std::string& text, ColorRef colour) {
    const QRect box = ToQRect(rect);
    m_painter.save();
    // Text too wide for the box is cut at its edges rather than spilling over its neighbours.
    m_painter.setClipRect(box);
    m_painter.setPen(ToQColor(colour));
    m_painter.setFont(QFont());
    m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop,
                       QString::fromStdString(Cp1252ToUtf8(text)));
    m_painter.restore();
}

void QtCanvas::DrawIcon(int x, int y) {
    m_painter.drawPixmap(x, y, m_icon.pixmap(kIconSize, kIconSize));
}

}  // namespace ironwake
