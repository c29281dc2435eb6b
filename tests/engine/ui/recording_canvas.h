/*
 * Appends one CanvasOp per ICanvas drawing call to a single vector, so a later index means painted
 * later, on top of what came before. Tests either index `ops` for the exact order or take one kind
 * through `Of`, which keeps that order. Nothing empties the vector, so a canvas used for two
 * paints holds both frames.
 */
#pragma once
// A canvas that records every drawing call in order, so a test can read the
// frame the paint composed without any drawing library.
#include <string>
#include <vector>

#include "engine/ui/canvas.h"

namespace ironwake::testing {

// The canvas fills this by position, so the order of kind, rect, colour and dark matters. What a
// call doesn't supply keeps its default.
struct CanvasOp {
    enum Kind { ButtonFace, Fill, Bevel, Picture, Text, Icon } kind;
    Rect rect{};
    ColorRef colour = 0;  // fill, light bevel edge or text
    ColorRef dark = 0;    // dark bevel edge
    int picture = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    CopyMode mode = CopyMode::Opaque;
    std::string text;
};

class RecordingCanvas : public ICanvas {
public:
    void FillButtonFace(const Rect& rect) override { ops.push_back({CanvasOp::ButtonFace, rect}); }
    void FillSolid(const Rect& rect, ColorRef colour) override {
        ops.push_back({CanvasOp::Fill, rect, colour});
    }
    void Draw3dRect(const Rect& rect, ColorRef light, ColorRef dark) override {
        ops.push_back({CanvasOp::Bevel, rect, light, dark});
    }
    void CopyPicture(int id, int x, int y, int maxWidth, int maxHeight, CopyMode mode) override {
        // The call names only a corner, so the rectangle has no extent; the size limits are kept
        // apart.
        CanvasOp op{CanvasOp::Picture, {x, y, x, y}};
        op.picture = id;
        op.maxWidth = maxWidth;
        op.maxHeight = maxHeight;
        op.mode = mode;
        ops.push_back(op);
    }
    void DrawCentredText(const Rect& rect, const std::string& text, ColorRef colour) override {
        CanvasOp op{CanvasOp::Text, rect, colour};
        op.text = text;
        ops.push_back(op);
    }
    void DrawIcon(int x, int y) override { ops.push_back({CanvasOp::Icon, {x, y, x, y}}); }
    int IconWidth() const override { return 32; }
    int IconHeight() const override { return 32; }

    // Returns copies, so the result outlives a temporary canvas, as in `Paint().Of(...)`.
    std::vector<CanvasOp> Of(CanvasOp::Kind kind) const {
        std::vector<CanvasOp> found;
        for (const CanvasOp& op : ops) {
            if (op.kind == kind) {
                found.push_back(op);
            }
        }
        return found;
    }

    std::vector<CanvasOp> ops;
};

}  // namespace ironwake::testing
