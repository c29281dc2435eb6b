#include <algorithm>
#include <optional>

#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

// Whether the own-board cell belongs to an own ship that has sunk.
bool OnSunkOwnShip(const GameState& state, int32_t row, int32_t column) {
    for (int i = 0; i < kShipCount; ++i) {
        const ShipSlot& ship = state.m_ships[static_cast<size_t>(i)];
        if (ship.nHits != ShipLength(i)) {
            continue;
        }
        for (int j = 0; j < ShipLength(i); ++j) {
            if (ship.cells[static_cast<size_t>(j)] == Cell{row, column}) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void CGameDlg::OnHostStatus(const std::string& sender, const StatusCommand& status) {
    int32_t position = status.position;
    const auto row = static_cast<uint8_t>(status.row);
    const auto column = static_cast<uint8_t>(status.column);
    const auto result = static_cast<uint8_t>(status.result);

    // The answer belongs to the player shot at, wherever a departure since
    // moved it; its own number may be older than that move.
    bool turnMoves = true;
    // Another defender's answers are over once this one answers; one that
    // owed its "out" is put out, which may end the match.
    if (m_roomShot && m_answering && !EqualsNoCase(m_answering->defender, m_roomShot->target)) {
        CloseAnswers();
        if (m_bGameOver || !m_roomShot) {
            Repaint();
            return;
        }
    }
    if (m_roomShot && m_bShotLog && (result == CELL_MISS || result == CELL_HIT)) {
        // "hal fired at root: C7, hit.": every shot in the history, the
        // cell as the room saw it fired.
        const std::string cell = std::string(1, static_cast<char>('A' + m_roomShot->column)) +
                                 std::to_string(m_roomShot->row + 1);
        AppendLog(LOG_EVENT, m_roomShot->shooter + " fired at " + m_roomShot->target + ": " + cell +
                                 (result == CELL_HIT ? ", hit.\r\n" : ", miss.\r\n"));
    }
    if (m_roomShot) {
        position = RosterPosition(m_roomShot->target);
        // A shooter put out in the meantime has passed the turn on already;
        // one who left did not: the player who moved into its place holds it
        // and the answer passes it on, as at every peer.
        turnMoves = RosterPosition(m_roomShot->shooter) < 0 ||
                    (m_nTurn < m_nPlayers &&
                     EqualsNoCase(m_listPlayers.Text(m_nTurn), m_roomShot->shooter));
        m_answering = Answering{m_roomShot->target, row, column, result == CELL_HIT, false};
        m_clock.Arrived(m_platform.MonotonicMs());
        m_roomShot.reset();
        SetAnswerWake(0, nullptr);
    }
    if (m_bBattleOn && position == m_nOwnIndex && EqualsNoCase(sender, m_strPlayerName)) {
        AdoptOwnAnswer(row, column);
    }
    if (result == CELL_HIT) {
        PlayGameSound(IDW_HIT);
    } else if (result == CELL_MISS) {
        PlayGameSound(IDW_MISS);
    }
    // Only a miss or a hit is a shot result; any other code would plant a
    // ship or erase one on a board. The own board already holds what the own
    // judgement wrote: a result naming the own position can only repeat it,
    // or, from a peer whose roster differs, put a miss on an unhit ship that
    // then never sinks.
    if (m_bBattleOn && (result == CELL_MISS || result == CELL_HIT) && position != m_nOwnIndex) {
        m_boards.SetCell(position, row, column, result);
    }
    if (turnMoves) {
        AdvanceTurn();
    }
    m_bTurnHinted = false;
    if (m_bBattleOn) {
        ShowTurnLine();
    }
    m_bShotPending = false;
    ClockFollows(true);
    HintTurn();
    Repaint();
}

void CGameDlg::OnHostSunk(const std::string& sender, const SunkCommand& sunk) {
    // A "sunk" speaks of its sender's own fleet.
    const int own = RosterPosition(sender);
    const uint8_t position = own >= 0 ? static_cast<uint8_t>(own) : sunk.position;
    const int32_t length = sunk.length;
    // Admitted, so it names exactly the ship's cells.
    for (const auto& [row, column] : sunk.cells) {
        // On the own board the own judgement knows which ships sank; a "sunk"
        // it did not send would wreck water or an afloat ship, and a later
        // shot there would find it already shot.
        if (position != m_nOwnIndex || OnSunkOwnShip(*this, row, column)) {
            m_boards.SetCell(position, row, column, CELL_WRECK);
        }
    }
    PlayGameSound(IDW_SUNK);
    Repaint();

    // A length without a ship names nothing: no line and no announcement.
    std::optional<std::string> line = ShipDestroyedSentence(m_listPlayers.Text(position), length);
    if (!line) {
        return;
    }
    if (m_bBattleOn) {
        SetLogColor(LOG_EVENT);
        m_platform.LogInsertAtEnd(m_nLogColor, *line);
        m_platform.LogInsertAtEnd(m_nLogColor, "\r\n");
        m_platform.LogScrollToEnd();
    }
    if (OwnsBattle()) {
        SendToHost(BuildAnnouncement(*line));
    }
}

void CGameDlg::OnHostOut(const std::string& sender, const OutCommand& out) {
    // Only for its sender's own position, wherever a departure moved it.
    const int own = RosterPosition(sender);
    const int32_t position = own >= 0 ? own : out.position;
    // A player who is out still judges a shot fired at it before its "out"
    // arrived, and then says "out" again; counting that twice would declare
    // a winner while two players are still in.
    if (m_listPlayers.Mark(position) == 1) {
        return;
    }
    PutOut(position, sender);
}

void CGameDlg::PutOut(int position, const std::string& name) {
    // A shot at a player now out will not be answered: its shooter shoots
    // again.
    if (m_roomShot && EqualsNoCase(m_roomShot->target, m_listPlayers.Text(position))) {
        if (EqualsNoCase(m_roomShot->shooter, m_strPlayerName)) {
            m_bShotPending = false;
        }
        ForgetShots();
    }
    const bool turnMoves = m_nTurn == position;
    if (turnMoves) {
        AdvanceTurn();  // before the mark, so the search may still come back to it
    }
    ++m_nOutCount;
    m_listPlayers.SetMark(position, 1);
    m_platform.PlayerListChanged();
    if (m_listPlayers.Selection() == position) {
        m_bTargetBlocked = true;
    }
    TargetWhatIsShown();
    AppendLog(LOG_OUT, "*** " + name + " is out of the game. ***\r\n");

    // The line of the last "status" names the player who has just gone out.
    if (!DeclareWinnerIfLast() && turnMoves && m_bBattleOn) {
        ShowTurnLine();
        HintTurn();
        Repaint();
    }
    ClockFollows(false);
}

void CGameDlg::ShowTurnLine() {
    m_strStatus = m_listPlayers.Text(m_nTurn) + "'s Turn.";
}

void CGameDlg::AdvanceTurn() {
    // With every position marked there is nobody to pass to: the turn stays.
    const int ring = std::max(m_nPlayers, 1);
    int turn = m_nTurn;
    bool found = false;
    for (int step = 0; step < ring && !found; ++step) {
        ++turn;
        if (turn > m_nPlayers - 1) {
            turn = 0;
        }
        found = m_listPlayers.Mark(turn) != 1;
    }
    if (found) {
        m_nTurn = static_cast<uint8_t>(turn);
        if (m_nTurn == m_nOwnIndex) {
            m_platform.FlashWindow();
        }
    }
    Repaint();
}

}  // namespace ironwake
