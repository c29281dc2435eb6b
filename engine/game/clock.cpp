// The window's side of the turn clock, which the match keeps: the command
// that puts a late player out. Every instance applies it where it falls in
// room order, so all reach the same verdict.
#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {

void CGameDlg::SetTurnTime(int seconds) {
    m_match.SetTurnTime(seconds);
}

void CGameDlg::SetClockTimes(const TurnClock::Settings& times) {
    m_match.SetClockTimes(times);
}

void CGameDlg::OnHostClock(const std::string& sender, const ClockCommand& setting) {
    m_match.OnHostClock(sender, setting);
}

void CGameDlg::OnHostTimeout(const std::string& /*sender*/, const TimeoutCommand& timeout) {
    const auto& wait = m_match.m_clock.Current();
    const int p = wait ? m_match.RosterPosition(wait->player) : -1;
    if (p < 0 || m_match.m_listPlayers.Mark(p) != 0 ||
        !EqualsNoCase(timeout.player, wait->player)) {
        return;
    }
    const std::string name = m_match.m_listPlayers.Text(p);
    const bool answer = wait->what == TurnClock::Awaits::Answer;
    m_match.m_clock.Arrived(m_platform.MonotonicMs());
    AppendLog(LOG_OUT, WithoutControlBytes(name) + " ran out of time" +
                           (answer ? " to answer." : " to fire.") + "\r\n");
    m_match.PutOut(p, name);
    if (m_match.m_bBattleOn && !m_match.m_bGameOver) {
        m_match.ShowTurnLine();
    }
    m_match.ClockFollows(true);
    Repaint();
}

}  // namespace ironwake
