/*
 * Carries out the game's drawing calls on an image, turning board coordinates into frame pixels at
 * a given scale. Plain fills write straight into the image's memory, while pictures, text and the
 * icon go through a painter on the same image. Pictures come from PictureCache, which loads,
 * scales and converts each one once for an id and scale. The frame has to outlive the canvas and
 * have 32 bits a pixel, because Fill writes whole QRgb values.
 */
#include "platform/window/qt_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "protocol/cp1252.h"

namespace ironwake {

QColor ToQColor(ColorRef colour) {
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

const QImage& PictureCache::Get(int id, double scale) {
    auto found = m_pictures.find({id, scale});
    // A null picture is stored as well, so an id that failed to load is not asked for again at
    // that scale.
    if (found != m_pictures.end()) {
        return found->second;
    }
    QImage picture;
    if (scale == 1.0) {
        picture = m_loader ? m_loader(id, 1) : QImage();
    } else if (const QImage& drawn = Get(id); !drawn.isNull()) {
        // The smallest version at least as large as wanted, else the
        // largest there is.
        const int first = std::clamp(static_cast<int>(std::ceil(scale)), 1, kLargestVersion);
        // Scale 1.5 starts at version 2 and goes up. The loader needs no check here, as a picture
        // that is not null came from it.
        for (int k = first; k <= kLargestVersion && picture.isNull(); ++k) {
            picture = m_loader(id, k);
        }
        // Stops at 2, because version 1 is already at hand as `drawn`.
        for (int k = first - 1; k > 1 && picture.isNull(); --k) {
            picture = m_loader(id, k);
        }
        if (picture.isNull()) {
            picture = drawn;
        }
        // The size follows the drawn picture, not the version found: 25 pixels at scale 1.5 become
        // 38.
        const QSize wanted(static_cast<int>(std::lround(drawn.width() * scale)),
                           static_cast<int>(std::lround(drawn.height() * scale)));
        if (picture.size() != wanted) {
            picture = picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (!picture.isNull()) {
        // BoardSurface makes its frame in the same format, so copying a picture needs no
        // conversion.
        picture = picture.convertToFormat(kFormat);
    }
    return m_pictures.emplace(std::make_pair(id, scale), std::move(picture)).first->second;
}

// bits() detaches the image from any copy that shares its data. The pointer stays good only while
// the frame is not replaced or detached again.
QtCanvas::QtCanvas(QImage& frame, PictureCache& pictures, QColor buttonFace, const QIcon& icon,
                   double scale)
    : m_bits(frame.bits()),
      m_stride(frame.bytesPerLine()),
      m_bounds(frame.rect()),
      m_painter(&frame),
      m_pictures(pictures),
      m_buttonFace(buttonFace),
      m_icon(icon),
      m_scale(scale) {
    // Cells and copies are exact pixels.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
}

void QtCanvas::Fill(const QRect& rect, QRgb colour) {
    // The writes below go past the painter and its clipping, so the rectangle must be cut to the
    // frame here.
    const QRect clipped = rect.intersected(m_bounds);
    if (clipped.isEmpty()) {
        return;
    }
    // The first row by doubling, then every other row as a copy of it: the
    // library's copy is fast in every build, a plain loop only when optimised.
    const size_t width = static_cast<size_t>(clipped.width());
    // The stride counts bytes, so the row is added before the cast and the column after it.
    QRgb* first = reinterpret_cast<QRgb*>(m_bits + clipped.top() * m_stride) + clipped.left();
    first[0] = colour;
    // A width of 10 is filled by copies of 1, 2, 4 and 2 pixels; a count never exceeds what is
    // filled, so source and target do not overlap.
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

int QtCanvas::Scaled(int coordinate) const {
    return m_scale == 1.0 ? coordinate : static_cast<int>(std::lround(coordinate * m_scale));
}

QRect QtCanvas::Scaled(int left, int top, int right, int bottom) const {
    if (m_scale == 1.0) {
        return QRect(left, top, right - left, bottom - top);
    }
    // Right and bottom are exclusive, and edges are scaled instead of sizes so that neighbours
    // still meet: at 1.5, pixels 0 and 1 become 0 to 2 and 2 to 3.
    const int x = Scaled(left);
    const int y = Scaled(top);
    return QRect(x, y, Scaled(right) - x, Scaled(bottom) - y);
}

void QtCanvas::FillButtonFace(const Rect& rect) {
    Fill(Scaled(rect.left, rect.top, rect.right, rect.bottom), m_buttonFace.rgb());
}

void QtCanvas::FillSolid(const Rect& rect, ColorRef colour) {
    Fill(Scaled(rect.left, rect.top, rect.right, rect.bottom), ToQColor(colour).rgb());
}

void QtCanvas::Draw3dRect(const Rect& rect, ColorRef light, ColorRef dark) {
    const int x = rect.left;
    const int y = rect.top;
    const int cx = rect.right - rect.left;
    const int cy = rect.bottom - rect.top;
    const QRgb lightColour = ToQColor(light).rgb();
    const QRgb darkColour = ToQColor(dark).rgb();
    // The light edges stop one pixel short, so the top-right and bottom-left
    // corners are dark; zoomed, a pixel of the board is a block of the frame.
    Fill(Scaled(x, y, x + cx - 1, y + 1), lightColour);
    // In a rectangle 10 wide and high, the light edges cover pixels 0 to 8 and the dark ones lie
    // at 9.
    Fill(Scaled(x, y, x + 1, y + cy - 1), lightColour);
    Fill(Scaled(x + cx - 1, y, x + cx, y + cy), darkColour);
    Fill(Scaled(x, y + cy - 1, x + cx, y + cy), darkColour);
}

void QtCanvas::CopyPicture(int id, int x, int y, int maxWidth, int maxHeight, CopyMode mode) {
    const QImage& picture = m_pictures.Get(id, m_scale);
    if (picture.isNull()) {
        return;
    }
    // The limits are in board pixels and cut the picture at the right and bottom; they do not
    // shrink it.
    const QRect source(0, 0, std::min(picture.width(), Scaled(maxWidth)),
                       std::min(picture.height(), Scaled(maxHeight)));
    m_painter.setCompositionMode(mode == CopyMode::Or ? QPainter::RasterOp_SourceOrDestination
                                                      : QPainter::CompositionMode_Source);
    m_painter.drawImage(QPoint(Scaled(x), Scaled(y)), picture, source);
    // The painter is shared, so text and icons drawn later need the usual blending back.
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void QtCanvas::DrawCentredText(const Rect& rect, const std::string& text, ColorRef colour) {
    const QRect box = Scaled(rect.left, rect.top, rect.right, rect.bottom);
    m_painter.save();
    m_painter.setClipRect(box);
    m_painter.setPen(ToQColor(colour));
    // The text grows with the board, drawn at its own size, not enlarged.
    QFont font;
    if (m_scale != 1.0) {
        // Qt reports a point size of -1 for a font set in pixels, and then the pixel size is
        // scaled instead.
        if (font.pointSizeF() > 0) {
            font.setPointSizeF(font.pointSizeF() * m_scale);
        } else {
            font.setPixelSize(Scaled(font.pixelSize()));
        }
    }
    m_painter.setFont(font);
    m_painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop,
                       QString::fromStdString(Cp1252ToUtf8(text)));
    // Also lifts the clip to the box, which would otherwise cut off later drawing.
    m_painter.restore();
}

void QtCanvas::DrawIcon(int x, int y) {
    // The icon is requested at its scaled size, so it is not enlarged from a small pixmap here.
    m_painter.drawPixmap(Scaled(x), Scaled(y), m_icon.pixmap(Scaled(kIconSize), Scaled(kIconSize)));
}

}  // namespace ironwake
