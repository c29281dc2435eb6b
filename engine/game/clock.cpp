// The turn clock in the match: it starts with the battle, follows what the
// room waits for, counts the last seconds down on the status line, and has
// the owner (or, if it is silent or gone, the next member) send the command
// that puts a late player out. Every instance applies that command where it
// falls in room order, so all reach the same verdict.
#include <algorithm>

#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

constexpr int kLongestTurnSeconds = 3600;
// The last seconds that everyone sees counted down.
constexpr int64_t kCountdownMs = 10000;

}  // namespace

void CGameDlg::SetTurnTime(int seconds) {
    m_nTurnSeconds = std::clamp(seconds, 0, kLongestTurnSeconds);
}

void CGameDlg::SetClockTimes(const TurnClock::Settings& times) {
    m_clockTimes = times;
}

void CGameDlg::OnHostClock(const std::string& sender, const ClockCommand& setting) {
    // Only the owner sets the room's clock; a battle under way keeps its own.
    if (!IsOwnerName(sender) || m_bBattleOn) {
        return;
    }
    m_nRoomTurnSeconds = std::clamp(setting.seconds, 0, kLongestTurnSeconds);
}

void CGameDlg::SetAnswerWake(int milliseconds, std::function<void()> onDue) {
    m_nAnswerWakeMs = onDue ? m_platform.MonotonicMs() + milliseconds : -1;
    m_answerWake = std::move(onDue);
    ArmTimer();
}

void CGameDlg::ArmTimer() {
    int64_t due = -1;
    for (int64_t at : {m_nAnswerWakeMs, m_nClockWakeMs}) {
        if (at >= 0 && (due < 0 || at < due)) {
            due = at;
        }
    }
    if (due < 0) {
        m_platform.StartTimer(0, nullptr);
        return;
    }
    const int64_t in = std::max<int64_t>(0, due - m_platform.MonotonicMs());
    m_platform.StartTimer(static_cast<int>(in), [this] { OnTimerDue(); });
}

void CGameDlg::OnTimerDue() {
    const int64_t now = m_platform.MonotonicMs();
    if (m_nAnswerWakeMs >= 0 && now >= m_nAnswerWakeMs) {
        std::function<void()> due = std::move(m_answerWake);
        m_answerWake = nullptr;
        m_nAnswerWakeMs = -1;
        due();
    }
    if (m_nClockWakeMs >= 0 && now >= m_nClockWakeMs) {
        m_nClockWakeMs = -1;
        OnClockDue();
    }
    ArmTimer();
}

void CGameDlg::ClockFollows(bool fresh) {
    if (!m_bBattleOn || m_bGameOver || m_nPlayers <= 0) {
        m_clock.Stop();
        m_nClockWakeMs = -1;
        ArmTimer();
        return;
    }
    const int64_t now = m_platform.MonotonicMs();
    if (!m_clock.Running()) {
        TurnClock::Settings settings = m_clockTimes;
        settings.fireMs = int64_t{m_nRoomTurnSeconds} * 1000 / std::max(settings.divisor, 1);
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

int CGameDlg::TimeoutRank(const std::string& late) const {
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
    if (m_strReportedOwner) {
        const int owner = m_listPlayers.Find(*m_strReportedOwner);
        start = owner == PlayerList::kNone ? 0 : owner + 1;
    }
    int rank = 1;
    for (int k = 0; k < count; ++k) {
        const std::string& name = m_listPlayers.Text((start + k) % count);
        if (EqualsNoCase(name, late) ||
            (m_strReportedOwner && EqualsNoCase(name, *m_strReportedOwner))) {
            continue;
        }
        if (EqualsNoCase(name, m_strPlayerName)) {
            return rank;
        }
        ++rank;
    }
    return -1;
}

void CGameDlg::ScheduleClock() {
    m_nClockWakeMs = -1;
    const auto& wait = m_clock.Current();
    if (wait && wait->deadlineMs >= 0) {
        const int64_t now = m_platform.MonotonicMs();
        const int64_t left = wait->deadlineMs - now;
        if (left > kCountdownMs) {
            m_nClockWakeMs = wait->deadlineMs - kCountdownMs;
        } else if (left > 0) {
            // The next whole second of the countdown.
            const int64_t part = left % 1000;
            m_nClockWakeMs = now + (part == 0 ? 1000 : part);
        } else if (m_nTimeoutStep != wait->step) {
            const int rank = TimeoutRank(wait->player);
            if (rank >= 0) {
                m_nClockWakeMs =
                    std::max(now, wait->deadlineMs + rank * m_clock.CurrentSettings().relayMs);
            }
        }
    }
    ArmTimer();
}

void CGameDlg::OnClockDue() {
    const auto& wait = m_clock.Current();
    if (!wait || wait->deadlineMs < 0) {
        return;
    }
    const int64_t now = m_platform.MonotonicMs();
    const int64_t left = wait->deadlineMs - now;
    const std::string name = WithoutControlBytes(wait->player);
    const char* task = wait->what == TurnClock::Awaits::Fire ? " to fire" : " to answer";
    if (left > 0 && left <= kCountdownMs) {
        const int64_t seconds = (left + 999) / 1000;
        m_strStatus = name + ": 0:" + (seconds < 10 ? "0" : "") + std::to_string(seconds) + task;
        if (m_nCountdownStep != wait->step) {
            m_nCountdownStep = wait->step;
            m_strCountdownSpoken = m_strStatus;
        }
        m_strCountdownLine = m_strStatus;
        Repaint();
    } else if (left <= 0) {
        if (!m_strStatus.empty() && m_strStatus == m_strCountdownLine) {
            m_strStatus = name + "'s time is up.";
            Repaint();
        }
        const int rank = TimeoutRank(wait->player);
        if (rank >= 0 && m_nTimeoutStep != wait->step &&
            now >= wait->deadlineMs + rank * m_clock.CurrentSettings().relayMs) {
            m_nTimeoutStep = wait->step;
            SendToHost(BuildCommand(CommandTimeout(wait->player, wait->step)));
        }
    }
    ScheduleClock();
}

void CGameDlg::OnHostTimeout(const std::string& /*sender*/, const TimeoutCommand& timeout) {
    const auto& wait = m_clock.Current();
    const int p = wait ? RosterPosition(wait->player) : -1;
    if (p < 0 || m_listPlayers.Mark(p) != 0 || !EqualsNoCase(timeout.player, wait->player)) {
        return;
    }
    const std::string name = m_listPlayers.Text(p);
    const bool answer = wait->what == TurnClock::Awaits::Answer;
    m_clock.Arrived(m_platform.MonotonicMs());
    AppendLog(LOG_OUT, WithoutControlBytes(name) + " ran out of time" +
                           (answer ? " to answer." : " to fire.") + "\r\n");
    PutOut(p, name);
    if (m_bBattleOn && !m_bGameOver) {
        ShowTurnLine();
    }
    ClockFollows(true);
    Repaint();
}

}  // namespace ironwake
