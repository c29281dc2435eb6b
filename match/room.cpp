// The room: members entering and leaving, the roster closing up behind a
// leaver, and who owns the battle.
#include <algorithm>
#include <array>

#include "match/match.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {

void Match::OnHostRoomEnter(const std::string& name) {
    // A game restarted mid-match hears of itself last, already on the roster
    // of the match so far: it is that player, not one more.
    if (const int listed = m_listPlayers.Find(name);
        EqualsNoCase(name, m_strPlayerName) && listed != PlayerList::kNone && listed < m_nPlayers) {
        return;
    }
    // Not on the roster until the next "start": mark 1, so nobody shoots at it.
    m_listPlayers.Append(name, 1);
    m_listener.Reached(MatchListener::Moment::RoomChanged, -1);
    m_listener.LogLine(MatchListener::Line::Room, name + " entered the room.\r\n");
}

void Match::OnHostRoomExit(const std::string& name) {
    const int x = m_listPlayers.Find(name);
    if (x == PlayerList::kNone) {
        m_listener.LogLine(MatchListener::Line::Room, name + " left the room.\r\n");
        return;
    }
    const bool wasOut = m_listPlayers.Mark(x) == 1;
    const bool ownerLeft = m_reportedOwner && EqualsNoCase(name, *m_reportedOwner);
    m_listPlayers.RemoveAt(x);
    m_listener.Reached(MatchListener::Moment::RoomChanged, -1);
    m_listener.LogLine(MatchListener::Line::Room, name + " left the room.\r\n");
    if (ownerLeft) {
        PassOwnership(x);
    }
    // The player shot at is gone and will never answer; the turn has not
    // moved anywhere, so the shooter simply shoots again.
    if (m_roomShot && EqualsNoCase(name, m_roomShot->target)) {
        if (EqualsNoCase(m_roomShot->shooter, m_strPlayerName)) {
            m_bShotPending = false;
        }
        ForgetShots();
    }
    if (m_answering && EqualsNoCase(name, m_answering->defender)) {
        m_answering.reset();
    }

    if (!m_bBattleOn || x >= m_nPlayers) {
        return;
    }
    // The move below overwrites the own board when the leaver is the own
    // entry; the fleet keeps it, past the roster.
    const int own = m_nOwnIndex;
    const int rosterBefore = m_nPlayers;
    std::array<uint8_t, BoardStore::kSide * BoardStore::kSide> ownCells{};
    for (size_t cell = 0; cell < ownCells.size() && own == x; ++cell) {
        ownCells[cell] = m_boards.Cell(own, static_cast<int>(cell) / BoardStore::kSide,
                                       static_cast<int>(cell) % BoardStore::kSide);
    }

    // Board k belongs to the player listed at k: close the gap the leaver left.
    for (int k = x + 1; k < m_nPlayers; ++k) {
        m_boards.CopyBoard(k, k - 1);
    }
    --m_nPlayers;
    // The winner test counts "out" receipts against the roster size; a leaver
    // already out must leave both.
    if (wasOut && m_nOutCount > 0) {
        --m_nOutCount;
    }

    // The own position follows the own board as it moved. Looking the own
    // name up would agree while the list matches the boards, but a list that
    // closed up before the battle, or two entries of one name, would point it
    // at another player's board. An instance whose own entry is gone watches
    // from the first position past the roster, with its own board: never on
    // turn, and inside the store, as the roster has just lost a member.
    const int watcher = std::max(m_nPlayers, 0);
    if (own == x) {
        m_nOwnIndex = static_cast<uint8_t>(watcher);
        for (size_t cell = 0; cell < ownCells.size(); ++cell) {
            m_boards.SetCell(watcher, static_cast<int>(cell) / BoardStore::kSide,
                             static_cast<int>(cell) % BoardStore::kSide, ownCells[cell]);
        }
    } else if (own > x && own < rosterBefore) {
        m_nOwnIndex = static_cast<uint8_t>(own - 1);
    } else if (own >= rosterBefore) {
        MoveOwnBoard(watcher);
    }

    // The turn stays with its holder; when the holder left, it passes to the
    // next player still in the game.
    int turn = m_nTurn;
    if (x < turn) {
        --turn;
    }
    if (turn >= m_nPlayers) {
        turn = 0;
    }
    m_nTurn = static_cast<uint8_t>(turn);
    if (m_listPlayers.Mark(m_nTurn) == 1) {
        AdvanceTurn();
    }
    // Nobody is left to shoot at the last player in: without a winner the
    // match could never end. Otherwise the line names whoever holds the turn
    // now, the leaver's name gone with it.
    if (!DeclareWinnerIfLast() && !m_bGameOver && m_nPlayers > 0) {
        ShowTurnLine();
        m_listener.Reached(MatchListener::Moment::BattleClosedUp, -1);
    }
    ClockFollows(false);
    m_listener.Repaint();
}

void Match::PassOwnership(int leftAt) {
    const int count = m_listPlayers.Count();
    if (count == 0) {
        m_reportedOwner.reset();
        return;
    }
    // The list is in the same order at every instance, so all pick the same.
    const std::string next = m_listPlayers.Text(leftAt < count ? leftAt : 0);
    m_reportedOwner = next;
    m_listener.LogLine(MatchListener::Line::Room,
                       WithoutControlBytes(next) + " now owns the battle.\r\n");
    m_listener.Reached(MatchListener::Moment::OwnerChanged, -1);
}

}  // namespace ironwake
