/*
 * Takes the window, and with ResetGame() the match as well, back to before a battle. ResetView()
 * runs while the match is still as the battle left it, so OwnsBattle() is asked before Reset().
 * ResetByOwner() uses the view half alone.
 */
#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::ResetGame() {
    ResetView();
    m_match.Reset();
}

void CGameDlg::ResetView() {
    m_platform.EnableControl(IDC_READY, false);
    m_platform.EnableControl(IDC_RANDOM, false);
    m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, false);
    m_turnHinted = false;
    if (OwnsBattle()) {
        m_platform.EnableMenuItem(ID_GAME_START, true);
    }
    m_match.SetHoverTarget(false);
    // The fleet goes back to the dock, each ship lying along its row.
    for (int i = 0; i < kShipCount; ++i) {
        m_match.SetShipDragging(i, false);
        m_match.TurnShip(i, true);
        m_match.SetShipRect(i, kShipTable[static_cast<size_t>(i)].dock);
    }
    // LoadShipPicture() chooses by the ship's orientation, so it has to follow the TurnShip()
    // calls above.
    for (int i = 0; i < kShipCount; ++i) {
        LoadShipPicture(i);
    }
}

void CGameDlg::OnResetGame() {
    ResetGame();
    HintLobby();
}

void CGameDlg::PlayAgain() {
    if (!OwnsBattle() || !m_match.State().m_bGameOver) {
        return;
    }
    ResetGame();
    StartBattle();
}

}  // namespace ironwake
