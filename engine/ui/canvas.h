#pragma once
// What the paint needs of a drawing library. The frame is composed off
// screen through this and copied to the window in one block by the platform.
#include <string>

#include "engine/ui/log_palette.h"
#include "model/geometry.h"

namespace ironwake {

enum class CopyMode { Opaque, Or };

class ICanvas {
public:
    virtual ~ICanvas() = default;
    // The platform's button-face colour over the whole frame.
    virtual void FillButtonFace(const Rect& rect) = 0;
    virtual void FillSolid(const Rect& rect, ColorRef colour) = 0;
    // One-pixel bevel: light top and left edges, dark right and bottom edges.
    virtual void Draw3dRect(const Rect& rect, ColorRef light, ColorRef dark) = 0;
    // Copies at most maxWidth by maxHeight pixels of picture `id` with its top
    // left at (x, y); only the picture's own pixels reach the frame.
    virtual void CopyPicture(int id, int x, int y, int maxWidth, int maxHeight, CopyMode mode) = 0;
    // One line of Windows-1252 text centred across `rect`, at its top, clipped.
    virtual void DrawCentredText(const Rect& rect, const std::string& text, ColorRef colour) = 0;
    // The window's icon centred in the client area of a minimised window.
    virtual void DrawIcon(int x, int y) = 0;
    virtual int IconWidth() const = 0;
    virtual int IconHeight() const = 0;
};

}  // namespace ironwake
