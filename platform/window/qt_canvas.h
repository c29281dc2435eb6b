#pragma once
// The frame of one paint, composed in a QImage: solid fills, exact one-pixel
// bevels, opaque and OR copies of pictures, and the status text.
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <functional>
#include <map>
#include <utility>

#include "engine/ui/canvas.h"

namespace ironwake {

QColor ToQColor(ColorRef colour);

// Pictures converted once to the frame's pixel format, so that an OR copy
// combines the colour values themselves, and once for each scale of a
// zoomed frame.
class PictureCache {
public:
    static constexpr QImage::Format kFormat = QImage::Format_RGB32;
    static constexpr int kLargestVersion = 4;

    // `loader(id, k)`: the picture as drawn at k times its size (1 to 4), or
    // a null image when there is no such version.
    explicit PictureCache(std::function<QImage(int, int)> loader) : m_loader(std::move(loader)) {}
    // The picture at `scale` times its size: the version drawn at that size,
    // else the next larger one made smaller (never the small one enlarged,
    // while a larger one exists). A null image when it cannot be loaded.
    const QImage& Get(int id, double scale = 1.0);

private:
    std::function<QImage(int, int)> m_loader;
    std::map<std::pair<int, double>, QImage> m_pictures;
};

class QtCanvas : public ICanvas {
public:
    // `frame` must be in PictureCache::kFormat; it is painted until the
    // canvas is destroyed. Every coordinate the game gives is in board
    // pixels, `scale` frame pixels each.
    QtCanvas(QImage& frame, PictureCache& pictures, QColor buttonFace, const QIcon& icon,
             double scale = 1.0);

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
    // A rectangle of board pixels in frame pixels: each edge rounded on its
    // own, so neighbouring cells stay edge to edge.
    QRect Scaled(int left, int top, int right, int bottom) const;
    int Scaled(int coordinate) const;

    uchar* m_bits;
    qsizetype m_stride;
    QRect m_bounds;
    QPainter m_painter;
    PictureCache& m_pictures;
    QColor m_buttonFace;
    const QIcon& m_icon;
    double m_scale;
};

}  // namespace ironwake
