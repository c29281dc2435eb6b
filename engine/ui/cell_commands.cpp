#include <algorithm>

#include "engine/game_dlg.h"

namespace ironwake {
namespace {

// The button state word of a press and of a release of the left button.
constexpr uint32_t kLeftDown = 0x0001;
constexpr uint32_t kRightDown = 0x0002;
constexpr uint32_t kNoButton = 0;

}  // namespace

int32_t CGameDlg::CellCentreX(Board board, int32_t column) const {
    const int32_t offset = board == Board::Target ? TARGET_OFFSET_X : 0;
    return m_match.State().m_nCellSize * (column + 1) + offset + m_match.State().m_nCellSize / 2;
}

int32_t CGameDlg::CellCentreY(int32_t row) const {
    return m_match.State().m_nCellSize * (row + 1) + m_match.State().m_nCellSize / 2;
}

bool CGameDlg::HoldsShip() const {
    return std::any_of(m_match.State().m_ships.begin(), m_match.State().m_ships.end(),
                       [](const ShipSlot& ship) { return ship.bDragging; });
}

void CGameDlg::MoveCellCursor(Board board, Cell cell) {
    const int32_t last = m_match.State().m_nGridSize - 1;
    cell = Cell{std::clamp(cell.row, 0, last), std::clamp(cell.column, 0, last)};
    m_cellCursor[static_cast<size_t>(board)] = cell;
    // The pointer follows, so the hover of the target and a held ship come along.
    OnMouseMove(HoldsShip() ? kLeftDown : kNoButton, CellCentreX(board, cell.column),
                CellCentreY(cell.row));
}

void CGameDlg::ClickCell(Board board, Cell cell) {
    const int32_t x = CellCentreX(board, cell.column);
    const int32_t y = CellCentreY(cell.row);
    OnMouseMove(kNoButton, x, y);
    OnLButtonDown(kLeftDown, x, y);
    OnLButtonUp(kNoButton, x, y);
}

void CGameDlg::OnBoardKey(Board board, BoardKey key) {
    const Cell at = CellCursor(board);
    const int32_t last = m_match.State().m_nGridSize - 1;
    switch (key) {
        case BoardKey::Left:
            return MoveCellCursor(board, Cell{at.row, at.column - 1});
        case BoardKey::Right:
            return MoveCellCursor(board, Cell{at.row, at.column + 1});
        case BoardKey::Up:
            return MoveCellCursor(board, Cell{at.row - 1, at.column});
        case BoardKey::Down:
            return MoveCellCursor(board, Cell{at.row + 1, at.column});
        case BoardKey::RowStart:
            return MoveCellCursor(board, Cell{at.row, 0});
        case BoardKey::RowEnd:
            return MoveCellCursor(board, Cell{at.row, last});
        case BoardKey::First:
            return MoveCellCursor(board, Cell{0, 0});
        case BoardKey::Last:
            return MoveCellCursor(board, Cell{last, last});
        case BoardKey::Press:
            // A held ship is let go as a release there lets it go; a press
            // first would pick up whatever lies under it as well.
            if (HoldsShip()) {
                OnLButtonUp(kNoButton, CellCentreX(board, at.column), CellCentreY(at.row));
            } else {
                ClickCell(board, at);
            }
            return;
        case BoardKey::Turn:
            OnRButtonDown(HoldsShip() ? kLeftDown | kRightDown : kRightDown,
                          CellCentreX(board, at.column), CellCentreY(at.row));
            return;
        case BoardKey::PutBack:
            if (HoldsShip()) {
                ReturnHeldShips();
            }
            return;
    }
}

int CGameDlg::ShipAt(Board board, Cell cell) const {
    if (board == Board::Own) {
        for (int i = 0; i < kShipCount; ++i) {
            if ((m_match.State().m_nPlacedMask & kShipTable[static_cast<size_t>(i)].placedBit) ==
                0) {
                continue;
            }
            const ShipSlot& ship = m_match.State().m_ships[static_cast<size_t>(i)];
            for (int j = 0; j < ShipLength(i); ++j) {
                if (ship.cells[static_cast<size_t>(j)] == cell) {
                    return i;
                }
            }
        }
        return -1;
    }
    const RevealedFleet* fleet = RevealedFleetAt(m_match.Players().Selection());
    if (fleet == nullptr) {
        return -1;
    }
    for (int i = 0; i < kShipCount; ++i) {
        const auto cells = FleetShipCells((*fleet)[static_cast<size_t>(i)], i);
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = cells[static_cast<size_t>(j)];
            if (row == cell.row && column == cell.column) {
                return i;
            }
        }
    }
    return -1;
}

void CGameDlg::PickUpShipByKey(int ship) {
    // Outside placement a press picks nothing up: the pointer stays.
    if (ship < 0 || ship >= kShipCount || HoldsShip() || m_match.State().m_bBattleOn ||
        !m_match.State().m_bRosterSet || m_match.State().m_bReady) {
        return;
    }
    // The press goes to the first of the ship's cells that no ship before it
    // covers, as the pick-up takes the first ship in order under the pointer.
    const Rect& rc = m_match.State().m_ships[static_cast<size_t>(ship)].rcShip;
    const int32_t cell = m_match.State().m_nCellSize;
    for (int32_t top = rc.top; top < rc.bottom; top += cell) {
        for (int32_t left = rc.left; left < rc.right; left += cell) {
            const int32_t x = left + std::min(cell, rc.right - left) / 2;
            const int32_t y = top + std::min(cell, rc.bottom - top) / 2;
            const auto covers = [x, y](const ShipSlot& other) {
                return other.rcShip.Contains(x, y);
            };
            if (std::any_of(m_match.State().m_ships.begin(), m_match.State().m_ships.begin() + ship,
                            covers)) {
                continue;
            }
            OnMouseMove(kNoButton, x, y);
            OnLButtonDown(kLeftDown, x, y);
            if (m_match.State().m_ships[static_cast<size_t>(ship)].bDragging) {
                MoveCellCursor(Board::Own, CellCursor(Board::Own));
            }
            return;
        }
    }
}

}  // namespace ironwake
