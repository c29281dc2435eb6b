#pragma once
// Where a dropped ship may lie: the pull-back into the grid and the four passes
// that look for open water along the pointer's row and column.
#include <array>
#include <cstdint>
#include <functional>

namespace ironwake {

struct GameState;

// The cell under the pointer; the search moves it.
struct PointerCell {
    int32_t column = 0;
    int32_t row = 0;
    constexpr bool operator==(const PointerCell&) const = default;
};

// A ship as the drop sees it. `grab` is k: the cells between the ship's first
// cell and the pointer cell, along the ship's own axis.
struct ShipLie {
    int32_t length = 0;
    bool horizontal = true;
    int32_t grab = 0;
};

enum class SearchPass { Right, Down, Left, Up };

// The passes of ship i, in the order they are tried.
const std::array<SearchPass, 4>& SearchOrder(int ship);

// The first cell of the run the ship covers when its grab cell is `at`.
PointerCell RunStart(const ShipLie& lie, PointerCell at);

// Moves the pointer cell along the ship's axis until the run fits a grid of
// `grid` cells a side; a pull-back also zeroes the grab.
void PullBack(ShipLie& lie, PointerCell& at, int32_t grid);

// The grid line (column or row) under a position in pixels, clamped into the grid.
int32_t GridLineAt(int32_t pixel, int32_t cell, int32_t grid);

using RunIsFree = std::function<bool(PointerCell)>;

// Whether the run the ship covers from `at` lies wholly on open water of the
// own board.
bool RunOnOwnWater(const GameState& state, const ShipLie& lie, PointerCell at, int32_t grid);

// Tries the candidates of one pass, starting with `at` itself; the first free
// one becomes `at`. On failure `at` stays as it was.
bool WalkPass(SearchPass pass, const ShipLie& lie, PointerCell& at, int32_t grid,
              const RunIsFree& isFree);

// The ship's four passes in its order, each from the same start.
bool FindFreeRun(int ship, const ShipLie& lie, PointerCell& at, int32_t grid,
                 const RunIsFree& isFree);

}  // namespace ironwake
