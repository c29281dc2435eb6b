#pragma once
// A small picture of palette indices with the few drawing operations the
// pictures need. Writes outside the picture are dropped.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "tools/resgen/palette.h"

namespace ironwake::resgen {

// Not a palette index: marks pixels that Draw skips and icons leave transparent.
inline constexpr uint8_t kClear = 0xFF;

class IndexedImage {
public:
    IndexedImage(int width, int height, uint8_t fill);

    // Rows of characters, one per pixel: '.' blue, 'k' black, 'g' light grey,
    // 'd' dark grey, 'w' white, 'r' red, 'R' dark red, 'y' yellow, 'o' olive,
    // 'n' navy, 'c' cyan, 't' teal, '_' kClear. Other characters are an error.
    static IndexedImage FromArt(std::initializer_list<std::string_view> rows);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    uint8_t At(int x, int y) const;
    void Set(int x, int y, uint8_t colour);

    void FillRect(int left, int top, int right, int bottom, uint8_t colour);  // inclusive
    void HLine(int x0, int x1, int y, uint8_t colour);
    void VLine(int x, int y0, int y1, uint8_t colour);
    // Every pixel whose centre lies within `radius` of (cx, cy).
    void FillDisc(double cx, double cy, double radius, uint8_t colour);
    // Every pixel whose centre lies between the two radii.
    void FillRing(double cx, double cy, double inner, double outer, uint8_t colour);
    // Pixels of colour `inside` that touch (4-neighbour) a pixel of any other
    // colour in `around` or the picture's edge become `edge`.
    void Outline(uint8_t inside, std::initializer_list<uint8_t> around, uint8_t edge);
    // Copies `other` with its top left at (x, y), skipping pixels of `transparent`.
    void Draw(const IndexedImage& other, int x, int y, int transparent = kClear);

    // The picture turned a quarter turn clockwise: the left edge becomes the top.
    IndexedImage RotatedClockwise() const;
    IndexedImage Scaled(int factor) const;
    // Twice or three times the size, with the edges between colours followed
    // along their slopes rather than made into steps (Scale2x, Scale3x): the
    // larger pictures for a zoomed window, still in the same 16 colours.
    IndexedImage Refined2x() const;
    IndexedImage Refined3x() const;

private:
    uint8_t Near(int x, int y) const;

    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

}  // namespace ironwake::resgen
