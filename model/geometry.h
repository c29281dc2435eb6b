#pragma once
#include <cstdint>

namespace ironwake {

// Window client pixels; covers left <= x < right and top <= y < bottom.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    constexpr bool Contains(int32_t x, int32_t y) const {
        return left <= x && x < right && top <= y && y < bottom;
    }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace ironwake
