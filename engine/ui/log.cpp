#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::SetLogColor(ColorRef colour) {
    m_logColour = colour;
}

void CGameDlg::AppendLog(ColorRef colour, const std::string& text) {
    SetLogColor(colour);
    m_platform.LogInsertAtEnd(m_logColour, text);
    m_platform.LogScrollToEnd();
}

void CGameDlg::SetShotLogOn(bool on) {
    m_shotLog = on;
    m_platform.CheckMenuItem(ID_OPTIONS_SHOT_LOG, on);
}

void CGameDlg::OnShotLogOn() {
    SetShotLogOn(!m_shotLog);
}

}  // namespace ironwake
