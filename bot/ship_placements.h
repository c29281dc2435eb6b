#pragma once
// Every place a ship of one length can lie on an empty board.
#include <span>
#include <vector>

#include "bot/cell_set.h"

namespace ironwake::bot {

struct ShipPlacement {
    CellSet cells;
    Cell first;  // leftmost (horizontal) or topmost (vertical) cell
    int length = 0;
    bool horizontal = true;
};

// Horizontal ones first, then vertical, each in row-major order of the first
// cell. A ship of length 1 is listed once. Lengths outside 1..10 have none.
std::span<const ShipPlacement> PlacementsOfLength(int length);

}  // namespace ironwake::bot
