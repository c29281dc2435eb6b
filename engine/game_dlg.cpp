/*
 * Ties the game window to its platform and chooses the ship pictures, sounds and random source it
 * uses.
 */
#include "engine/game_dlg.h"

#include "res/resource_ids.h"

namespace ironwake {

CGameDlg::CGameDlg(IGamePlatform& platform) : m_platform(platform) {}

// The board store goes with the window object.
CGameDlg::~CGameDlg() {
    m_boards.Release();
}

void CGameDlg::LoadShipPicture(int ship) {
    ShipSlot& slot = m_ships[static_cast<size_t>(ship)];
    // Each orientation's picture ids must run consecutively in ship order: ship 2 takes its base
    // plus 2.
    slot.bmp = (slot.bHorizontal ? IDB_SHIP_HORIZONTAL : IDB_SHIP_VERTICAL) + ship;
}

void CGameDlg::PlayGameSound(int resourceId) {
    if (m_bSoundOn) {
        m_platform.PlayWaveSound(resourceId);
    }
}

void CGameDlg::SetRandomSource(IRandomSource* source) {
    // Null restores the built-in generator; another source is only pointed to, so it must outlive
    // its use.
    m_pRandom = source != nullptr ? source : &m_stdRandom;
}

}  // namespace ironwake
