/*
 * Turns stored board codes and sunk lengths into the view that target choice works on, and counts
 * cells in it. Ship lengths travel as plain lists with one entry per ship. ViewOfBoard stores such
 * a list unfiltered, so code that needs lengths that fit the board passes it through UsableLengths
 * first.
 */
#include "bot/opponent_view.h"

#include <algorithm>

#include "model/ship_table.h"

namespace ironwake::bot {

bool IsKnown(uint8_t code) {
    return code == CELL_MISS || code == CELL_HIT || code == CELL_WRECK;
}

std::vector<int> RemainingLengths(std::span<const int> sunkLengths) {
    std::vector<int> afloat;
    for (const auto& ship : kShipTable) {
        afloat.push_back(ship.length);
    }
    for (int length : sunkLengths) {
        auto it = std::find(afloat.begin(), afloat.end(), length);
        if (it != afloat.end()) {
            // Only one entry goes, so with two 3s in the list a single sunk 3 leaves the other
            // afloat.
            afloat.erase(it);
        }
    }
    return afloat;
}

OpponentView ViewOfBoard(const BoardStore& boards, int position,
                         std::vector<int> remainingLengths) {
    OpponentView view;
    for (int i = 0; i < kCells; ++i) {
        const Cell cell = CellAt(i);
        view.Set(cell, boards.Cell(position, cell.row, cell.column));
    }
    view.remainingLengths = std::move(remainingLengths);
    return view;
}

std::vector<int> UsableLengths(std::span<const int> remainingLengths) {
    std::vector<int> usable;
    for (int length : remainingLengths) {
        if (length >= 1 && length <= kSide) {
            usable.push_back(length);
        }
    }
    // Callers read front() as the shortest ship, so the order is needed.
    std::sort(usable.begin(), usable.end());
    return usable;
}

int CountUnknown(const OpponentView& view) {
    return static_cast<int>(
        std::count_if(view.cells.begin(), view.cells.end(), [](uint8_t c) { return !IsKnown(c); }));
}

int CountUnresolvedHits(const OpponentView& view) {
    return static_cast<int>(std::count_if(view.cells.begin(), view.cells.end(), IsUnresolvedHit));
}

}  // namespace ironwake::bot
