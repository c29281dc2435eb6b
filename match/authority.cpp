// Who may send what, and when. Any room member can send any command, so each
// instance applies one only when its sender may send it at that moment, and
// judges at once the answers the public record already disproves. Then the
// answers owed, who is out, whose turn it is, and the winner.
#include <algorithm>
#include <array>

#include "match/match.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// How long an owed answer may take before the others see whom they wait for,
// and before the log says so with what to do.
constexpr int kAnswerSlowMs = 10000;
constexpr int kAnswerWaitMs = 30000;

// Whether the cells lie side by side along one row or one column.
bool InOneLine(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end());
    bool alongRow = true;
    bool alongColumn = true;
    for (size_t j = 1; j < cells.size(); ++j) {
        alongRow =
            alongRow && cells[j].row == cells[0].row && cells[j].column == cells[j - 1].column + 1;
        alongColumn = alongColumn && cells[j].column == cells[0].column &&
                      cells[j].row == cells[j - 1].row + 1;
    }
    return alongRow || alongColumn;
}

}  // namespace

bool Match::JudgeOnRecord(const std::string& name, const std::string& fault) {
    const bool judged =
        std::any_of(m_judgedOnRecord.begin(), m_judgedOnRecord.end(),
                    [&](const std::string& done) { return EqualsNoCase(done, name); });
    if (judged) {
        return false;
    }
    m_judgedOnRecord.push_back(name);
    if (m_fairPlay != nullptr) {
        m_fairPlayLedger.JudgeNow(name);
    }
    const std::string line = UnfairVerdictLine(name, fault);
    m_listener.LogLine(MatchListener::Line::Event, line + "\r\n");
    if (OwnsBattle()) {
        m_port.PostCommand(BuildAnnouncement(line));
    }
    // Every instance judges at the same command, so all put it out there,
    // as if it had said "out": the others play on without waiting for it.
    const int p = RosterPosition(name);
    if (m_bBattleOn && !m_bGameOver && p >= 0 && m_listPlayers.Mark(p) == 0) {
        PutOut(p, m_listPlayers.Text(p));
    }
    return true;
}

bool Match::Admit(HostRoute route, const std::string& sender, const HostCommand& command) {
    // A defender's "sunk" and "out" follow its "status" in its own stream,
    // but the room may put another player's command between them; only the
    // defender's own next command shows it has moved on without them.
    if (m_answering && route != HostRoute::Sunk && route != HostRoute::Out &&
        route != HostRoute::RoomEnter && route != HostRoute::RoomExit && route != HostRoute::None &&
        EqualsNoCase(sender, m_answering->defender)) {
        CloseAnswers();
    }
    switch (route) {
        case HostRoute::Start:
        case HostRoute::Reset: {
            // A host that names nobody: every instance sees the same first
            // "start" in room order, so its sender owns the battle for the
            // session. No better authority is to be had.
            if (route == HostRoute::Start && !m_reportedOwner && !m_hostNamesOwner) {
                m_reportedOwner = sender;
                return true;
            }
            if (IsOwnerName(sender)) {
                return true;
            }
            const char* keyword = route == HostRoute::Start ? "start" : "reset";
            return Refuse(sender, keyword,
                          m_reportedOwner
                              ? "only " + *m_reportedOwner + ", who owns the battle, sends it"
                              : std::string("the chat host has not said who owns the battle"));
        }
        case HostRoute::Ready: {
            const RosterRecord* record = Record(sender);
            if (!m_bRosterSet || record == nullptr) {
                return Refuse(sender, "ready", "it is not on the roster");
            }
            if (m_bBattleOn || m_bGameOver) {
                return Refuse(sender, "ready", "the battle has begun");
            }
            if (record->ready) {
                return Refuse(sender, "ready", "it is ready already");
            }
            return true;
        }
        case HostRoute::Fire:
            return AdmitFire(sender, std::get<FireCommand>(command));
        case HostRoute::Status:
            return AdmitStatus(sender, std::get<StatusCommand>(command));
        case HostRoute::Sunk:
            return AdmitSunk(sender, std::get<SunkCommand>(command));
        case HostRoute::Out:
            return AdmitOut(sender);
        case HostRoute::Timeout: {
            // The awaited command came first in room order: nothing to do.
            const auto& wait = m_clock.Current();
            const TimeoutCommand& timeout = std::get<TimeoutCommand>(command);
            if (!wait || wait->deadlineMs < 0 || !EqualsNoCase(timeout.player, wait->player) ||
                timeout.step != static_cast<int32_t>(wait->step)) {
                return false;
            }
            // Others wait a while longer than the owner before they send it.
            if (!IsOwnerName(sender) && m_port.NowMs() < wait->deadlineMs) {
                return Refuse(sender, "timeout", wait->player + "'s time has not run out");
            }
            return true;
        }
        case HostRoute::CheckStatusError:
            if (m_roomShot && EqualsNoCase(sender, m_roomShot->target)) {
                return true;
            }
            return Refuse(sender, "Error in CheckStatus", "no shot at it waits for an answer");
        default:
            return true;
    }
}

