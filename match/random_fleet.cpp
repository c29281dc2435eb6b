#include "match/random_fleet.h"

#include <algorithm>
#include <cstdint>

#include "match/free_slot_search.h"

namespace ironwake {
namespace {

// Drawn positions cover the own grid and a margin on every side.
constexpr int kDrawSpan = 200;
// How far from its start each ship is held, in the units of a draw.
constexpr int32_t kRandomGrab = 16;
// A source that keeps repeating a losing draw must not hang the button.
constexpr int kTriesPerShip = 1000;

// Drops ship `ship`, lying as it lies now, with its grab cell as near `at` as
// the passes find room; false when it found none.
bool DropShipNear(Match& match, int ship, PointerCell at) {
    const GameState& state = match.State();
    const int32_t grid = state.m_nGridSize;
    const int32_t cell = std::max(state.m_nCellSize, 1);
    const ShipType& type = kShipTable[static_cast<size_t>(ship)];
    const ShipSlot& slot = state.m_ships[static_cast<size_t>(ship)];
    // The lift below forgets the old place; keep it to go back to.
    const bool wasPlaced = (state.m_nPlacedMask & type.placedBit) != 0;
    const auto oldCells = slot.cells;

    ShipLie lie{type.length, slot.bHorizontal, kRandomGrab / cell};
    PullBack(lie, at, grid);
    match.LiftShip(type.cellCode);
    const auto isFree = [&](PointerCell candidate) {
        return RunOnOwnWater(state, lie, candidate, grid);
    };
    if (FindFreeRun(ship, lie, at, grid, isFree)) {
        const PointerCell first = RunStart(lie, at);
        match.LayShip(ship, Cell{first.row, first.column}, lie.horizontal);
        return true;
    }
    if (wasPlaced) {
        // Laid anyway it would overwrite another ship: back to its old cells.
        match.LayShip(ship, oldCells[0], oldCells[0].row == oldCells[1].row);
    } else {
        // The dock only ever holds horizontal ships.
        match.TurnShip(ship, true);
    }
    return false;
}

}  // namespace

ShipsLanded PlaceFleetAtRandom(Match& match, IRandomSource& random) {
    ShipsLanded landed{};
    if (!match.FleetCanMove()) {
        return landed;
    }
    random.SeedWithTime();
    const int32_t grid = match.State().m_nGridSize;
    const int32_t cell = std::max(match.State().m_nCellSize, 1);
    for (int i = 0; i < kShipCount; ++i) {
        bool& done = landed[static_cast<size_t>(i)];
        for (int tries = 0; !done && tries < kTriesPerShip; ++tries) {
            const int32_t x = random.Next() % kDrawSpan;
            const int32_t y = random.Next() % kDrawSpan;
            match.TurnShip(i, random.Next() % 2 == 0);
            done = DropShipNear(match, i, {GridLineAt(x, cell, grid), GridLineAt(y, cell, grid)});
        }
        // With the other ships' 14 to 18 cells some row or column always has
        // room; dropped at its start, the ship's passes look along all of it.
        for (int32_t line = 0; !done && line < 2 * grid; ++line) {
            const bool horizontal = line % 2 == 0;
            match.TurnShip(i, horizontal);
            done = DropShipNear(match, i,
                                horizontal ? PointerCell{0, line / 2} : PointerCell{line / 2, 0});
        }
    }
    return landed;
}

}  // namespace ironwake
