#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::OnMouseMove(uint32_t /*flags*/, int32_t x, int32_t y) {
    UpdateHover(x, y);
    DragShips(x, y);
    Repaint();
}

void CGameDlg::OnLButtonDown(uint32_t /*flags*/, int32_t x, int32_t y) {
    if (m_match.State().m_bBattleOn) {
        FireAt(x, y);
    } else {
        PickUpShip(x, y);
    }
    Repaint();
}

void CGameDlg::OnLButtonUp(uint32_t flags, int32_t x, int32_t y) {
    DropShip(flags, x, y);
}

void CGameDlg::OnRButtonDown(uint32_t flags, int32_t x, int32_t y) {
    RotateShip(flags, x, y);
}

// Nothing is sent and nothing is saved on the way out.
void CGameDlg::OnExit() {
    OnClose();
}

void CGameDlg::OnClose() {
    m_platform.EndDialog(0);
}

void CGameDlg::OnSoundOn() {
    m_match.SetSoundOn(!m_match.State().m_bSoundOn);
    m_platform.CheckMenuItem(ID_OPTIONS_SOUND, m_match.State().m_bSoundOn);
}

}  // namespace ironwake
