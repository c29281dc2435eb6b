// Who owns the battle, the refusals, the turn clock, and the owner's start,
// the reset and the own "ready". The clock starts with the battle, follows
// what the room waits for, counts the last seconds down on the status line,
// and has the owner (or, if it is silent or gone, the next member) send the
// command that puts a late player out.
#include "match/match.h"

#include <algorithm>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

// A sender is told of refusals at most this often, so the log cannot be
// flooded.
constexpr int64_t kRefusalQuietMs = 1000;
// Senders remembered for that; a room holds far fewer.
constexpr size_t kRefusalSenders = 64;
constexpr int kLongestTurnSeconds = 3600;
// The last seconds that everyone sees counted down.
constexpr int64_t kCountdownMs = 10000;

// The owner is told why the battle did not start; peers see nothing.
constexpr const char* kTooManyPlayers =
    "The battle cannot start: at most 50 players can take part.\r\n";
constexpr const char* kRosterTooLong =
    "The battle cannot start: the player list is too long to send to the chat host.\r\n";
constexpr const char* kRosterNotSent =
    "The battle cannot start: the chat host could not be reached.\r\n";

}  // namespace

Match::Match(MatchPort& port, MatchListener& listener) : m_port(port), m_listener(listener) {}

// The board store goes with the match.
Match::~Match() {
    m_boards.Release();
}

bool Match::IsOwnerName(const std::string& name) const {
    if (m_reportedOwner) {
        return EqualsNoCase(name, *m_reportedOwner);
    }
    // Until the host says, only the launch token makes an owner, and only of
    // its own instance.
    return m_bOwner && EqualsNoCase(name, m_strPlayerName);
}

int Match::RosterPosition(const std::string& name) const {
    const int p = m_listPlayers.FindFirst(name);
    return p >= 0 && p < m_nPlayers ? p : -1;
}

void Match::EnterPhase(Phase phase) {
    m_phase = phase;
    m_bRosterSet = phase != Phase::Lobby;
    m_bBattleOn = phase == Phase::Battle || phase == Phase::Over;
    m_bGameOver = phase == Phase::Over;
}

Match::RosterRecord* Match::Record(const std::string& name) {
    for (RosterRecord& record : m_roster) {
        if (EqualsNoCase(record.name, name)) {
            return &record;
        }
    }
    return nullptr;
}

bool Match::IsReady(const std::string& name) const {
    return std::any_of(m_roster.begin(), m_roster.end(), [&](const RosterRecord& record) {
        return record.ready && EqualsNoCase(record.name, name);
    });
}

uint8_t Match::SunkShipsOf(const std::string& name) const {
    for (const RosterRecord& record : m_roster) {
        if (EqualsNoCase(record.name, name)) {
            return record.sunkMask;
        }
    }
    return 0;
}

bool Match::Refuse(const std::string& sender, const char* keyword, const std::string& reason) {
    const int64_t now = m_port.NowMs();
    auto last = std::find_if(m_lastRefusal.begin(), m_lastRefusal.end(),
                             [&](const auto& entry) { return EqualsNoCase(entry.first, sender); });
    if (last != m_lastRefusal.end()) {
        if (now - last->second < kRefusalQuietMs) {
            return false;
        }
        last->second = now;
    } else {
        if (m_lastRefusal.size() >= kRefusalSenders) {
            std::erase_if(m_lastRefusal, [now](const auto& entry) {
                return now - entry.second >= kRefusalQuietMs;
            });
        }
        if (m_lastRefusal.size() >= kRefusalSenders) {
            m_lastRefusal.erase(m_lastRefusal.begin());
        }
        m_lastRefusal.emplace_back(sender, now);
    }
    m_listener.LogLine(MatchListener::Line::Notice, "Ignored " + Quoted(keyword) + " from " +
                                                        WithoutControlBytes(sender) + ": " +
                                                        WithoutControlBytes(reason) + ".\r\n");
    return false;
}

void Match::SetTurnTime(int seconds) {
    m_turnSeconds = std::clamp(seconds, 0, kLongestTurnSeconds);
}

void Match::SetClockTimes(const TurnClock::Settings& times) {
    m_clockTimes = times;
}

void Match::OnHostClock(const std::string& sender, const ClockCommand& setting) {
    // Only the owner sets the room's clock; a battle under way keeps its own.
    if (!IsOwnerName(sender) || m_bBattleOn) {
        return;
    }
    m_roomTurnSeconds = std::clamp(setting.seconds, 0, kLongestTurnSeconds);
}

void Match::SetAnswerWake(int milliseconds, std::function<void()> onDue) {
    m_answerWakeMs = onDue ? m_port.NowMs() + milliseconds : -1;
    m_answerWake = std::move(onDue);
    ArmTimer();
}