bool Match::AdmitFire(const std::string& sender, const FireCommand& fire) {
    const bool own = EqualsNoCase(sender, m_strPlayerName);
    auto refuse = [&](const std::string& reason) {
        // The own shot went nowhere: the player may shoot again.
        if (own) {
            m_bShotPending = false;
        }
        return Refuse(sender, "fire", reason);
    };
    if (!m_bBattleOn || m_bGameOver) {
        return refuse(m_bGameOver ? "the match is over" : "no battle is on");
    }
    if (m_nTurn >= m_nPlayers || !EqualsNoCase(m_listPlayers.Text(m_nTurn), sender)) {
        return refuse("it is not " + sender + "'s turn");
    }
    if (m_roomShot) {
        return refuse("its shot at " + m_roomShot->target + " has not been answered");
    }
    const std::string& target = fire.target;
    const int32_t row = fire.row;
    const int32_t column = fire.column;
    const int t = RosterPosition(target);
    if (t < 0) {
        return refuse(target + " is not on the roster");
    }
    if (EqualsNoCase(target, sender)) {
        return refuse("a player does not fire at itself");
    }
    if (!BoardStore::OnBoard(row, column)) {
        return refuse(CellWords(row, column) + " is not on the board");
    }
    if (m_listPlayers.Mark(t) != 0) {
        return refuse(target + " is out of the game");
    }
    // A cell shot before is the defender's to answer with its error; the
    // shooter then shoots again.
    const bool repeat = HoldsShotResult(m_boards.Cell(t, row, column));
    m_roomShot = RoomShot{sender, m_listPlayers.Text(t), row, column, repeat};
    const uint32_t shot = ++m_shotSerial;
    WaitForAnswer(shot);
    ClockFollows(true);
    return true;
}

bool Match::AdmitStatus(const std::string& sender, const StatusCommand& status) {
    if (!m_roomShot) {
        return Refuse(sender, "status", "no shot waits for an answer");
    }
    if (!EqualsNoCase(sender, m_roomShot->target)) {
        return Refuse(sender, "status", "the shot waiting was fired at " + m_roomShot->target);
    }
    if (status.row != m_roomShot->row || status.column != m_roomShot->column) {
        return Refuse(sender, "status",
                      "the shot waiting was at " + CellWords(m_roomShot->row, m_roomShot->column));
    }
    if (m_roomShot->repeat) {
        return Refuse(sender, "status",
                      CellWords(m_roomShot->row, m_roomShot->column) + " was shot before");
    }
    if (status.result != CELL_MISS && status.result != CELL_HIT) {
        return Refuse(sender, "status", "its result is neither a miss nor a hit");
    }
    // A wrong opening is a lie, judged now; the shot is answered all the same.
    CheckOpening(m_roomShot->target, status);
    return true;
}

