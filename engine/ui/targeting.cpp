#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::OnSelchangePlayers() {
    int selected = m_match.m_listPlayers.Selection();
    // Beyond the roster (s >= m_match.m_nPlayers is s > m_match.m_nPlayers - 1 without its
    // overflow), the own entry, or a player who is out or not on the roster.
    m_match.m_bTargetBlocked = selected >= m_match.m_nPlayers || selected == m_match.m_nOwnIndex ||
                               m_match.m_listPlayers.Mark(selected) == 1;
    m_bTargetHinted = false;
    m_platform.FocusControl(IDC_CHAT_INPUT);
    Repaint();
}

void CGameDlg::TargetWhatIsShown() {
    if (!m_match.m_bBattleOn || m_match.m_bGameOver || m_match.m_nOwnIndex >= m_match.m_nPlayers) {
        return;
    }
    int only = PlayerList::kNone;
    int opponents = 0;
    for (int position = 0; position < m_match.m_nPlayers; ++position) {
        if (position != m_match.m_nOwnIndex && m_match.m_listPlayers.Mark(position) != 1) {
            only = position;
            ++opponents;
        }
    }
    const int selected = m_match.m_listPlayers.Selection();
    if (opponents == 1 && selected != only) {
        m_match.m_listPlayers.Select(only);
        m_platform.PlayerListChanged();
    }
    const int target = m_match.m_listPlayers.Selection();
    if (target >= 0 && target < m_match.m_nPlayers && target != m_match.m_nOwnIndex &&
        m_match.m_listPlayers.Mark(target) != 1) {
        m_match.m_bTargetBlocked = false;
    }
}

void CGameDlg::SelectPlayer(int position) {
    m_match.m_listPlayers.Select(position);
    m_platform.PlayerListChanged();
    OnSelchangePlayers();
}

// The same tests as a shot's, in the same order, so the aiming cursor shows
// exactly where a press can fire.
void CGameDlg::UpdateHover(int32_t x, int32_t y) {
    const int64_t c = m_match.m_nCellSize;
    const int64_t far = c * (static_cast<int64_t>(m_match.m_nGridSize) + 1);
    m_match.m_bHoverTarget = m_match.m_bBattleOn && m_match.m_nTurn == m_match.m_nOwnIndex &&
                             m_match.m_listPlayers.Selection() >= 0 && !m_match.m_bShotPending &&
                             !m_match.m_bTargetBlocked && !m_match.m_bGameOver &&
                             x > c + TARGET_OFFSET_X && y > c && x < far + TARGET_OFFSET_X &&
                             y < far;
    m_platform.SetAimingCursor(m_match.m_bHoverTarget);
}

bool CGameDlg::OnSetCursor() const {
    return m_match.m_bHoverTarget;
}

}  // namespace ironwake
