// A fleet revealed at the end of a match, on the target grid: the ships that
// did not sink, pale over a lighter sea, so that they are never taken for
// hits, misses or wrecks, which are drawn over them.
#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

constexpr ColorRef CLR_SEA_REVEALED = 0xFFB478;  // RGB(120, 180, 255)

}  // namespace

void CGameDlg::DrawRevealedShips(ICanvas& canvas, int position) const {
    const RevealedFleet* fleet = RevealedFleetAt(position);
    if (fleet == nullptr) {
        return;
    }
    const int32_t cell = m_match.State().m_nCellSize;
    for (int i = 0; i < kShipCount; ++i) {
        const FleetShip& ship = (*fleet)[static_cast<size_t>(i)];
        const auto cells = FleetShipCells(ship, i);
        bool sunk = true;
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = cells[static_cast<size_t>(j)];
            sunk = sunk && m_match.State().m_boards.Cell(position, row, column) == CELL_WRECK;
        }
        if (sunk) {
            continue;
        }
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = cells[static_cast<size_t>(j)];
            const int32_t left = cell * (column + 1) + TARGET_OFFSET_X;
            const int32_t top = cell * (row + 1);
            canvas.FillSolid({left, top, left + cell, top + cell}, CLR_SEA_REVEALED);
        }
        // OR keeps the lighter sea where the picture is sea blue.
        const int picture = (ship.orientation == 0 ? IDB_SHIP_HORIZONTAL : IDB_SHIP_VERTICAL) + i;
        canvas.CopyPicture(picture, cell * (ship.column + 1) + TARGET_OFFSET_X,
                           cell * (ship.row + 1), kShipCopySize, kShipCopySize, CopyMode::Or);
    }
}

}  // namespace ironwake
