// The own fleet as the player lays it, and what the screen sets on the
// match for itself.
#include "match/match.h"
#include "res/resource_ids.h"

namespace ironwake {

// Needs m_ownReveal and a fleet not yet declared ready. RestoreOwnFleet therefore fills the
// reveal, raises OwnFleetBack and sets m_bReady last; once that is set, LayShip refuses.
bool Match::LayKeptFleet() {
    if (!m_ownReveal) {
        return false;
    }
    DockFleet();
    for (int i = 0; i < kShipCount; ++i) {
        const FleetShip& ship = m_ownReveal->fleet[static_cast<size_t>(i)];
        // Orientation 0 is horizontal and 1 vertical, as SendFleetCommitment writes them.
        LayShip(i, Cell{ship.row, ship.column}, ship.orientation == 0);
    }
    return true;
}

// Refuses a bad ship index, a ready fleet or an own index without a board. The run itself is not
// tested, so the caller must pick one that fits on free water.
bool Match::LayShip(int ship, Cell first, bool horizontal) {
    if (ship < 0 || ship >= kShipCount || m_bReady || !BoardStore::Contains(m_nOwnIndex, 0, 0)) {
        return false;
    }
    ShipSlot& slot = m_ships[static_cast<size_t>(ship)];
    const ShipType& type = kShipTable[static_cast<size_t>(ship)];
    slot.bHorizontal = horizontal;
    for (int32_t j = 0; j < type.length; ++j) {
        Cell& pair = slot.cells[static_cast<size_t>(j)];
        // From row 2, column 4, a length of 3 covers columns 4 to 6 when horizontal, rows 2 to 4
        // when vertical. Cell 0 is thus the top-left one, which the commitment relies on.
        pair = horizontal ? Cell{first.row, first.column + j} : Cell{first.row + j, first.column};
        m_boards.SetCell(m_nOwnIndex, pair.row, pair.column, type.cellCode);
    }
    m_nPlacedMask |= type.placedBit;
    return true;
}

// Finds the ship by its code on the board, not by its slot's cells. The placed bit and hit count
// stay; DockFleet clears those.
void Match::LiftShip(uint8_t code) {
    if (!IsShipCode(code)) {
        return;
    }
    for (int32_t row = 0; row < m_nGridSize; ++row) {
        for (int32_t column = 0; column < m_nGridSize; ++column) {
            if (m_boards.Cell(m_nOwnIndex, row, column) == code) {
                m_boards.SetCell(m_nOwnIndex, row, column, CELL_WATER);
            }
        }
    }
    // Ship codes follow on from CELL_DESTROYER in slot order, so the difference is the slot index.
    m_ships[static_cast<size_t>(code - CELL_DESTROYER)].cells.fill(Cell{});
}

void Match::DockFleet() {
    for (int i = 0; i < kShipCount; ++i) {
        LiftShip(kShipTable[static_cast<size_t>(i)].cellCode);
        ShipSlot& ship = m_ships[static_cast<size_t>(i)];
        ship.bHorizontal = true;
        ship.nHits = 0;
    }
    m_nPlacedMask = 0;
}

// Changes only the flag: cells already laid stay put, and LayShip overwrites the flag with its own
// argument.
void Match::TurnShip(int ship, bool horizontal) {
    if (ship >= 0 && ship < kShipCount) {
        m_ships[static_cast<size_t>(ship)].bHorizontal = horizontal;
    }
}

void Match::SetWindowDefaults() {
    // A 10 by 10 grid of 16-pixel cells: the units the random fleet's draws
    // use too, so the window and the computer player share them.
    m_nOwnIndex = 0;
    m_bSoundOn = true;
    m_nGridSize = 10;
    m_nCellSize = 16;
    m_boards.Release();
    m_bmpHit = IDB_HIT;
    m_bmpMiss = IDB_MISS;
    m_bmpWreck = IDB_WRECK;
}

void Match::SetGrabEdges(const Rect& edges) {
    m_grabLeft = edges.left;
    m_grabTop = edges.top;
    m_grabRight = edges.right;
    m_grabBottom = edges.bottom;
}

}  // namespace ironwake
