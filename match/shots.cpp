// Shots and their answers: a shot fired in the room, the own board's pause
// and judgement of a shot at it, and the answers everyone applies.
#include <optional>
#include <utility>
#include <vector>

#include "match/match.h"
#include "model/shot_judgement.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

namespace ironwake {
namespace {

constexpr int kShotPauseMs = 2000;

bool FleetIsGone(const GameState& state) {
    for (int i = 0; i < kShipCount; ++i) {
        if (!IsSunk(i, state.m_ships[static_cast<size_t>(i)].nHits)) {
            return false;
        }
    }
    return true;
}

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

bool Match::Fire(int target, Cell cell) {
    if (!m_bBattleOn || m_nTurn != m_nOwnIndex || m_bShotPending || m_bGameOver || m_ownFleetLost) {
        return false;
    }
    const int row = cell.row;
    const int column = cell.column;
    if (column < 0 || row < 0 || column >= m_nGridSize || row >= m_nGridSize ||
        !m_listPlayers.Has(target) || HoldsShotResult(m_boards.Cell(target, row, column))) {
        return false;
    }
    m_bShotPending = true;
    m_listener.PlaySound(IDW_SHOT);
    m_port.PostCommand(BuildCommand(CommandFire(m_listPlayers.Text(target), row, column)));
    return true;
}

void Match::OnHostFire(const std::string& sender, const FireCommand& fire) {
    m_strStatus = sender + " fires at " + fire.target;
    m_listener.Repaint();
    if (EqualsNoCase(fire.target, m_strPlayerName)) {
        // Admitted, so on the board.
        ResolveIncomingShot(static_cast<uint8_t>(fire.row), static_cast<uint8_t>(fire.column));
    }
}

void Match::ResolveIncomingShot(uint8_t row, uint8_t column) {
    m_listener.PlaySound(IDW_INCOMING);
    // A shot that comes while another's pause runs waits for it to end: one
    // pause at a time, however many shots a room sends.
    if (m_pausedShot) {
        m_queuedShot = QueuedShot{row, column, m_matchSerial};
        return;
    }
    PauseBeforeJudging(QueuedShot{row, column, m_matchSerial});
}

void Match::PauseBeforeJudging(QueuedShot shot) {
    m_pausedShot = shot;
    m_port.StartPauseTimer(kShotPauseMs, [this] { OnPauseEnd(); });
}

void Match::OnPauseEnd() {
    if (!m_pausedShot) {
        return;
    }
    const QueuedShot shot = *m_pausedShot;
    // Host texts were handled during the pause, a reset or a departure
    // included, so the own position, board and fleet are read only now. A
    // reset or a new roster ended the match this shot belonged to: judging
    // it would mark the fresh board and move everyone's turn.
    if (shot.match == m_matchSerial && m_bBattleOn) {
        JudgeIncomingShot(shot.row, shot.column);
    }
    m_pausedShot.reset();
    if (std::optional<QueuedShot> next = std::exchange(m_queuedShot, std::nullopt)) {
        PauseBeforeJudging(*next);
    }
}

void Match::JudgeIncomingShot(uint8_t row, uint8_t column) {
    // Any answer for a fleet this game no longer knows would be a lie.
    if (m_ownFleetLost) {
        return;
    }
    const int own = m_nOwnIndex;
    // A cell outside the board reads as water: the shot counts as a miss and
    // the match goes on.
    const ShotJudgement judged = JudgeShot(m_boards.Cell(own, row, column));
    if (judged.result == CELL_MISS) {
        m_boards.SetCell(own, row, column, CELL_MISS);
        m_port.PostCommand(BuildCommand(CommandStatus(own, row, column, CELL_MISS) +
                                        OwnOpening(row, column, false)));
    } else if (judged.result == CELL_HIT) {
        const int i = judged.ship;
        ShipSlot& ship = m_ships[static_cast<size_t>(i)];
        m_boards.SetCell(own, row, column, CELL_HIT);
        ++ship.nHits;
        const bool sinks = IsSunk(i, ship.nHits);
        m_port.PostCommand(BuildCommand(CommandStatus(own, row, column, CELL_HIT) +
                                        OwnOpening(row, column, sinks)));
        if (sinks) {
            std::vector<Cell> cells;
            for (int j = 0; j < ShipLength(i); ++j) {
                const Cell& cell = ship.cells[static_cast<size_t>(j)];
                cells.push_back(Cell{cell.row, cell.column});
            }
            m_port.PostCommand(BuildCommand(CommandSunk(own, cells)));
        }
    } else {
        m_port.PostCommand(BuildCommand(CommandErrorInCheckStatus()));
    }

    if (FleetIsGone(*this)) {
        m_port.PostCommand(BuildCommand(CommandOut(own)));
    }
}

void Match::OnHostStatus(const std::string& sender, const StatusCommand& status) {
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
            m_listener.Repaint();
            return;
        }
    }
    if (m_roomShot && (result == CELL_MISS || result == CELL_HIT)) {
        // "hal fired at root: C7, hit.": every shot in the history, the
        // cell as the room saw it fired.
        const std::string cell = std::string(1, static_cast<char>('A' + m_roomShot->column)) +
                                 std::to_string(m_roomShot->row + 1);
        m_listener.LogLine(MatchListener::Line::Shot,
                           m_roomShot->shooter + " fired at " + m_roomShot->target + ": " + cell +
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
        m_clock.Arrived(m_port.NowMs());
        m_roomShot.reset();
        SetAnswerWake(0, nullptr);
    }
    if (m_bBattleOn && position == m_nOwnIndex && EqualsNoCase(sender, m_strPlayerName)) {
        AdoptOwnAnswer(row, column);
    }
    if (result == CELL_HIT) {
        m_listener.PlaySound(IDW_HIT);
    } else if (result == CELL_MISS) {
        m_listener.PlaySound(IDW_MISS);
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
    if (m_bBattleOn) {
        ShowTurnLine();
    }
    m_bShotPending = false;
    ClockFollows(true);
    m_listener.Reached(MatchListener::Moment::ShotAnswered, -1);
    m_listener.Repaint();
}

void Match::OnHostSunk(const std::string& sender, const SunkCommand& sunk) {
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
    m_listener.PlaySound(IDW_SUNK);
    m_listener.Repaint();

    // A length without a ship names nothing: no line and no announcement.
    std::optional<std::string> line = ShipDestroyedSentence(m_listPlayers.Text(position), length);
    if (!line) {
        return;
    }
    if (m_bBattleOn) {
        m_listener.LogLine(MatchListener::Line::Event, *line + "\r\n");
    }
    if (OwnsBattle()) {
        m_port.PostCommand(BuildAnnouncement(*line));
    }
}

void Match::OnHostOut(const std::string& sender, const OutCommand& out) {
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

void Match::OnHostTimeout(const std::string& /*sender*/, const TimeoutCommand& timeout) {
    const auto& wait = m_clock.Current();
    const int p = wait ? RosterPosition(wait->player) : -1;
    if (p < 0 || m_listPlayers.Mark(p) != 0 || !EqualsNoCase(timeout.player, wait->player)) {
        return;
    }
    const std::string name = m_listPlayers.Text(p);
    const bool answer = wait->what == TurnClock::Awaits::Answer;
    m_clock.Arrived(m_port.NowMs());
    m_listener.LogLine(MatchListener::Line::Out, WithoutControlBytes(name) + " ran out of time" +
                                                     (answer ? " to answer." : " to fire.") +
                                                     "\r\n");
    PutOut(p, name);
    if (m_bBattleOn && !m_bGameOver) {
        ShowTurnLine();
    }
    ClockFollows(true);
    m_listener.Repaint();
}

}  // namespace ironwake
