#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::OnSelchangePlayers() {
    int selected = m_match.Players().Selection();
    // Beyond the roster (s >= m_match.State().m_nPlayers is s > m_match.State().m_nPlayers - 1
    // without its overflow), the own entry, or a player who is out or not on the roster.
    m_match.SetTargetBlocked(selected >= m_match.State().m_nPlayers ||
                             selected == m_match.State().m_nOwnIndex ||
                             m_match.Players().Mark(selected) == 1);
    m_bTargetHinted = false;
    m_platform.FocusControl(IDC_CHAT_INPUT);
    Repaint();
}

void CGameDlg::TargetWhatIsShown() {
    if (!m_match.State().m_bBattleOn || m_match.State().m_bGameOver ||
        m_match.State().m_nOwnIndex >= m_match.State().m_nPlayers) {
        return;
    }
    int only = PlayerList::kNone;
    int opponents = 0;
    for (int position = 0; position < m_match.State().m_nPlayers; ++position) {
        if (position != m_match.State().m_nOwnIndex && m_match.Players().Mark(position) != 1) {
            only = position;
            ++opponents;
        }
    }
    const int selected = m_match.Players().Selection();
    if (opponents == 1 && selected != only) {
        m_match.SelectPlayer(only);
        m_platform.PlayerListChanged();
    }
    const int target = m_match.Players().Selection();
    if (target >= 0 && target < m_match.State().m_nPlayers &&
        target != m_match.State().m_nOwnIndex && m_match.Players().Mark(target) != 1) {
        m_match.SetTargetBlocked(false);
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
