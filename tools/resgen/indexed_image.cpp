/*
 * Keeps a picture as a flat array of colour indices, row after row from the top. The drawing
 * methods change it in place through Set, which drops pixels outside, so shapes may hang over the
 * edge. Reads through At are unchecked, so code that looks at neighbours clamps or tests the
 * position first. Rotating, scaling and refining leave the source alone and return a new picture.
 */
#include "tools/resgen/indexed_image.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ironwake::resgen {

// Both sizes are widened before the multiplication, so the product is not limited to the range of
// int; neither may be negative.
IndexedImage::IndexedImage(int width, int height, uint8_t fill)
    : m_width(width),
      m_height(height),
      m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

namespace {

// Returns int so that -1 can mean an unknown letter without clashing with a colour index.
int ArtColour(char c) {
    switch (c) {
        case '.':
            return kBlue;
        case 'k':
            return kBlack;
        case 'g':
            return kLightGrey;
        case 'd':
            return kDarkGrey;
        case 'w':
            return kWhite;
        case 'r':
            return kRed;
        case 'R':
            return kDarkRed;
        case 'y':
            return kYellow;
        case 'o':
            return kOlive;
        case 'n':
            return kNavy;
        case 'c':
            return kCyan;
        case 't':
            return kTeal;
        case '_':
            return kClear;
        default:
            return -1;
    }
}

}  // namespace

IndexedImage IndexedImage::FromArt(std::initializer_list<std::string_view> rows) {
    const int height = static_cast<int>(rows.size());
    // The first row sets the width for all. An empty list has no first row to look at and gives a
    // picture of 0 by 0.
    const int width = height == 0 ? 0 : static_cast<int>(rows.begin()->size());
    IndexedImage image(width, height, 0);
    int y = 0;
    for (std::string_view row : rows) {
        if (static_cast<int>(row.size()) != width) {
            // The row number counts from 0, so a fault in the second string is reported as row 1.
            std::fprintf(stderr, "art row %d has %zu pixels, not %d\n", y, row.size(), width);
            std::abort();
        }
        for (int x = 0; x < width; ++x) {
            const int colour = ArtColour(row[static_cast<size_t>(x)]);
            if (colour < 0) {
                std::fprintf(stderr, "art character '%c' has no colour\n",
                             row[static_cast<size_t>(x)]);
                std::abort();
            }
            image.Set(x, y, static_cast<uint8_t>(colour));
        }
        ++y;
    }
    return image;
}

// Both coordinates must lie inside. In a picture 16 wide, At(16, 0) would return the pixel at (0,
// 1).
uint8_t IndexedImage::At(int x, int y) const {
    return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void IndexedImage::Set(int x, int y, uint8_t colour) {
    if (Contains(x, y)) {
        m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
            colour;
    }
}

// Right and bottom are included: 2, 2, 4, 4 fills nine pixels. If right is less than left or
// bottom less than top, nothing is drawn, which also holds for lines with swapped ends.
void IndexedImage::FillRect(int left, int top, int right, int bottom, uint8_t colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            Set(x, y, colour);
        }
    }
}

void IndexedImage::HLine(int x0, int x1, int y, uint8_t colour) {
    FillRect(x0, y, x1, y, colour);
}

void IndexedImage::VLine(int x, int y0, int y1, uint8_t colour) {
    FillRect(x, y0, x, y1, colour);
}

void IndexedImage::FillDisc(double cx, double cy, double radius, uint8_t colour) {
    // A negative inner radius switches the inner test off. With 0, a pixel centred exactly on the
    // disc's centre would fail d2 > 0 and leave a hole.
    FillRing(cx, cy, -1.0, radius, colour);
}

void IndexedImage::FillRing(double cx, double cy, double inner, double outer, uint8_t colour) {
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Distances are measured from pixel centres. With radius 1, a disc at (2, 2) covers
            // four pixels and one at (2.5, 2.5) a plus of five.
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double d2 = dx * dx + dy * dy;
            // The outer radius is included and the inner is not, so two rings that share a radius
            // neither overlap nor leave a gap.
            if (d2 <= outer * outer && (inner < 0 || d2 > inner * inner)) {
                Set(x, y, colour);
            }
        }
    }
}

void IndexedImage::Outline(uint8_t inside, std::initializer_list<uint8_t> around, uint8_t edge) {
    // Neighbours are read from a snapshot. Otherwise, if edge were also listed in around, each
    // painted pixel would count for the next and the outline would eat into the shape.
    const IndexedImage before = *this;
    auto isAround = [&](int x, int y) {
        // Beyond the picture counts as around, so a shape that touches the border is closed along
        // it.
        if (!before.Contains(x, y)) {
            return true;
        }
        for (uint8_t colour : around) {
            if (before.At(x, y) == colour) {
                return true;
            }
        }
        return false;
    };
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            if (before.At(x, y) == inside && (isAround(x - 1, y) || isAround(x + 1, y) ||
                                              isAround(x, y - 1) || isAround(x, y + 1))) {
                Set(x, y, edge);
            }
        }
    }
}

