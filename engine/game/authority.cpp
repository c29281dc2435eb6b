// The window's side of who owns the battle: the owner's commands offered,
// passed on when the owner leaves; the match admits every command.
#include "engine/game_dlg.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::OnHostOwner(const std::string& /*sender*/, const std::string& payload) {
    m_match.OnHostOwner(payload);
    OwnerNamed();
}

void CGameDlg::OwnerNamed() {
    OfferOwnerCommands();
    HintLobby();
}

void CGameDlg::OfferOwnerCommands() {
    if (!OwnsBattle()) {
        return;
    }
    m_platform.EnableMenuItem(ID_GAME_RESET, true);
    if (!m_match.State().m_bRosterSet) {
        m_platform.EnableMenuItem(ID_GAME_START, true);
    }
    if (m_match.State().m_bGameOver) {
        m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, true);
    }
}

void CGameDlg::OnHostCheckStatusError(const std::string& sender, const std::string& /*payload*/) {
    m_match.OnHostCheckStatusError(sender);
}

void CGameDlg::PlayerOut(int position) {
    m_platform.PlayerListChanged();
    if (m_match.Players().Selection() == position) {
        m_match.SetTargetBlocked(true);
    }
    TargetWhatIsShown();
}

void CGameDlg::Won(int winner) {
    if (OwnsBattle()) {
        m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, true);
    }
    HintOutcome(winner);
}

}  // namespace ironwake
