// Who may send what, and when. Any room member can send any command, so each
// instance applies one only when its sender may send it at that moment, and
// judges at once the answers the public record already disproves.
#include <algorithm>
#include <array>

#include "engine/game_dlg.h"
#include "fairplay/fair_play_ledger.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"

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

void CGameDlg::OnHostOwner(const std::string& /*sender*/, const std::string& payload) {
    m_match.m_strReportedOwner = payload;
    OfferOwnerCommands();
    HintLobby();
}

void CGameDlg::OfferOwnerCommands() {
    if (!OwnsBattle()) {
        return;
    }
    m_platform.EnableMenuItem(ID_GAME_RESET, true);
    if (!m_match.m_bRosterSet) {
        m_platform.EnableMenuItem(ID_GAME_START, true);
    }
    if (m_match.m_bGameOver) {
        m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, true);
    }
}

void CGameDlg::PassOwnership(int leftAt) {
    const int count = m_match.m_listPlayers.Count();
    if (count == 0) {
        m_match.m_strReportedOwner.reset();
        return;
    }
    // The list is in the same order at every instance, so all pick the same.
    const std::string next = m_match.m_listPlayers.Text(leftAt < count ? leftAt : 0);
    m_match.m_strReportedOwner = next;
    AppendLog(LOG_ROOM, WithoutControlBytes(next) + " now owns the battle.\r\n");
    OfferOwnerCommands();
}

bool CGameDlg::JudgeOnRecord(const std::string& name, const std::string& fault) {
    const bool judged =
        std::any_of(m_match.m_judgedOnRecord.begin(), m_match.m_judgedOnRecord.end(),
                    [&](const std::string& done) { return EqualsNoCase(done, name); });
    if (judged) {
        return false;
    }
    m_match.m_judgedOnRecord.push_back(name);
    if (m_match.m_pFairPlay != nullptr) {
        m_match.m_fairPlayLedger.JudgeNow(name);
    }
    const std::string line = UnfairVerdictLine(name, fault);
    AppendLog(LOG_EVENT, line + "\r\n");
    if (OwnsBattle()) {
        SendToHost(BuildAnnouncement(line));
    }
    // Every instance judges at the same command, so all put it out there,
    // as if it had said "out": the others play on without waiting for it.
    const int p = m_match.RosterPosition(name);
    if (m_match.m_bBattleOn && !m_match.m_bGameOver && p >= 0 &&
        m_match.m_listPlayers.Mark(p) == 0) {
        PutOut(p, m_match.m_listPlayers.Text(p));
    }
    return true;
}

