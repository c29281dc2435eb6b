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
    if (!m_match.State().m_bBattleOn && m_match.State().m_bRosterSet && !m_match.State().m_bReady) {
        for (int i = 0; i < kShipCount; ++i) {
            const Rect rc = m_match.State().m_ships[static_cast<size_t>(i)].rcShip;
            if (rc.Contains(x, y)) {
                m_match.SetShipDragging(i, true);
                m_match.SetGrabEdges({x - rc.left, y - rc.top, rc.right - x, rc.bottom - y});
                break;
            }
        }
    }
    Repaint();
}

void CGameDlg::DragShips(int32_t x, int32_t y) {
    for (int i = 0; i < kShipCount; ++i) {
        if (m_match.State().m_ships[static_cast<size_t>(i)].bDragging) {
            m_match.SetShipRect(i, {EdgeFrom(x, -int64_t{m_match.State().m_grabLeft}),
                                    EdgeFrom(y, -int64_t{m_match.State().m_grabTop}),
                                    EdgeFrom(x, m_match.State().m_grabRight),
                                    EdgeFrom(y, m_match.State().m_grabBottom)});
        }
    }
    Repaint();
}

void CGameDlg::RotateShip(uint32_t flags, int32_t x, int32_t y) {
    const int32_t low = m_match.State().m_nCellSize;
    const int32_t high = m_match.State().m_nCellSize * (m_match.State().m_nGridSize + 1);
    const bool overOwnGrid = low < x && x < high && low < y && y < high;
    if (overOwnGrid && !m_match.State().m_bBattleOn && !m_match.State().m_bReady) {
        // Every ship is tested, each against where an earlier drop of this
        // press may already have moved it.
        for (int i = 0; i < kShipCount; ++i) {
            const ShipSlot& ship = m_match.State().m_ships[static_cast<size_t>(i)];
            if (ship.rcShip.Contains(x, y)) {
                m_match.TurnShip(i, !ship.bHorizontal);
                LoadShipPicture(i);
                m_match.SetShipDragging(i, true);
                DropShip(flags, x, y);
            }
        }
    }
    Repaint();
}

}  // namespace ironwake
