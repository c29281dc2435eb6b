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

void CGameDlg::OnHostTimeout(const std::string& sender, const TimeoutCommand& timeout) {
    m_match.OnHostTimeout(sender, timeout);
}

}  // namespace ironwake