bool Match::AdmitSunk(const std::string& sender, const SunkCommand& sunk) {
    if (!m_bBattleOn || m_bGameOver) {
        return Refuse(sender, "sunk", m_bGameOver ? "the match is over" : "no battle is on");
    }
    const int p = RosterPosition(sender);
    RosterRecord* record = Record(sender);
    if (p < 0 || record == nullptr || m_listPlayers.Mark(p) != 0) {
        return Refuse(sender, "sunk", "it is not in the battle");
    }
    // A "sunk" always speaks of its sender's own fleet: whatever the public
    // record disproves is that player's lie.
    const std::string name = m_listPlayers.Text(p);
    auto lie = [&](const std::string& fault) {
        if (!JudgeOnRecord(name, fault)) {
            Refuse(sender, "sunk", fault);
        }
        return false;
    };
    const int32_t length = sunk.length;
    const ShipType* type = ShipByLength(length);
    if (type == nullptr) {
        return lie("a " + Quoted("sunk") + " of length " + std::to_string(length) +
                   ", which no ship has");
    }
    const int ship = type->length - 2;
    const std::string shipName = type->name;
    const std::vector<Cell>& cells = sunk.cells;
    if (sunk.unpaired || static_cast<int>(cells.size()) != type->length) {
        return lie("a " + Quoted("sunk") + " for its " + shipName + " that does not name its " +
                   std::to_string(type->length) + " cells");
    }
    if ((record->sunkMask & (1u << ship)) != 0) {
        return lie("a second " + Quoted("sunk") + " for its " + shipName);
    }
    for (const auto& [row, column] : cells) {
        if (!BoardStore::OnBoard(row, column) || m_boards.Cell(p, row, column) != CELL_HIT) {
            return lie("a " + Quoted("sunk") + " for its " + shipName + " before " +
                       CellWords(row, column) + " was hit");
        }
    }
    if (!InOneLine(cells)) {
        return lie("a " + Quoted("sunk") + " for its " + shipName +
                   " with cells that are not in one line");
    }
    const bool completedNow =
        m_answering && EqualsNoCase(m_answering->defender, name) && m_answering->mayBeSunk &&
        std::find(cells.begin(), cells.end(), Cell{m_answering->row, m_answering->column}) !=
            cells.end();
    if (!completedNow) {
        return lie("a " + Quoted("sunk") + " for its " + shipName +
                   " later than the answer that completed it");
    }
    if (std::optional<std::string> fault =
            SunkProofFault(name, ship, cells, {m_answering->row, m_answering->column})) {
        return lie(*fault);
    }
    record->sunkMask = static_cast<uint8_t>(record->sunkMask | (1u << ship));
    m_answering->mayBeSunk = false;
    m_answering->owesOut = record->sunkMask == (1u << kShipCount) - 1;
    if (m_answering->owesOut) {
        WaitForAnswer(m_shotSerial);
    }
    return true;
}

bool Match::AdmitOut(const std::string& sender) {
    if (!m_bBattleOn || m_bGameOver) {
        return Refuse(sender, "out", m_bGameOver ? "the match is over" : "no battle is on");
    }
    const int p = RosterPosition(sender);
    const RosterRecord* record = Record(sender);
    if (p < 0 || record == nullptr || m_listPlayers.Mark(p) != 0) {
        return Refuse(sender, "out", "it is not in the battle");
    }
    // An "out" with ships afloat gives up: judged below, and out with it.
    if (m_answering && m_answering->owesOut && EqualsNoCase(m_answering->defender, sender)) {
        m_answering.reset();
        SetAnswerWake(0, nullptr);
        return true;
    }
    for (int i = 0; i < kShipCount; ++i) {
        if ((record->sunkMask & (1u << i)) == 0) {
            const std::string fault = "an " + Quoted("out") + " while its " +
                                      kShipTable[static_cast<size_t>(i)].name + " was still afloat";
            if (!JudgeOnRecord(m_listPlayers.Text(p), fault)) {
                Refuse(sender, "out", fault);
            }
            return false;
        }
    }
    return Refuse(sender, "out", "it said so too late");
}

void Match::OnHostCheckStatusError(const std::string& sender) {
    if (!m_roomShot || !EqualsNoCase(sender, m_roomShot->target)) {
        return;
    }
    // The shooter may shoot again. For a cell shot before the error is
    // true; for a fresh one the defender refused to answer.
    const RoomShot shot = *m_roomShot;
    m_clock.Arrived(m_port.NowMs());
    ForgetShots();
    if (EqualsNoCase(shot.shooter, m_strPlayerName)) {
        m_bShotPending = false;
    }
    if (shot.repeat) {
        ClockFollows(true);
        m_listener.Repaint();
        return;
    }
    JudgeOnRecord(shot.target, "an " + Quoted("Error in CheckStatus") + " for " +
                                   CellWords(shot.row, shot.column) +
                                   ", which had not been shot at");
    ClockFollows(true);
    m_listener.Repaint();
}

void Match::CloseAnswers() {
    if (!m_answering || !m_answering->owesOut) {
        m_answering.reset();
        return;
    }
    const std::string defender = m_answering->defender;
    m_answering.reset();
    if (!JudgeOnRecord(defender, "no " + Quoted("out") + " after its last ship sank")) {
        // Judged before for something else, and so out already.
        const int p = RosterPosition(defender);
        if (p >= 0 && m_listPlayers.Mark(p) == 0) {
            PutOut(p, m_listPlayers.Text(p));
        }
    }
}

