/*
 * Builds cell masks from a view's codes by testing each cell in turn, and grows a mask to its side
 * neighbours, so callers can combine the results with plain bit operations.
 */
#include "bot/cell_set.h"

#include <utility>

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

CellSet CellsBeside(const CellSet& cells) {
    CellSet around;
    cells.ForEach([&](int i) {
        const Cell cell = CellAt(i);
        for (const auto& [dr, dc] :
             {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, -1}, std::pair{-1, 0}}) {
            // Tested before the index is formed, since row or column -1 has no bit in the mask.
            if (OnBoard(cell.row + dr, cell.column + dc)) {
                around.Add(CellIndex({cell.row + dr, cell.column + dc}));
            }
        }
    });
    // Two adjacent cells each add the other, so the input is masked out last.
    return {around.low & ~cells.low, around.high & ~cells.high};
}

}  // namespace ironwake::bot