void Match::ArmTimer() {
    int64_t due = -1;
    for (int64_t at : {m_answerWakeMs, m_clockWakeMs}) {
        if (at >= 0 && (due < 0 || at < due)) {
            due = at;
        }
    }
    if (due < 0) {
        m_port.StartTimer(0, nullptr);
        return;
    }
    const int64_t in = std::max<int64_t>(0, due - m_port.NowMs());
    m_port.StartTimer(static_cast<int>(in), [this] { OnTimerDue(); });
}

void Match::OnTimerDue() {
    const int64_t now = m_port.NowMs();
    if (m_answerWakeMs >= 0 && now >= m_answerWakeMs) {
        std::function<void()> due = std::move(m_answerWake);
        m_answerWake = nullptr;
        m_answerWakeMs = -1;
        due();
    }
    if (m_clockWakeMs >= 0 && now >= m_clockWakeMs) {
        m_clockWakeMs = -1;
        OnClockDue();
    }
    ArmTimer();
}

void Match::ClockFollows(bool fresh) {
    if (!m_bBattleOn || m_bGameOver || m_nPlayers <= 0) {
        m_clock.Stop();
        m_clockWakeMs = -1;
        ArmTimer();
        return;
    }
    const int64_t now = m_port.NowMs();
    if (!m_clock.Running()) {
        TurnClock::Settings settings = m_clockTimes;
        settings.fireMs = int64_t{m_roomTurnSeconds} * 1000 / std::max(settings.divisor, 1);
        std::vector<std::string> players;
        for (int p = 0; p < m_nPlayers && m_listPlayers.Has(p); ++p) {
            players.push_back(m_listPlayers.Text(p));
        }
        m_clock.Begin(settings, players);
        fresh = true;
    }
    TurnClock::Awaits what = TurnClock::Awaits::Fire;
    std::string who;
    if (m_roomShot) {
        what = TurnClock::Awaits::Answer;
        who = m_roomShot->target;
    } else if (m_nTurn < m_nPlayers && m_listPlayers.Mark(m_nTurn) == 0) {
        who = m_listPlayers.Text(m_nTurn);
    }
    const auto& wait = m_clock.Current();
    if (who.empty()) {
        m_clock.Arrived(now);
    } else if (fresh || !wait || wait->what != what || !EqualsNoCase(wait->player, who)) {
        if (what == TurnClock::Awaits::Answer) {
            m_clock.AwaitAnswer(who, now);
        } else {
            m_clock.AwaitFire(who, now);
        }
    }
    ScheduleClock();
}

void Match::StopClock() {
    m_clock.Stop();
    m_clockWakeMs = -1;
    ArmTimer();
}

int Match::TimeoutRank(const std::string& late) const {
    if (EqualsNoCase(late, m_strPlayerName)) {
        return -1;
    }
    if (OwnsBattle()) {
        return 0;
    }
    // The owner first, then the members after it in list order, which is the
    // same at every instance; a member who is gone has no entry to count.
    const int count = m_listPlayers.Count();
    int start = 0;
    if (m_reportedOwner) {
        const int owner = m_listPlayers.Find(*m_reportedOwner);
        start = owner == PlayerList::kNone ? 0 : owner + 1;
    }
    int rank = 1;
    for (int k = 0; k < count; ++k) {
        const std::string& name = m_listPlayers.Text((start + k) % count);
        if (EqualsNoCase(name, late) || (m_reportedOwner && EqualsNoCase(name, *m_reportedOwner))) {
            continue;
        }
        if (EqualsNoCase(name, m_strPlayerName)) {
            return rank;
        }
        ++rank;
    }
    return -1;
}

void Match::ScheduleClock() {
    m_clockWakeMs = -1;
    const auto& wait = m_clock.Current();
    if (wait && wait->deadlineMs >= 0) {
        const int64_t now = m_port.NowMs();
        const int64_t left = wait->deadlineMs - now;
        if (left > kCountdownMs) {
            m_clockWakeMs = wait->deadlineMs - kCountdownMs;
        } else if (left > 0) {
            // The next whole second of the countdown.
            const int64_t part = left % 1000;
            m_clockWakeMs = now + (part == 0 ? 1000 : part);
        } else if (m_timeoutStep != wait->step) {
            const int rank = TimeoutRank(wait->player);
            if (rank >= 0) {
                m_clockWakeMs =
                    std::max(now, wait->deadlineMs + rank * m_clock.CurrentSettings().relayMs);
            }
        }
    }
    ArmTimer();
}

