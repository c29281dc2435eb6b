/*
 * Pairs colour names with RGB values by position: a Colour value is the index of its entry in
 * kPalette, as kLightGrey = 7 is {192, 192, 192}. Reorder one list without the other and names and
 * shades part ways.
 */
#pragma once
// The standard 16-colour palette of 4-bit pictures, by index.
#include <array>
#include <cstdint>

namespace ironwake::resgen {

enum Colour : uint8_t {
    kBlack = 0,
    kDarkRed = 1,
    kDarkGreen = 2,
    kOlive = 3,
    kNavy = 4,
    kPurple = 5,
    kTeal = 6,
    kLightGrey = 7,
    kDarkGrey = 8,
    kRed = 9,
    kGreen = 10,
    kYellow = 11,
    kBlue = 12,
    kMagenta = 13,
    kCyan = 14,
    kWhite = 15,
};

struct Rgb {
    uint8_t r, g, b;
};

inline constexpr std::array<Rgb, 16> kPalette = {{
    {0, 0, 0},
    {128, 0, 0},
    {0, 128, 0},
    {128, 128, 0},
    {0, 0, 128},
    {128, 0, 128},
    {0, 128, 128},
    {192, 192, 192},
    {128, 128, 128},
    {255, 0, 0},
    {0, 255, 0},
    {255, 255, 0},
    {0, 0, 255},
    {255, 0, 255},
    {0, 255, 255},
    {255, 255, 255},
}};

}  // namespace ironwake::resgen
