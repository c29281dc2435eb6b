// The window's side of the room, which the match keeps: after a departure
// the target and the turn's hint follow.
#include "engine/game_dlg.h"

namespace ironwake {

void CGameDlg::OnHostRoomEnter(const std::string& /*sender*/, const std::string& payload) {
    m_match.OnHostRoomEnter(payload);
}

void CGameDlg::OnHostRoomExit(const std::string& /*sender*/, const std::string& payload) {
    m_match.OnHostRoomExit(payload);
}

void CGameDlg::BattleClosedUp() {
    TargetWhatIsShown();
    HintTurn();
}

}  // namespace ironwake
