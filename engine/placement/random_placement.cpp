#include "engine/game_dlg.h"
#include "match/random_fleet.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// The fleet's draws hold every ship by its second cell; the window keeps
// those edges as a held ship's.
constexpr int32_t kRandomPlacementGrab = 16;

}  // namespace

void CGameDlg::ShowFleetAsLaid() {
    for (int i = 0; i < kShipCount; ++i) {
        const ShipSlot& ship = m_match.State().m_ships[static_cast<size_t>(i)];
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        m_match.SetShipDragging(i, false);
        LoadShipPicture(i);
        if ((m_match.State().m_nPlacedMask & type.placedBit) == 0) {
            m_match.SetShipRect(i, type.dock);
            continue;
        }
        m_match.SetShipRect(i, LaidShipRect(i, ship.cells[0], ship.bHorizontal));
    }
}

void CGameDlg::PlaceRandomly() {
    // The fleet is frozen once the own "ready" went out or the battle began,
    // and a watcher past a full store has no board for it.
    if (!FleetCanMove()) {
        return;
    }
    m_match.SetGrabEdges({kRandomPlacementGrab, kRandomPlacementGrab, m_match.State().m_grabRight,
                          m_match.State().m_grabBottom});
    const ShipsLanded landed = PlaceFleetAtRandom(m_match, *m_random);
    // One drop sound for the whole fleet.
    if (landed[0]) {
        PlayGameSound(IDW_DROP);
    }

    ShowFleetAsLaid();
    if (m_match.State().m_nPlacedMask == kAllShipsPlaced) {
        m_platform.EnableControl(IDC_READY, true);
    }
    Repaint();
}

}  // namespace ironwake
