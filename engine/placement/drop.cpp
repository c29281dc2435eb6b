/*
 * Puts dragged ships down on the own board or back where they came from. A drop turns the pointer
 * into a cell, then lifts each flagged ship, searches for a free run and lays the ship there;
 * failing that, the ship returns to its old cells or the dock. The match keeps cells and flags,
 * while the code here keeps pictures, rectangles and the ready button in step with them.
 */
#include <algorithm>

#include "engine/game_dlg.h"
#include "match/free_slot_search.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::DropShip(uint32_t /*flags*/, int32_t x, int32_t y) {
    DropFlaggedShips(x, y);
}

bool CGameDlg::DropFlaggedShips(int32_t x, int32_t y) {
    const int32_t cell = m_match.State().m_nCellSize;
    const int32_t grid = m_match.State().m_nGridSize;
    PointerCell at{GridLineAt(x, cell, grid), GridLineAt(y, cell, grid)};
    // Working copies in whole cells: what one ship's pull-back leaves is where
    // the next flagged ship starts.
    int32_t gx = std::max(m_match.State().m_grabLeft / cell, 0) * cell;
    // Rounds down to whole cells and holds negative edges at 0: with 25-pixel cells, a grab at 60
    // becomes 50.
    int32_t gy = std::max(m_match.State().m_grabTop / cell, 0) * cell;

    bool allLanded = true;
    for (int i = 0; i < kShipCount; ++i) {
        const ShipSlot& ship = m_match.State().m_ships[static_cast<size_t>(i)];
        if (!ship.bDragging) {
            continue;
        }
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        // The lift below forgets the old place; keep it to go back to.
        const bool wasPlaced = (m_match.State().m_nPlacedMask & type.placedBit) != 0;
        // This must be a copy, since `ship` refers to the live slot that the lift changes.
        const auto oldCells = ship.cells;

        // A flat ship is pulled back along x, an upright one along y. The reference writes the
        // result into gx or gy, where the next flagged ship picks it up.
        int32_t& grabPixels = ship.bHorizontal ? gx : gy;
        ShipLie lie{type.length, ship.bHorizontal, grabPixels / cell};
        PullBack(lie, at, grid);
        grabPixels = lie.grab * cell;

        // Lifted before the search, so that the ship's own old cells do not count as taken.
        LiftShip(type.cellCode);
        const auto isFree = [&](PointerCell candidate) {
            return RunOnOwnWater(m_match.State(), lie, candidate, grid);
        };
        if (FindFreeRun(i, lie, at, grid, isFree)) {
            const PointerCell first = RunStart(lie, at);
            LayShip(i, Cell{first.row, first.column}, lie.horizontal);
            PlayGameSound(IDW_DROP);
            continue;
        }
        allLanded = false;
        // The first two old cells tell how it lay: (3,2) and (3,3) share row 3, so flat; (3,2) and
        // (4,2) do not, so upright.
        if (wasPlaced) {
            // No pass found room: writing it anyway would overwrite another
            // ship, so it goes back to its old cells, turned as it was.
            LayShip(i, oldCells[0], oldCells[0].row == oldCells[1].row);
        } else {
            // Back to the dock, which only ever holds horizontal ships.
            m_match.TurnShip(i, true);
            LoadShipPicture(i);
            m_match.SetShipRect(i, type.dock);
        }
    }

    if (m_match.State().m_nPlacedMask == kAllShipsPlaced && !m_match.State().m_bBattleOn &&
        !m_match.State().m_bReady) {
        m_platform.EnableControl(IDC_READY, true);
    }
    for (int i = 0; i < kShipCount; ++i) {
        m_match.SetShipDragging(i, false);
    }
    Repaint();
    return allLanded;
}

Rect CGameDlg::LaidShipRect(int ship, Cell first, bool horizontal) const {
    const int32_t length = kShipTable[static_cast<size_t>(ship)].length;
    const int32_t cell = m_match.State().m_nCellSize;
    // The grid starts one cell in from the window's corner, hence the + 1. With 25-pixel cells, a
    // flat ship of length 3 from row 0, column 2 gets left 75, top 25, right 150, bottom 50.
    const int32_t left = cell * (first.column + 1);
    const int32_t top = cell * (first.row + 1);
    return {left, top, left + (horizontal ? cell * length : cell),
            top + (horizontal ? cell : cell * length)};
}

void CGameDlg::LayShip(int ship, Cell first, bool horizontal) {
    // The match goes first, because LoadShipPicture() reads the orientation from its state.
    m_match.LayShip(ship, first, horizontal);
    LoadShipPicture(ship);
    m_match.SetShipRect(ship, LaidShipRect(ship, first, horizontal));
}

void CGameDlg::ReturnHeldShips() {
    for (int i = 0; i < kShipCount; ++i) {
        const ShipSlot& ship = m_match.State().m_ships[static_cast<size_t>(i)];
        if (!ship.bDragging) {
            continue;
        }
        m_match.SetShipDragging(i, false);
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        // No search is needed here: a ship with its placed bit set is redrawn at the cells the
        // match holds for it, and one without goes to the dock lying flat.
        if ((m_match.State().m_nPlacedMask & type.placedBit) == 0) {
            m_match.TurnShip(i, true);
            LoadShipPicture(i);
            m_match.SetShipRect(i, type.dock);
            continue;
        }
        m_match.SetShipRect(i, LaidShipRect(i, ship.cells[0], ship.bHorizontal));
    }
    Repaint();
}

void CGameDlg::ReturnFleetToDock() {
    // The loop turns no ship itself, so the pictures show the orientation DockFleet() leaves.
    m_match.DockFleet();
    for (int i = 0; i < kShipCount; ++i) {
        m_match.SetShipDragging(i, false);
        m_match.SetShipRect(i, kShipTable[static_cast<size_t>(i)].dock);
        LoadShipPicture(i);
    }
    m_platform.EnableControl(IDC_READY, false);
    Repaint();
}

void CGameDlg::LiftShip(uint8_t code) {
    m_match.LiftShip(code);
}

}  // namespace ironwake
