#pragma once
// One cell of a board, row first, wherever a cell is named: the fleet, the
// cursors, the shots and the computer player's aim.
#include <compare>
#include <cstdint>

namespace ironwake {

struct Cell {
    int32_t row = 0;
    int32_t column = 0;
    // Row by row, then along the row, as the board reads.
    constexpr auto operator<=>(const Cell&) const = default;
};

}  // namespace ironwake