void Match::ForgetShots() {
    m_roomShot.reset();
    m_answering.reset();
    ++m_shotSerial;
    SetAnswerWake(0, nullptr);
}

void Match::WaitForAnswer(uint32_t shot) {
    SetAnswerWake(kAnswerSlowMs, [this, shot] { OnAnswerSlow(shot); });
}

void Match::OnAnswerSlow(uint32_t shot) {
    if (shot != m_shotSerial) {
        return;
    }
    const std::string owing = m_roomShot    ? m_roomShot->target
                              : m_answering ? m_answering->defender
                                            : std::string();
    if (!owing.empty() && !EqualsNoCase(owing, m_strPlayerName)) {
        m_strStatus = "Waiting for " + WithoutControlBytes(owing) + "...";
        m_listener.Repaint();
    }
    SetAnswerWake(kAnswerWaitMs - kAnswerSlowMs, [this, shot] { OnAnswerOverdue(shot); });
}

void Match::OnAnswerOverdue(uint32_t shot) {
    if (shot != m_shotSerial) {
        return;
    }
    if (m_roomShot) {
        std::string line = "Waiting for " + WithoutControlBytes(m_roomShot->target) +
                           " to answer the shot at " +
                           CellWords(m_roomShot->row, m_roomShot->column) + ".";
        if (OwnsBattle()) {
            line += " Choose Game > Reset Game to end the match.";
        }
        m_listener.LogLine(MatchListener::Line::Notice, line + "\r\n");
        return;
    }
    CloseAnswers();
}

bool Match::DeclareWinnerIfLast() {
    if (!m_bBattleOn || m_bGameOver || m_nPlayers <= 0) {
        return false;
    }
    int winner = -1;
    for (int q = 0; q < m_nPlayers; ++q) {
        if (m_listPlayers.Mark(q) == 0) {
            if (winner >= 0) {
                return false;
            }
            winner = q;
        }
    }
    if (winner < 0) {
        return false;
    }
    const std::string line = "*** " + m_listPlayers.Text(winner) + " wins the game!! ***";
    m_listener.LogLine(MatchListener::Line::Win, line + "\r\n");
    EnterPhase(Phase::Over);
    m_strStatus = line;
    ForgetShots();
    ClockFollows(false);
    m_wonAtMs = m_port.NowMs();
    m_listener.Reached(MatchListener::Moment::Won, winner);
    OnMatchWon();
    m_listener.Repaint();
    return true;
}

void Match::PutOut(int position, const std::string& name) {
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
    m_listener.Reached(MatchListener::Moment::PlayerOut, position);
    m_listener.LogLine(MatchListener::Line::Out, "*** " + name + " is out of the game. ***\r\n");

    // The line of the last "status" names the player who has just gone out.
    if (!DeclareWinnerIfLast() && turnMoves && m_bBattleOn) {
        ShowTurnLine();
        m_listener.Reached(MatchListener::Moment::TurnBegins, -1);
        m_listener.Repaint();
    }
    ClockFollows(false);
}

void Match::ShowTurnLine() {
    m_strStatus = m_listPlayers.Text(m_nTurn) + "'s Turn.";
}

void Match::AdvanceTurn() {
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
            m_listener.Reached(MatchListener::Moment::OwnTurn, -1);
        }
    }
    m_listener.Repaint();
}

HostRoute Match::TakeRoute(HostRoute route, const std::string& payload) {
    if (route == HostRoute::Owner) {
        // A host that names the owner does so as members enter, before it
        // relays any command. Otherwise "[OWNER]" is a member's name and
        // this is its command, which a name never looks like.
        const HostRoute carried = RouteHostMessage({}, payload);
        const bool name = payload.find(COMMAND_SEP) == std::string::npos &&
                          (carried == HostRoute::None || m_hostNamesOwner);
        if (name && (m_hostNamesOwner || !m_commandSeen)) {
            m_hostNamesOwner = true;
        } else {
            route = carried;
        }
    }
    if (route != HostRoute::RoomEnter && route != HostRoute::RoomExit &&
        route != HostRoute::Owner) {
        m_commandSeen = true;
    }
    return route;
}

}  // namespace ironwake
