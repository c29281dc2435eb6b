/*
 * Appends text to the end of the log in a given colour and scrolls it into view.
 */
#include "engine/game_dlg.h"

namespace ironwake {

void CGameDlg::SetLogColor(ColorRef colour) {
    m_nLogColor = colour;
}

void CGameDlg::AppendLog(ColorRef colour, const std::string& text) {
    SetLogColor(colour);
    m_platform.LogInsertAtEnd(m_nLogColor, text);
    m_platform.LogScrollToEnd();
}

}  // namespace ironwake
