#include <vector>

#include "engine/game_dlg.h"
#include "protocol/cp1252.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::StartBattle() {
    switch (m_match.Start()) {
        case Match::Started::Sent:
            m_platform.EnableMenuItem(ID_GAME_START, false);
            break;
        case Match::Started::NotSent:
            // The owner stays in the lobby and may try again.
            m_platform.EnableMenuItem(ID_GAME_START, true);
            break;
        case Match::Started::Refused:
            break;
    }
}

void CGameDlg::DeclareReady() {
    if (!m_match.MayDeclareReady()) {
        return;
    }
    // A ship still held would otherwise land wherever the button comes up,
    // after the fleet was declared, or over the hits it takes in the battle.
    ReturnHeldShips();
    m_match.DeclareReady();
    m_platform.EnableControl(IDC_READY, false);
    m_platform.EnableControl(IDC_RANDOM, false);
}

void CGameDlg::OnHostReady(const std::string& sender, const std::string& /*payload*/) {
    m_match.OnHostReady(sender);
}

void CGameDlg::BattleBegins() {
    ReturnHeldShips();
    TargetWhatIsShown();
}

void CGameDlg::OnHostReset(const std::string& /*sender*/, const std::string& /*payload*/) {
    m_match.OnHostReset();
}

void CGameDlg::ResetByOwner(bool afterWin) {
    ResetView();
    // After a win the outcome line already said who starts the next one.
    if (!afterWin) {
        HintLobby();
    }
}

void CGameDlg::OnHostStart(const std::string& /*sender*/, const StartCommand& start) {
    m_match.OnHostStart(start);
}

void CGameDlg::RosterAdopted() {
    m_platform.PlayerListChanged();
    // A "start" after the own "ready" or in the battle reopens nothing: the
    // button would be there to press and do nothing.
    m_platform.EnableControl(IDC_RANDOM, FleetCanMove());
    m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, false);
    HintPlacement();
}

}  // namespace ironwake