bool CGameDlg::Admit(HostRoute route, const std::string& sender, const HostCommand& command) {
    // A defender's "sunk" and "out" follow its "status" in its own stream,
    // but the room may put another player's command between them; only the
    // defender's own next command shows it has moved on without them.
    if (m_match.m_answering && route != HostRoute::Sunk && route != HostRoute::Out &&
        route != HostRoute::RoomEnter && route != HostRoute::RoomExit && route != HostRoute::None &&
        EqualsNoCase(sender, m_match.m_answering->defender)) {
        CloseAnswers();
    }
    switch (route) {
        case HostRoute::Start:
        case HostRoute::Reset: {
            // A host that names nobody: every instance sees the same first
            // "start" in room order, so its sender owns the battle for the
            // session. No better authority is to be had.
            if (route == HostRoute::Start && !m_match.m_strReportedOwner &&
                !m_match.m_bHostNamesOwner) {
                m_match.m_strReportedOwner = sender;
                return true;
            }
            if (m_match.IsOwnerName(sender)) {
                return true;
            }
            const char* keyword = route == HostRoute::Start ? "start" : "reset";
            return m_match.Refuse(
                sender, keyword,
                m_match.m_strReportedOwner
                    ? "only " + *m_match.m_strReportedOwner + ", who owns the battle, sends it"
                    : std::string("the chat host has not said who owns the battle"));
        }
        case HostRoute::Ready: {
            const Match::RosterRecord* record = m_match.Record(sender);
            if (!m_match.m_bRosterSet || record == nullptr) {
                return m_match.Refuse(sender, "ready", "it is not on the roster");
            }
            if (m_match.m_bBattleOn || m_match.m_bGameOver) {
                return m_match.Refuse(sender, "ready", "the battle has begun");
            }
            if (record->ready) {
                return m_match.Refuse(sender, "ready", "it is ready already");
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
            const auto& wait = m_match.m_clock.Current();
            const TimeoutCommand& timeout = std::get<TimeoutCommand>(command);
            if (!wait || wait->deadlineMs < 0 || !EqualsNoCase(timeout.player, wait->player) ||
                timeout.step != static_cast<int32_t>(wait->step)) {
                return false;
            }
            // Others wait a while longer than the owner before they send it.
            if (!m_match.IsOwnerName(sender) && m_platform.MonotonicMs() < wait->deadlineMs) {
                return m_match.Refuse(sender, "timeout", wait->player + "'s time has not run out");
            }
            return true;
        }
        case HostRoute::CheckStatusError:
            if (m_match.m_roomShot && EqualsNoCase(sender, m_match.m_roomShot->target)) {
                return true;
            }
            return m_match.Refuse(sender, "Error in CheckStatus",
                                  "no shot at it waits for an answer");
        default:
            return true;
    }
}

bool CGameDlg::AdmitFire(const std::string& sender, const FireCommand& fire) {
    const bool own = EqualsNoCase(sender, m_match.m_strPlayerName);
    auto refuse = [&](const std::string& reason) {
        // The own shot went nowhere: the player may shoot again.
        if (own) {
            m_match.m_bShotPending = false;
        }
        return m_match.Refuse(sender, "fire", reason);
    };
    if (!m_match.m_bBattleOn || m_match.m_bGameOver) {
        return refuse(m_match.m_bGameOver ? "the match is over" : "no battle is on");
    }
    if (m_match.m_nTurn >= m_match.m_nPlayers ||
        !EqualsNoCase(m_match.m_listPlayers.Text(m_match.m_nTurn), sender)) {
        return refuse("it is not " + sender + "'s turn");
    }
    if (m_match.m_roomShot) {
        return refuse("its shot at " + m_match.m_roomShot->target + " has not been answered");
    }
    const std::string& target = fire.target;
    const int32_t row = fire.row;
    const int32_t column = fire.column;
    const int t = m_match.RosterPosition(target);
    if (t < 0) {
        return refuse(target + " is not on the roster");
    }
    if (EqualsNoCase(target, sender)) {
        return refuse("a player does not fire at itself");
    }
    if (!BoardStore::OnBoard(row, column)) {
        return refuse(CellWords(row, column) + " is not on the board");
    }
    if (m_match.m_listPlayers.Mark(t) != 0) {
        return refuse(target + " is out of the game");
    }
    // A cell shot before is the defender's to answer with its error; the
    // shooter then shoots again.
    const bool repeat = HoldsShotResult(m_match.m_boards.Cell(t, row, column));
    m_match.m_roomShot =
        Match::RoomShot{sender, m_match.m_listPlayers.Text(t), row, column, repeat};
    const uint32_t shot = ++m_match.m_nShotSerial;
    WaitForAnswer(shot);
    m_match.ClockFollows(true);
    return true;
}

bool CGameDlg::AdmitStatus(const std::string& sender, const StatusCommand& status) {
    if (!m_match.m_roomShot) {
        return m_match.Refuse(sender, "status", "no shot waits for an answer");
    }
    if (!EqualsNoCase(sender, m_match.m_roomShot->target)) {
        return m_match.Refuse(sender, "status",
                              "the shot waiting was fired at " + m_match.m_roomShot->target);
    }
    if (status.row != m_match.m_roomShot->row || status.column != m_match.m_roomShot->column) {
        return m_match.Refuse(sender, "status",
                              "the shot waiting was at " +
                                  CellWords(m_match.m_roomShot->row, m_match.m_roomShot->column));
    }
    if (m_match.m_roomShot->repeat) {
        return m_match.Refuse(
            sender, "status",
            CellWords(m_match.m_roomShot->row, m_match.m_roomShot->column) + " was shot before");
    }
    if (status.result != CELL_MISS && status.result != CELL_HIT) {
        return m_match.Refuse(sender, "status", "its result is neither a miss nor a hit");
    }
    // A wrong opening is a lie, judged now; the shot is answered all the same.
    CheckOpening(m_match.m_roomShot->target, status);
    return true;
}

bool CGameDlg::AdmitSunk(const std::string& sender, const SunkCommand& sunk) {
    if (!m_match.m_bBattleOn || m_match.m_bGameOver) {
        return m_match.Refuse(sender, "sunk",
                              m_match.m_bGameOver ? "the match is over" : "no battle is on");
    }
    const int p = m_match.RosterPosition(sender);
    Match::RosterRecord* record = m_match.Record(sender);
    if (p < 0 || record == nullptr || m_match.m_listPlayers.Mark(p) != 0) {
        return m_match.Refuse(sender, "sunk", "it is not in the battle");
    }
    // A "sunk" always speaks of its sender's own fleet: whatever the public
    // record disproves is that player's lie.
    const std::string name = m_match.m_listPlayers.Text(p);
    auto lie = [&](const std::string& fault) {
        if (!JudgeOnRecord(name, fault)) {
            m_match.Refuse(sender, "sunk", fault);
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
        if (!BoardStore::OnBoard(row, column) ||
            m_match.m_boards.Cell(p, row, column) != CELL_HIT) {
            return lie("a " + Quoted("sunk") + " for its " + shipName + " before " +
                       CellWords(row, column) + " was hit");
        }
    }
    if (!InOneLine(cells)) {
        return lie("a " + Quoted("sunk") + " for its " + shipName +
                   " with cells that are not in one line");
    }
    const bool completedNow =
        m_match.m_answering && EqualsNoCase(m_match.m_answering->defender, name) &&
        m_match.m_answering->mayBeSunk &&
        std::find(cells.begin(), cells.end(),
                  Cell{m_match.m_answering->row, m_match.m_answering->column}) != cells.end();
    if (!completedNow) {
        return lie("a " + Quoted("sunk") + " for its " + shipName +
                   " later than the answer that completed it");
    }
    if (std::optional<std::string> fault = SunkProofFault(
            name, ship, cells, {m_match.m_answering->row, m_match.m_answering->column})) {
        return lie(*fault);
    }
    record->sunkMask = static_cast<uint8_t>(record->sunkMask | (1u << ship));
    m_match.m_answering->mayBeSunk = false;
    m_match.m_answering->owesOut = record->sunkMask == (1u << kShipCount) - 1;
    if (m_match.m_answering->owesOut) {
        WaitForAnswer(m_match.m_nShotSerial);
    }
    return true;
}

bool CGameDlg::AdmitOut(const std::string& sender) {
    if (!m_match.m_bBattleOn || m_match.m_bGameOver) {
        return m_match.Refuse(sender, "out",
                              m_match.m_bGameOver ? "the match is over" : "no battle is on");
    }
    const int p = m_match.RosterPosition(sender);
    const Match::RosterRecord* record = m_match.Record(sender);
    if (p < 0 || record == nullptr || m_match.m_listPlayers.Mark(p) != 0) {
        return m_match.Refuse(sender, "out", "it is not in the battle");
    }
    // An "out" with ships afloat gives up: judged below, and out with it.
    if (m_match.m_answering && m_match.m_answering->owesOut &&
        EqualsNoCase(m_match.m_answering->defender, sender)) {
        m_match.m_answering.reset();
        m_match.SetAnswerWake(0, nullptr);
        return true;
    }
    for (int i = 0; i < kShipCount; ++i) {
        if ((record->sunkMask & (1u << i)) == 0) {
            const std::string fault = "an " + Quoted("out") + " while its " +
                                      kShipTable[static_cast<size_t>(i)].name + " was still afloat";
            if (!JudgeOnRecord(m_match.m_listPlayers.Text(p), fault)) {
                m_match.Refuse(sender, "out", fault);
            }
            return false;
        }
    }
    return m_match.Refuse(sender, "out", "it said so too late");
}

void CGameDlg::OnHostCheckStatusError(const std::string& sender, const std::string& /*payload*/) {
    if (!m_match.m_roomShot || !EqualsNoCase(sender, m_match.m_roomShot->target)) {
        return;
    }
    // The shooter may shoot again. For a cell shot before the error is
    // true; for a fresh one the defender refused to answer.
    const Match::RoomShot shot = *m_match.m_roomShot;
    m_match.m_clock.Arrived(m_platform.MonotonicMs());
    ForgetShots();
    if (EqualsNoCase(shot.shooter, m_match.m_strPlayerName)) {
        m_match.m_bShotPending = false;
    }
    if (shot.repeat) {
        m_match.ClockFollows(true);
        Repaint();
        return;
    }
    JudgeOnRecord(shot.target, "an " + Quoted("Error in CheckStatus") + " for " +
                                   CellWords(shot.row, shot.column) +
                                   ", which had not been shot at");
    m_match.ClockFollows(true);
    Repaint();
}

void CGameDlg::CloseAnswers() {
    if (!m_match.m_answering || !m_match.m_answering->owesOut) {
        m_match.m_answering.reset();
        return;
    }
    const std::string defender = m_match.m_answering->defender;
    m_match.m_answering.reset();
    if (!JudgeOnRecord(defender, "no " + Quoted("out") + " after its last ship sank")) {
        // Judged before for something else, and so out already.
        const int p = m_match.RosterPosition(defender);
        if (p >= 0 && m_match.m_listPlayers.Mark(p) == 0) {
            PutOut(p, m_match.m_listPlayers.Text(p));
        }
    }
}

void CGameDlg::ForgetShots() {
    m_match.m_roomShot.reset();
    m_match.m_answering.reset();
    ++m_match.m_nShotSerial;
    m_match.SetAnswerWake(0, nullptr);
}

void CGameDlg::WaitForAnswer(uint32_t shot) {
    m_match.SetAnswerWake(kAnswerSlowMs, [this, shot] { OnAnswerSlow(shot); });
}

void CGameDlg::OnAnswerSlow(uint32_t shot) {
    if (shot != m_match.m_nShotSerial) {
        return;
    }
    const std::string owing = m_match.m_roomShot    ? m_match.m_roomShot->target
                              : m_match.m_answering ? m_match.m_answering->defender
                                                    : std::string();
    if (!owing.empty() && !EqualsNoCase(owing, m_match.m_strPlayerName)) {
        m_match.m_strStatus = "Waiting for " + WithoutControlBytes(owing) + "...";
        Repaint();
    }
    m_match.SetAnswerWake(kAnswerWaitMs - kAnswerSlowMs, [this, shot] { OnAnswerOverdue(shot); });
}

void CGameDlg::OnAnswerOverdue(uint32_t shot) {
    if (shot != m_match.m_nShotSerial) {
        return;
    }
    if (m_match.m_roomShot) {
        std::string line = "Waiting for " + WithoutControlBytes(m_match.m_roomShot->target) +
                           " to answer the shot at " +
                           CellWords(m_match.m_roomShot->row, m_match.m_roomShot->column) + ".";
        if (OwnsBattle()) {
            line += " Choose Game > Reset Game to end the match.";
        }
        AppendLog(LOG_NOTICE, line + "\r\n");
        return;
    }
    CloseAnswers();
}

bool CGameDlg::DeclareWinnerIfLast() {
    if (!m_match.m_bBattleOn || m_match.m_bGameOver || m_match.m_nPlayers <= 0) {
        return false;
    }
    int winner = -1;
    for (int q = 0; q < m_match.m_nPlayers; ++q) {
        if (m_match.m_listPlayers.Mark(q) == 0) {
            if (winner >= 0) {
                return false;
            }
            winner = q;
        }
    }
    if (winner < 0) {
        return false;
    }
    const std::string line = "*** " + m_match.m_listPlayers.Text(winner) + " wins the game!! ***";
    AppendLog(LOG_WIN, line + "\r\n");
    m_match.m_bGameOver = true;
    m_match.m_strStatus = line;
    ForgetShots();
    m_match.ClockFollows(false);
    m_match.m_nWonAtMs = m_platform.MonotonicMs();
    if (OwnsBattle()) {
        m_platform.EnableMenuItem(ID_GAME_PLAY_AGAIN, true);
    }
    HintOutcome(winner);
    OnMatchWon();
    Repaint();
    return true;
}

}  // namespace ironwake
