/*
 * Gives seven more CGameDlg methods empty bodies, so a call returns at once, leaves the game state
 * alone and ignores its texts.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::OnHostRoomEnter(const std::string&, const std::string&) {}
void CGameDlg::OnHostRoomExit(const std::string&, const std::string&) {}
void CGameDlg::OnHostStart(const std::string&, const std::string&) {}
void CGameDlg::OnHostReset(const std::string&, const std::string&) {}
void CGameDlg::OnHostReady(const std::string&, const std::string&) {}
void CGameDlg::StartBattle() {}
void CGameDlg::DeclareReady() {}

}  // namespace ironwake
