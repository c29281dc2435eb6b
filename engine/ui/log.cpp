#include "engine/game_dlg.h"
#include "res/resource_ids.h"

namespace ironwake {

void CGameDlg::SetLogColor(ColorRef colour) {
    m_nLogColor = colour;
}

void CGameDlg::AppendLog(ColorRef colour, const std::string& text) {
    SetLogColor(colour);
    m_platform.LogInsertAtEnd(m_nLogColor, text);
    m_platform.LogScrollToEnd();
}

void CGameDlg::SetShotLogOn(bool on) {
    m_bShotLog = on;
    m_platform.CheckMenuItem(ID_OPTIONS_SHOT_LOG, on);
}

void CGameDlg::OnShotLogOn() {
    SetShotLogOn(!m_bShotLog);
}

}  // namespace ironwake
