#include "platform/window/qt_canvas.h"

#include <algorithm>
#include <cstring>

#include "host/cp1252.h"

namespace ironwake {
namespace {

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
        found = m_pictures.emplace(id, std::move(picture)).first;
    }
    return found->second;
}

QtCanvas::QtCanvas(QImage& frame, PictureCache& pictures, QColor buttonFace, const QIcon& icon)
    : m_bits(frame.bits()),
      m_stride(frame.bytesPerLine()),
      m_bounds(frame.rect()),
      m_painter(&frame),
      m_pictures(pictures),
      m_buttonFace(buttonFace),
      m_icon(icon) {
    // Cells and copies are exact pixels.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void QtCanvas::Fill(const QRect& rect, QRgb colour) {
    const QRect clipped = rect.intersected(m_bounds);
    if (clipped.isEmpty()) {
        return;
    }
    // The first row by doubling, then every other row as a copy of it: the
    // library's copy is fast in every build, a plain loop only when optimised.
    const size_t width = static_cast<size_t>(clipped.width());
    QRgb* first = reinterpret_cast<QRgb*>(m_bits + clipped.top() * m_stride) + clipped.left();
    first[0] = colour;
    for (size_t filled = 1; filled < width;) {
        const size_t count = std::min(filled, width - filled);
        std::memcpy(first + filled, first, count * sizeof(QRgb));
        filled += count;
    }
    for (int y = clipped.top() + 1; y <= clipped.bottom(); ++y) {
        std::memcpy(reinterpret_cast<QRgb*>(m_bits + y * m_stride) + clipped.left(), first,
                    width * sizeof(QRgb));
    }
}

void QtCanvas::FillButtonFace(const Rect& rect) {
    Fill(ToQRect(rect), m_buttonFace.rgb());
}

void QtCanvas::FillSolid(const Rect& rect, ColorRef colour) {
    Fill(ToQRect(rect), ToQColor(colour).rgb());
}

void QtCanvas::Draw3dRect(const Rect& rect, ColorRef light, ColorRef dark) {
    const int x = rect.left;
    const int y = rect.top;
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    const QRgb lightColour = ToQColor(light).rgb();
    const QRgb darkColour = ToQColor(dark).rgb();
    // The light edges stop one pixel short, so the top-right and bottom-left
    // corners are dark.
    Fill(QRect(x, y, cx - 1, 1), lightColour);
    Fill(QRect(x, y, 1, cy - 1), lightColour);
    Fill(QRect(x + cx - 1, y, 1, cy), darkColour);
    Fill(QRect(x, y + cy - 1, cx, 1), darkColour);
}

void QtCanvas::CopyPicture(int id, int x, int y, int maxWidth, int maxHeight, CopyMode mode) {
    const QImage& picture = m_pictures.Get(id);
    if (picture.isNull()) {
        return;
    }
    const QRect source(0, 0, std::min(picture.width(), maxWidth),
                       std::min(picture.height(), maxHeight));
    m_painter.setCompositionMode(mode == CopyMode::Or ? QPainter::RasterOp_SourceOrDestination
                                                      : QPainter::CompositionMode_Source);
    m_painter.drawImage(QPoint(x, y), picture, source);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::DrawCentredText(const Rect& rect, const std::string& text, ColorRef colour) {
    const QRect box = ToQRect(rect);
    m_painter.save();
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
