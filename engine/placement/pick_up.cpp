#include <algorithm>
#include <limits>

#include "engine/game_dlg.h"

namespace ironwake {
namespace {

// A dragged edge: the pointer moved by a grab distance, held inside the
// coordinate range however far off the window the pointer goes.
int32_t EdgeFrom(int32_t pointer, int64_t distance) {
    return static_cast<int32_t>(std::clamp<int64_t>(pointer + distance,
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

}  // namespace

void CGameDlg::PickUpShip(int32_t x, int32_t y) {
    // In the battle the press is a shot, handled by the caller.
    if (!m_match.m_bBattleOn && m_match.m_bRosterSet && !m_match.m_bReady) {
        for (ShipSlot& ship : m_match.m_ships) {
            const Rect& rc = ship.rcShip;
            if (rc.Contains(x, y)) {
                ship.bDragging = true;
                m_match.m_grabLeft = x - rc.left;
                m_match.m_grabTop = y - rc.top;
                m_match.m_grabRight = rc.right - x;
                m_match.m_grabBottom = rc.bottom - y;
                break;
            }
        }
    }
    Repaint();
}

void CGameDlg::DragShips(int32_t x, int32_t y) {
    for (ShipSlot& ship : m_match.m_ships) {
        if (ship.bDragging) {
            ship.rcShip = {EdgeFrom(x, -int64_t{m_match.m_grabLeft}),
                           EdgeFrom(y, -int64_t{m_match.m_grabTop}),
                           EdgeFrom(x, m_match.m_grabRight), EdgeFrom(y, m_match.m_grabBottom)};
        }
    }
    Repaint();
}

void CGameDlg::RotateShip(uint32_t flags, int32_t x, int32_t y) {
    const int32_t low = m_match.m_nCellSize;
    const int32_t high = m_match.m_nCellSize * (m_match.m_nGridSize + 1);
    const bool overOwnGrid = low < x && x < high && low < y && y < high;
    if (overOwnGrid && !m_match.m_bBattleOn && !m_match.m_bReady) {
        // Every ship is tested, each against where an earlier drop of this
        // press may already have moved it.
        for (int i = 0; i < kShipCount; ++i) {
            ShipSlot& ship = m_match.m_ships[static_cast<size_t>(i)];
            if (ship.rcShip.Contains(x, y)) {
                ship.bHorizontal = !ship.bHorizontal;
                LoadShipPicture(i);
                ship.bDragging = true;
                DropShip(flags, x, y);
            }
        }
    }
    Repaint();
}

}  // namespace ironwake
