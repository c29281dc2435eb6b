#pragma once
// One cell of a board, row first, wherever a cell is named: the fleet, the
// cursors, the shots and the computer player's aim.
#include <cstdint>

namespace ironwake {

struct Cell {
    int32_t row = 0;
    int32_t column = 0;
    constexpr bool operator==(const Cell&) const = default;
};

}  // namespace ironwake
