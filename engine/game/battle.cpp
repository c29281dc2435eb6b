// The own shot as the player aims it: a click or a key names a cell of the
// selected player's board, and the match fires there.
#include "engine/game_dlg.h"

namespace ironwake {
void CGameDlg::FireAt(int32_t x, int32_t y) {
    // The grid's left and top border lines belong to no cell.
    if (x <= m_match.State().m_nCellSize + TARGET_OFFSET_X || y <= m_match.State().m_nCellSize) {
        return;
    }
    FireAtCell(
        Cell{(y - m_match.State().m_nCellSize) / m_match.State().m_nCellSize,
             (x - m_match.State().m_nCellSize - TARGET_OFFSET_X) / m_match.State().m_nCellSize});
}

void CGameDlg::FireAtCell(Cell cell) {
    if (!m_match.State().m_bBattleOn || m_match.State().m_nTurn != m_match.State().m_nOwnIndex ||
        m_match.OwnFleetLost()) {
        return;
    }
    const int column = cell.column;
    const int row = cell.row;
    const bool onGrid = column >= 0 && row >= 0 && column < m_match.State().m_nGridSize &&
                        row < m_match.State().m_nGridSize;
    const int target = m_match.Players().Selection();
    if (onGrid && !m_match.State().m_bShotPending && !m_match.State().m_bGameOver &&
        (target == PlayerList::kNone || m_match.State().m_bTargetBlocked) && !m_targetHinted) {
        // Said once, whether hints are on or not: the click was not lost.
        m_targetHinted = true;
        AppendLog(LOG_HINT,
                  "Pick whom to fire at in the player list first (click a name, or "
                  "Enter on it).\r\n");
    }
    if (target == PlayerList::kNone || m_match.State().m_bTargetBlocked) {
        return;
    }
    m_match.Fire(target, cell);
}

void CGameDlg::OnHostFire(const std::string& sender, const FireCommand& fire) {
    m_match.OnHostFire(sender, fire);
}

void CGameDlg::ResolveIncomingShot(uint8_t row, uint8_t column) {
    m_match.ResolveIncomingShot(row, column);
}

}  // namespace ironwake
