/*
 * Turns pointer pixels into grid lines and looks for a place where a dropped ship can lie.
 * PullBack first shifts the pointer cell so that the run fits the grid; FindFreeRun then walks up
 * to four straight passes from that cell. Each candidate goes to a caller's test, for which
 * RunOnOwnWater has the board check. The pointer cell and the ship's first cell differ by the
 * grab, and RunStart converts one to the other.
 */
#include "match/free_slot_search.h"

#include <algorithm>

#include "model/game_state.h"

namespace ironwake {

int32_t GridLineAt(int32_t pixel, int32_t cell, int32_t grid) {
    const int64_t line = (int64_t{pixel} - cell) / cell;
    return static_cast<int32_t>(std::clamp<int64_t>(line, 0, grid - 1));
}

bool RunOnOwnWater(const GameState& state, const ShipLie& lie, PointerCell at, int32_t grid) {
    const PointerCell first = RunStart(lie, at);
    for (int32_t j = 0; j < lie.length; ++j) {
        const int32_t column = lie.horizontal ? first.column + j : first.column;
        const int32_t row = lie.horizontal ? first.row : first.row + j;
        // The range tests stand before the board read, so a run reaching over an edge is rejected
        // without reading its cell.
        if (column < 0 || column >= grid || row < 0 || row >= grid ||
            !BoardStore::Contains(state.m_nOwnIndex, row, column) ||
            state.m_boards.Cell(state.m_nOwnIndex, row, column) != CELL_WATER) {
            return false;
        }
    }
    return true;
}

const std::array<SearchPass, 4>& SearchOrder(int ship) {
    static constexpr std::array<SearchPass, 4> kDestroyer = {SearchPass::Down, SearchPass::Right,
                                                             SearchPass::Up, SearchPass::Left};
    static constexpr std::array<SearchPass, 4> kOthers = {SearchPass::Right, SearchPass::Down,
                                                          SearchPass::Left, SearchPass::Up};
    return ship == 0 ? kDestroyer : kOthers;
}

PointerCell RunStart(const ShipLie& lie, PointerCell at) {
    if (lie.horizontal) {
        return {at.column - lie.grab, at.row};
    }
    return {at.column, at.row - lie.grab};
}

// In a grid of 10, a ship of length 4 grabbed at 1 with the pointer on 9 would end past the edge
// (9 - 1 + 4 = 12), so the pointer moves to 6 and the grab becomes 0.
void PullBack(ShipLie& lie, PointerCell& at, int32_t grid) {
    int32_t& along = lie.horizontal ? at.column : at.row;
    if (along - lie.grab < 0) {
        along = 0;
        lie.grab = 0;
    }
    if (along - lie.grab + lie.length > grid) {
        along = grid - lie.length;
        lie.grab = 0;
    }
}

bool WalkPass(SearchPass pass, const ShipLie& lie, PointerCell& at, int32_t grid,
              const RunIsFree& isFree) {
    const bool acrossColumns = pass == SearchPass::Right || pass == SearchPass::Left;
    const bool forward = pass == SearchPass::Right || pass == SearchPass::Down;
    // Along the ship's own axis the limits keep the whole run in the grid; the
    // forward one bounds the pointer, not the first cell, so with a grab the
    // last places of the line are never tried by that pass.
    const bool alongShip = acrossColumns == lie.horizontal;
    int32_t limit;
    if (forward) {
        limit = alongShip ? grid - lie.length : grid - 1;
    } else {
        // Backward along the ship, the pointer stops at the grab: with a grab of 2 it goes no
        // lower than 2, where the run starts at 0.
        limit = alongShip ? lie.grab : 0;
    }
    const int32_t step = forward ? 1 : -1;
    PointerCell candidate = at;
    int32_t& moving = acrossColumns ? candidate.column : candidate.row;
    // A start already beyond the limit tries nothing and the pass fails.
    for (; forward ? moving <= limit : moving >= limit; moving += step) {
        if (isFree(candidate)) {
            at = candidate;
            return true;
        }
    }
    return false;
}

bool FindFreeRun(int ship, const ShipLie& lie, PointerCell& at, int32_t grid,
                 const RunIsFree& isFree) {
    // WalkPass writes to the pointer cell only on success, so a failed pass leaves the next one
    // the same start.
    for (SearchPass pass : SearchOrder(ship)) {
        if (WalkPass(pass, lie, at, grid, isFree)) {
            return true;
        }
    }
    return false;
}

}  // namespace ironwake