void Match::OnClockDue() {
    const auto& wait = m_clock.Current();
    if (!wait || wait->deadlineMs < 0) {
        return;
    }
    const int64_t now = m_port.NowMs();
    const int64_t left = wait->deadlineMs - now;
    const std::string name = WithoutControlBytes(wait->player);
    const char* task = wait->what == TurnClock::Awaits::Fire ? " to fire" : " to answer";
    if (left > 0 && left <= kCountdownMs) {
        const int64_t seconds = (left + 999) / 1000;
        m_strStatus = name + ": 0:" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + task;
        if (m_countdownStep != wait->step) {
            m_countdownStep = wait->step;
            m_countdownSpoken = m_strStatus;
        }
        m_countdownLine = m_strStatus;
        m_listener.Repaint();
    } else if (left <= 0) {
        if (!m_strStatus.empty() && m_strStatus == m_countdownLine) {
            m_strStatus = name + "'s time is up.";
            m_listener.Repaint();
        }
        const int rank = TimeoutRank(wait->player);
        if (rank >= 0 && m_timeoutStep != wait->step &&
            now >= wait->deadlineMs + rank * m_clock.CurrentSettings().relayMs) {
            m_timeoutStep = wait->step;
            m_port.PostCommand(BuildCommand(CommandTimeout(wait->player, wait->step)));
        }
    }
    ScheduleClock();
}

void Match::OpenToHost(const LaunchParams& launch, int64_t ownHandle) {
    SetLaunch(launch);
    m_port.PostCommand(BuildIdentification(ownHandle));
    m_port.PostCommand(BuildAnnouncement(" "));
}

void Match::Reset() {
    CloseFairPlayMatch();
    ++m_matchSerial;
    ForgetShots();
    StopClock();
    m_roster.clear();
    m_judgedOnRecord.clear();
    m_wonAtMs = -1;
    m_nPlacedMask = 0;

    m_nTurn = 0;
    m_bReady = false;
    EnterPhase(Phase::Lobby);
    m_nReadyCount = 0;
    m_nOutCount = 0;
    m_bShotPending = false;
    m_bTargetBlocked = true;

    m_strStatus = "Welcome to Ironwake for Zorvex Chat.";

    for (ShipSlot& ship : m_ships) {
        ship.nHits = 0;
        ship.cells.fill(Cell{});
    }

    m_boards.Release();
    m_nPlayers = BoardStore::kBoards;
    m_boards.Make();

    if (OwnsBattle()) {
        m_port.PostCommand(BuildCommand(CommandReset()));
    }
}

bool Match::DeclareReady() {
    if (!MayDeclareReady()) {
        return false;
    }
    m_bReady = true;
    m_port.PostCommand(BuildCommand(CommandReady()));
    SendFleetCommitment();
    return true;
}

Match::Started Match::Start() {
    if (!OwnsBattle()) {
        return Started::Refused;
    }
    std::vector<std::string> names;
    for (const auto& entry : m_listPlayers.Entries()) {
        names.push_back(entry.text);
    }
    // Every instance refuses a roster the board store cannot hold, so such a
    // roster would start nothing anywhere.
    if (names.size() > static_cast<size_t>(BoardStore::kBoards)) {
        m_listener.LogLine(MatchListener::Line::Event, kTooManyPlayers);
        return Started::Refused;
    }
    const std::string body = BuildCommand(CommandStart(names));
    // Set before it goes: the room may hand it back at once.
    const Phase before = m_phase;
    if (before == Phase::Lobby) {
        EnterPhase(Phase::Placement);
    }
    if (!m_port.PostCommand(body)) {
        // A start that did not go out leaves the match as it was.
        if (before == Phase::Lobby && m_phase == Phase::Placement) {
            EnterPhase(before);
        }
        const bool tooLong = ComposeEnvelope(m_strHostTag, body).size() > kMaxHostTextBytes;
        m_listener.LogLine(MatchListener::Line::Event, tooLong ? kRosterTooLong : kRosterNotSent);
        return Started::NotSent;
    }
    // Every instance runs the match on the owner's turn time.
    m_port.PostCommand(BuildCommand(CommandClock(m_turnSeconds)));
    return Started::Sent;
}

void Match::OnHostReady(const std::string& sender) {
    if (RosterRecord* record = Record(sender)) {
        record->ready = true;
    }
    ++m_nReadyCount;
    // One log entry for both lines.
    std::string lines = sender + " is ready.\r\n";
    if (m_nReadyCount == m_nPlayers && m_phase == Phase::Placement) {
        EnterPhase(Phase::Battle);
        m_listener.Reached(MatchListener::Moment::BattleBegins, -1);
        lines += "All players ready. Game starting.\r\n";
        m_strStatus = "All players ready.  Game Starting.";
        ClockFollows(true);
    }
    m_listener.LogLine(MatchListener::Line::Event, lines);
    m_listener.Reached(MatchListener::Moment::TurnBegins, -1);
    m_listener.Repaint();
}

}  // namespace ironwake
