#pragma once
// The frame of one paint, composed in a QImage: solid fills, exact one-pixel
// bevels, opaque and OR copies of pictures, and the status text.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <functional>
#include <unordered_map>

#include "ui/canvas.h"

namespace ironwake {

QColor ToQColor(ColorRef colour);

// Pictures converted once to the frame's pixel format, so that an OR copy
// combines the colour values themselves.
class PictureCache {
public:
    static constexpr QImage::Format kFormat = QImage::Format_RGB32;

    explicit PictureCache(std::function<QImage(int)> loader) : m_loader(std::move(loader)) {}
    // A null image when the picture cannot be loaded.
    const QImage& Get(int id);

private:
    std::function<QImage(int)> m_loader;
    std::unordered_map<int, QImage> m_pictures;
};

class QtCanvas : public ICanvas {
public:
    // `frame` must be in PictureCache::kFormat; it is painted until the
    // canvas is destroyed.
    QtCanvas(QImage& frame, PictureCache& pictures, QColor buttonFace, const QIcon& icon);

    void FillButtonFace(const Rect& rect) override;
    void FillSolid(const Rect& rect, ColorRef colour) override;
    void Draw3dRect(const Rect& rect, ColorRef light, ColorRef dark) override;
    void CopyPicture(int id, int x, int y, int maxWidth, int maxHeight, CopyMode mode) override;
    void DrawCentredText(const Rect& rect, const std::string& text, ColorRef colour) override;
    void DrawIcon(int x, int y) override;
    int IconWidth() const override { return kIconSize; }
    int IconHeight() const override { return kIconSize; }

private:
    static constexpr int kIconSize = 32;

    // Solid fills go straight into the frame's pixels: a paint makes some
    // thousand of them, and each through the painter costs ten times more.
    void Fill(const QRect& rect, QRgb colour);

    uchar* m_bits;
    qsizetype m_stride;
    QRect m_bounds;
    QPainter m_painter;
    PictureCache& m_pictures;
    QColor m_buttonFace;
    const QIcon& m_icon;
};

}  // namespace ironwake
