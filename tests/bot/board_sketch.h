#pragma once
// Views drawn as ten rows of text: '.' unknown, 'o' miss, 'x' hit, '#' wreck.
#include <array>
#include <string_view>
#include <vector>

#include "bot/opponent_view.h"
#include "model/ship_table.h"

namespace ironwake::bot::testing {

inline OpponentView Sketch(const std::array<std::string_view, kSide>& rows,
                           std::vector<int> afloat = {2, 3, 4, 5, 6}) {
    OpponentView view;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const char mark = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
            view.Set({r, c}, mark == 'o'   ? CELL_MISS
                             : mark == 'x' ? CELL_HIT
                             : mark == '#' ? CELL_WRECK
                                           : CELL_WATER);
        }
    }
    view.remainingLengths = std::move(afloat);
    return view;
}

// Ship i of the standard fleet on a line: `first` and then along its axis.
struct ShipLine {
    Cell first;
    bool horizontal;
};

inline std::vector<Cell> ShipCells(int ship, ShipLine line) {
    std::vector<Cell> cells;
    for (int j = 0; j < ShipLength(ship); ++j) {
        const Cell f = line.first;
        cells.push_back(line.horizontal ? Cell{f.row, f.column + j} : Cell{f.row + j, f.column});
    }
    return cells;
}

inline std::vector<std::vector<Cell>> FleetOf(const std::vector<ShipLine>& lines) {
    std::vector<std::vector<Cell>> ships;
    for (size_t i = 0; i < lines.size(); ++i) {
        ships.push_back(ShipCells(static_cast<int>(i), lines[i]));
    }
    return ships;
}

}  // namespace ironwake::bot::testing
