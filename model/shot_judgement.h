#pragma once
// The judgement of one shot at a fleet's board, from what the cell held: the
// own board answers by it, and a revealed fleet's answers are replayed by it.
#include <cstdint>

#include "model/ship_table.h"

namespace ironwake {

struct ShotJudgement {
    // The status owed, CELL_MISS or CELL_HIT, which is also what the cell
    // becomes; CELL_WATER for a cell that holds a shot result already.
    uint8_t result = CELL_WATER;
    int ship = -1;  // the ship hit
};

constexpr ShotJudgement JudgeShot(uint8_t cell) {
    if (cell == CELL_WATER) {
        return {CELL_MISS, -1};
    }
    if (IsShipCode(cell)) {
        return {CELL_HIT, cell - CELL_DESTROYER};
    }
    return {};
}

// Ship i sinks with its last cell hit.
constexpr bool IsSunk(int ship, int hits) {
    return hits == ShipLength(ship);
}

}  // namespace ironwake
