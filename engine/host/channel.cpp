/*
 * Carries texts between the match and the chat host, and keeps the notice of an unreachable host
 * from repeating until a post succeeds.
 */
#include "engine/game_dlg.h"
#include "protocol/host_text.h"

namespace ironwake {

bool CGameDlg::SendToHost(const std::string& body) {
    const std::string envelope = HostEnvelope(m_match.Launch(), body);
    // An empty envelope is never posted; after either failure the notice flag stays as it was.
    if (envelope.empty() || !m_platform.PostToHost(m_match.Launch().m_hHostWnd, envelope)) {
        return false;
    }
    m_hostUnreachableShown = false;
    return true;
}

void CGameDlg::OnHostUnreachable() {
    if (m_hostUnreachableShown) {
        return;
    }
    m_hostUnreachableShown = true;
    AppendLog(LOG_OUT, "*** The chat host cannot be reached. ***\r\n");
}

void CGameDlg::ReceiveHostText(const std::string& text) {
    m_match.ReceiveHostText(text);
}

void CGameDlg::DispatchHostMessage(const std::string& sender, const std::string& payload) {
    m_match.DispatchHostMessage(sender, payload);
}

}  // namespace ironwake