// Since transparent is an int, a value no pixel can have, such as -1, copies everything. Parts
// that fall outside are clipped by Set.
void IndexedImage::Draw(const IndexedImage& other, int x, int y, int transparent) {
    for (int row = 0; row < other.Height(); ++row) {
        for (int column = 0; column < other.Width(); ++column) {
            const uint8_t colour = other.At(column, row);
            if (colour != transparent) {
                Set(x + column, y + row, colour);
            }
        }
    }
}

IndexedImage IndexedImage::RotatedClockwise() const {
    IndexedImage turned(m_height, m_width, 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // The top row becomes the right column: in a picture 3 wide and 2 high, (0, 0) moves
            // to (1, 0) and (2, 1) to (0, 2).
            turned.Set(m_height - 1 - y, x, At(x, y));
        }
    }
    return turned;
}

IndexedImage IndexedImage::Scaled(int factor) const {
    IndexedImage big(m_width * factor, m_height * factor, 0);
    for (int y = 0; y < big.Height(); ++y) {
        for (int x = 0; x < big.Width(); ++x) {
            // Integer division repeats each pixel in a square: with factor 3, columns 3 to 5 all
            // read column 1. The factor must be positive.
            big.Set(x, y, At(x / factor, y / factor));
        }
    }
    return big;
}

// A neighbour, the picture's edge repeating its last pixel.
uint8_t IndexedImage::Near(int x, int y) const {
    // Needs a picture of at least one pixel, since the clamp range is invalid otherwise.
    return At(std::clamp(x, 0, m_width - 1), std::clamp(y, 0, m_height - 1));
}

IndexedImage IndexedImage::Refined2x() const {
    IndexedImage big(m_width * 2, m_height * 2, 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const uint8_t p = At(x, y);
            const uint8_t up = Near(x, y - 1);
            const uint8_t right = Near(x + 1, y);
            const uint8_t left = Near(x - 1, y);
            const uint8_t down = Near(x, y + 1);
            // The Scale2x rule: a quarter takes its neighbours' colour where two adjacent ones
            // agree, but not in flat areas or on straight lines. With up and left black and down
            // and right grey, the top left quarter turns black and the bottom right grey. No new
            // colours arise, as indices are only compared and copied.
            const bool corner = up != down && left != right;
            big.Set(2 * x, 2 * y, corner && left == up ? up : p);
            big.Set(2 * x + 1, 2 * y, corner && up == right ? right : p);
            big.Set(2 * x, 2 * y + 1, corner && left == down ? left : p);
            big.Set(2 * x + 1, 2 * y + 1, corner && down == right ? right : p);
        }
    }
    return big;
}

IndexedImage IndexedImage::Refined3x() const {
    IndexedImage big(m_width * 3, m_height * 3, 0);
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            const uint8_t a = Near(x - 1, y - 1), b = Near(x, y - 1), c = Near(x + 1, y - 1);
            const uint8_t d = Near(x - 1, y), e = At(x, y), f = Near(x + 1, y);
            const uint8_t g = Near(x - 1, y + 1), h = Near(x, y + 1), i = Near(x + 1, y + 1);
            // The Scale3x rule on the 3 by 3 neighbourhood a to i, read row by row with e in the
            // middle. All nine cells start as e, and out[4] stays so.
            uint8_t out[9] = {e, e, e, e, e, e, e, e, e};
            if (b != h && d != f) {
                out[0] = d == b ? d : e;
                // A middle cell follows an adjoining corner only if the diagonal pixel on its
                // other side differs from e. If d == b but c equals e, the shape continues towards
                // c and the cell keeps e.
                out[1] = (d == b && e != c) || (b == f && e != a) ? b : e;
                out[2] = b == f ? f : e;
                out[3] = (d == b && e != g) || (d == h && e != a) ? d : e;
                out[5] = (b == f && e != i) || (h == f && e != c) ? f : e;
                out[6] = d == h ? d : e;
                out[7] = (d == h && e != i) || (h == f && e != g) ? h : e;
                out[8] = h == f ? f : e;
            }
            for (int k = 0; k < 9; ++k) {
                // k runs row by row: 5 is column 2 of row 1.
                big.Set(3 * x + k % 3, 3 * y + k / 3, out[k]);
            }
        }
    }
    return big;
}

}  // namespace ironwake::resgen
