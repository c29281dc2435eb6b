#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::ResetGame() {
    m_match.CloseFairPlayMatch();
    ++m_match.m_nMatch;
    m_match.ForgetShots();
    m_match.StopClock();
    m_match.m_roster.clear();
    m_match.m_judgedOnRecord.clear();
    m_match.m_nWonAtMs = -1;
    m_match.m_nPlacedMask = 0;
    m_platform.EnableControl(IDC_READY, false);
    m_platform.EnableControl(IDC_RANDOM, false);
    m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, false);
    m_bTurnHinted = false;
    if (OwnsBattle()) {
        m_platform.EnableMenuItem(ID_GAME_START, true);
    }

    m_match.m_nTurn = 0;
    m_match.m_bHoverTarget = false;
    m_match.m_bReady = false;
    m_match.m_bGameOver = false;
    m_match.m_nReadyCount = 0;
    m_match.m_nOutCount = 0;
    m_match.m_bBattleOn = false;
    m_match.m_bRosterSet = false;
    m_match.m_bShotPending = false;
    m_match.m_bTargetBlocked = true;

    m_match.m_strStatus = "Welcome to Ironwake for Zorvex Chat.";

    for (int i = 0; i < kShipCount; ++i) {
        ShipSlot& ship = m_match.m_ships[static_cast<size_t>(i)];
        ship.bDragging = false;
        ship.bHorizontal = true;
        ship.rcShip = kShipTable[static_cast<size_t>(i)].dock;
    }
    for (int i = 0; i < kShipCount; ++i) {
        LoadShipPicture(i);
    }
    for (ShipSlot& ship : m_match.m_ships) {
        ship.nHits = 0;
        ship.cells.fill(Cell{});
    }

    m_match.m_boards.Release();
    m_match.m_nPlayers = BoardStore::kBoards;
    m_match.m_boards.Make();

    if (OwnsBattle()) {
        SendToHost(BuildCommand(CommandReset()));
    }
}

void CGameDlg::OnResetGame() {
    ResetGame();
    HintLobby();
}

void CGameDlg::PlayAgain() {
    if (!OwnsBattle() || !m_match.m_bGameOver) {
        return;
    }
    ResetGame();
    StartBattle();
}

}  // namespace ironwake
