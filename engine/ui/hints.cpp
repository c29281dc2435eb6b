// What is up to the own player next, one line at each such moment. The lines
// go to the own log alone: nothing here is sent to the room.
#include "engine/game_dlg.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// Shown only to a player who owns the battle; everyone else is told whom they are waiting for.
constexpr const char* kOwnerLobbyHint =
    "When everyone is here, choose Game > Start the Battle (Ctrl+N).";
constexpr const char* kPlacementHint =
    "Place your fleet: drag each ship onto your board (the right button or R turns it), or "
    "press Random Placement; then press Ready!";
constexpr const char* kTurnHint =
    "Your turn: pick an opponent in the player list (click or Enter), then fire at their board.";
// Starts with a space because HintOutcome appends it to a finished sentence.
constexpr const char* kPlayAgainHint =
    " Choose Game > Play Again (F5) to play again with everyone "
    "here.";

}  // namespace

void CGameDlg::SetHintsOn(bool on) {
    m_hints = on;
    m_platform.CheckMenuItem(ID_OPTIONS_HINTS, on);
}

void CGameDlg::OnHintsOn() {
    SetHintsOn(!m_hints);
}

void CGameDlg::WriteHint(const std::string& text) {
    if (m_hints) {
        AppendLog(LOG_HINT, WithoutControlBytes(text) + "\r\n");
    }
}

void CGameDlg::HintLobby() {
    if (m_match.State().m_bRosterSet) {
        return;
    }
    std::string hint;
    if (OwnsBattle()) {
        hint = kOwnerLobbyHint;
    } else if (m_match.ReportedOwner() &&
               !EqualsNoCase(*m_match.ReportedOwner(), m_match.OwnName())) {
        hint = "Waiting for " + *m_match.ReportedOwner() + ", who owns the battle, to start it.";
    }
    if (hint.empty() || hint == m_lobbyHint) {
        return;
    }
    m_lobbyHint = hint;
    WriteHint(hint);
}

void CGameDlg::HintPlacement() {
    m_lobbyHint.clear();
    m_turnHinted = false;
    if (FleetCanMove() && m_match.State().m_nOwnIndex < m_match.State().m_nPlayers) {
        WriteHint(kPlacementHint);
    }
}

void CGameDlg::HintTurn() {
    if (!m_match.State().m_bBattleOn || m_match.State().m_bGameOver ||
        m_match.State().m_nTurn != m_match.State().m_nOwnIndex ||
        m_match.State().m_nOwnIndex >= m_match.State().m_nPlayers ||
        !m_match.State().m_bTargetBlocked || m_turnHinted) {
        return;
    }
    m_turnHinted = true;
    WriteHint(kTurnHint);
}

void CGameDlg::HintOutcome(int winner) {
    const std::string name = m_match.Players().Text(winner);
    std::string hint;
    if (winner == m_match.State().m_nOwnIndex) {
        hint = "You won the battle!";
    } else if (m_match.State().m_nOwnIndex < m_match.State().m_nPlayers) {
        hint = "You are out; " + name + " won the battle.";
    } else {
        hint = name + " won the battle.";
    }
    if (OwnsBattle()) {
        hint += kPlayAgainHint;
    } else if (m_match.ReportedOwner()) {
        hint += " " + *m_match.ReportedOwner() + ", who owns the battle, can start another.";
    }
    WriteHint(hint);
}

}  // namespace ironwake
