// The window's side of the answers, which the match applies.
#include "engine/game_dlg.h"

namespace ironwake {

void CGameDlg::AdvanceTurn() {
    m_match.AdvanceTurn();
}

void CGameDlg::OnHostStatus(const std::string& sender, const StatusCommand& status) {
    m_match.OnHostStatus(sender, status);
}

void CGameDlg::OnHostSunk(const std::string& sender, const SunkCommand& sunk) {
    m_match.OnHostSunk(sender, sunk);
}

void CGameDlg::OnHostOut(const std::string& sender, const OutCommand& out) {
    m_match.OnHostOut(sender, out);
}

void CGameDlg::ShotAnswered() {
    // A new turn: its hint may come again.
    m_turnHinted = false;
    HintTurn();
}

}  // namespace ironwake
