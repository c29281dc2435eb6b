#include "match/targeting.h"
#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::OnSelchangePlayers() {
    m_match.SetTargetBlocked(::ironwake::TargetBlocked(m_match, m_match.Players().Selection()));
    m_targetHinted = false;
    m_platform.FocusControl(IDC_CHAT_INPUT);
    Repaint();
}

void CGameDlg::TargetWhatIsShown() {
    if (::ironwake::TargetWhatIsShown(m_match)) {
        m_platform.PlayerListChanged();
    }
}

void CGameDlg::SelectPlayer(int position) {
    m_match.SelectPlayer(position);
    m_platform.PlayerListChanged();
    OnSelchangePlayers();
}

// The same tests as a shot's, in the same order, so the aiming cursor shows
// exactly where a press can fire.
void CGameDlg::UpdateHover(int32_t x, int32_t y) {
    const int64_t c = m_match.State().m_nCellSize;
    const int64_t far = c * (static_cast<int64_t>(m_match.State().m_nGridSize) + 1);
    const bool hover = m_match.State().m_bBattleOn &&
                       m_match.State().m_nTurn == m_match.State().m_nOwnIndex &&
                       m_match.Players().Selection() >= 0 && !m_match.State().m_bShotPending &&
                       !m_match.State().m_bTargetBlocked && !m_match.State().m_bGameOver &&
                       x > c + TARGET_OFFSET_X && y > c && x < far + TARGET_OFFSET_X && y < far;
    m_match.SetHoverTarget(hover);
    m_platform.SetAimingCursor(hover);
}

bool CGameDlg::OnSetCursor() const {
    return m_match.State().m_bHoverTarget;
}

}  // namespace ironwake
