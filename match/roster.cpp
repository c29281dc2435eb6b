// The roster: a "start" adopted, and the own board that goes with the own
// position.
#include "match/match.h"
#include "protocol/cp1252.h"

namespace ironwake {

void Match::OnHostStart(const StartCommand& start) {
    const int32_t size = start.size;
    // A roster without a board for every position cannot be played; all
    // instances ignore it alike.
    if (size < 0 || size > BoardStore::kBoards) {
        return;
    }
    m_nPlayers = size;
    m_listPlayers.Clear();
    ++m_matchSerial;
    ForgetShots();
    m_clock.Stop();
    // Until the owner's "clock" that follows, or from an owner that sends none.
    m_roomTurnSeconds = kDefaultTurnSeconds;
    m_roster.clear();
    m_judgedOnRecord.clear();
    m_wonAtMs = -1;
    const int ownBefore = m_nOwnIndex;
    bool named = false;
    for (int p = 0; p < size; ++p) {
        std::string name = start.names[static_cast<size_t>(p)];
        if (Record(name) == nullptr) {
            m_roster.push_back({name});
        }
        if (EqualsNoCase(name, m_strPlayerName)) {
            m_nOwnIndex = static_cast<uint8_t>(p);
            named = true;
        }
        m_listPlayers.Append(std::move(name), 0);
    }
    // A member the roster leaves out (one who entered as the owner started)
    // watches from the first position past it. Keeping its old position, or
    // any position on the roster, would make it the player listed there: on
    // that player's turn it could shoot, its shot would pass the turn on, and
    // it would take that player's results for its own. Past a roster of 50
    // the store has no board, and the watcher has none.
    if (!named) {
        m_nOwnIndex = static_cast<uint8_t>(size);
    }
    // A "start" is adopted in any phase, also over ships already placed; the
    // own board goes with the own position, or the fleet would be left on a
    // board that now belongs to someone else.
    const int ownAfter = m_nOwnIndex;
    m_nOwnIndex = static_cast<uint8_t>(ownBefore);
    MoveOwnBoard(ownAfter);
    m_listPlayers.Select(0);

    // Results, readies and outs of an earlier match can reach the owner after
    // its own reset but the others before theirs; a new roster starts them
    // all from the same count.
    m_nTurn = 0;
    m_nReadyCount = 0;
    m_nOutCount = 0;

    // A roster adopted in the battle or after it leaves that phase as it is.
    if (m_phase == Phase::Lobby) {
        EnterPhase(Phase::Placement);
    }
    m_strStatus = "Waiting for all players ready.";
    m_listener.Reached(MatchListener::Moment::RosterAdopted, -1);
    m_listener.Repaint();
}

void Match::MoveOwnBoard(int to) {
    const int from = m_nOwnIndex;
    m_nOwnIndex = static_cast<uint8_t>(to);
    if (to == from) {
        return;
    }
    const bool fromBoard = BoardStore::Contains(from, 0, 0);
    const bool toBoard = BoardStore::Contains(to, 0, 0);
    for (int row = 0; row < BoardStore::kSide; ++row) {
        for (int column = 0; column < BoardStore::kSide; ++column) {
            // Coming from no board, the fleet lies in the dock: whatever the
            // new board held was someone else's.
            const uint8_t code = fromBoard ? m_boards.Cell(from, row, column) : CELL_WATER;
            if (toBoard) {
                m_boards.SetCell(to, row, column, code);
            }
            if (fromBoard) {
                m_boards.SetCell(from, row, column, CELL_WATER);
            }
        }
    }
    // A position without a board holds no fleet.
    if (!toBoard) {
        m_listener.Reached(MatchListener::Moment::OwnBoardLost, -1);
    }
}

}  // namespace ironwake
