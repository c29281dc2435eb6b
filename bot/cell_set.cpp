/*
 * Turns an opponent's board into bit masks by testing each cell's code; a cell's index in
 * `view.cells` is also its number in the set.
 */
#include "bot/cell_set.h"

#include "model/ship_table.h"

namespace ironwake::bot {

CellSet CellsWithCode(const OpponentView& view, uint8_t code) {
    CellSet set;
    for (int i = 0; i < kCells; ++i) {
        if (view.cells[static_cast<size_t>(i)] == code) {
            set.Add(i);
        }
    }
    return set;
}

CellSet UnknownCells(const OpponentView& view) {
    CellSet set;
    for (int i = 0; i < kCells; ++i) {
        if (!IsKnown(view.cells[static_cast<size_t>(i)])) {
            set.Add(i);
        }
    }
    return set;
}

}  // namespace ironwake::bot
