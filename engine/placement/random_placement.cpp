#include "engine/game_dlg.h"

namespace ironwake {
namespace {

// Drawn pointer positions cover the own grid and a margin on every side.
constexpr int kDrawSpan = 200;
// Every drop of the command puts the ship's second cell under the point.
constexpr int32_t kRandomGrab = 16;
// A source that keeps repeating a losing draw must not hang the button.
constexpr int kTriesPerShip = 1000;

}  // namespace

void CGameDlg::PlaceRandomly() {
    // The fleet is frozen once the own "ready" went out or the battle began,
    // and a watcher past a full store has no board for it.
    if (!FleetCanMove()) {
        return;
    }
    const bool soundWasOn = m_match.State().m_bSoundOn;
    m_match.SetGrabEdges(
        {kRandomGrab, kRandomGrab, m_match.State().m_grabRight, m_match.State().m_grabBottom});
    m_pRandom->SeedWithTime();

    for (int i = 0; i < kShipCount; ++i) {
        bool landed = false;
        for (int tries = 0; !landed && tries < kTriesPerShip; ++tries) {
            landed = DropShipAtRandom(i);
        }
        // With the other ships' 14 to 18 cells some row or column always has
        // room; dropped at its start, the ship's passes look along all of it.
        for (int32_t line = 0; !landed && line < 2 * m_match.State().m_nGridSize; ++line) {
            const bool horizontal = line % 2 == 0;
            const int32_t across = m_match.State().m_nCellSize * (line / 2 + 1);
            m_match.SetShipDragging(i, true);
            m_match.TurnShip(i, horizontal);
            LoadShipPicture(i);
            landed = horizontal ? DropFlaggedShips(0, across) : DropFlaggedShips(across, 0);
        }
        if (i == 0) {
            // One drop sound for the whole fleet.
            m_match.SetSoundOn(false);
        }
    }

    if (soundWasOn) {
        m_match.SetSoundOn(true);
    }
}

bool CGameDlg::DropShipAtRandom(int ship) {
    const int32_t x = m_pRandom->Next() % kDrawSpan;
    const int32_t y = m_pRandom->Next() % kDrawSpan;
    m_match.SetShipDragging(ship, true);
    m_match.TurnShip(ship, m_pRandom->Next() % 2 == 0);
    LoadShipPicture(ship);
    return DropFlaggedShips(x, y);
}

}  // namespace ironwake
