/*
 * Empty bodies: host chat is ignored and SendChat sends nothing.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::OnHostChat(const std::string&, const std::string&) {}
void CGameDlg::SendChat() {}

}  // namespace ironwake
