#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::ResetGame() {
    CloseFairPlayMatch();
    ++m_nMatch;
    ForgetShots();
    m_clock.Stop();
    m_nClockWakeMs = -1;
    ArmTimer();
    m_roster.clear();
    m_judgedOnRecord.clear();
    m_nWonAtMs = -1;
    m_nPlacedMask = 0;
    m_platform.EnableControl(IDC_READY, false);
    m_platform.EnableControl(IDC_RANDOM, false);
    m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, false);
    m_bTurnHinted = false;
    if (OwnsBattle()) {
        m_platform.EnableMenuItem(ID_GAME_START, true);
    }

    m_nTurn = 0;
    m_bHoverTarget = false;
    m_bReady = false;
    m_bGameOver = false;
    m_nReadyCount = 0;
    m_nOutCount = 0;
    m_bBattleOn = false;
    m_bRosterSet = false;
    m_bShotPending = false;
    m_bTargetBlocked = true;

    m_strStatus = "Welcome to Ironwake for Zorvex Chat.";

    for (int i = 0; i < kShipCount; ++i) {
        ShipSlot& ship = m_ships[static_cast<size_t>(i)];
        ship.bDragging = false;
        ship.bHorizontal = true;
        ship.rcShip = kShipTable[static_cast<size_t>(i)].dock;
    }
    for (int i = 0; i < kShipCount; ++i) {
        LoadShipPicture(i);
    }
    for (ShipSlot& ship : m_ships) {
        ship.nHits = 0;
        ship.cells.fill(Cell{});
    }

    m_boards.Release();
    m_nPlayers = BoardStore::kBoards;
    m_boards.Make();

    if (OwnsBattle()) {
        SendToHost(BuildCommand(CommandReset()));
    }
}

void CGameDlg::OnResetGame() {
    ResetGame();
    HintLobby();
}

void CGameDlg::PlayAgain() {
    if (!OwnsBattle() || !m_bGameOver) {
        return;
    }
    ResetGame();
    StartBattle();
}

}  // namespace ironwake
