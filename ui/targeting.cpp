/*
 * The cursor answer is m_bHoverTarget, which UpdateHover leaves unchanged.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::OnSelchangePlayers() {}
void CGameDlg::UpdateHover(int32_t, int32_t) {}
bool CGameDlg::OnSetCursor() const {
    return m_bHoverTarget;
}

}  // namespace ironwake
