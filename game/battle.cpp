/*
 * Gives seven CGameDlg methods empty bodies: calling them changes nothing, and the coordinates,
 * codes and host texts passed in are ignored.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::FireAt(int32_t, int32_t) {}
void CGameDlg::ResolveIncomingShot(uint8_t, uint8_t) {}
void CGameDlg::AdvanceTurn() {}
void CGameDlg::OnHostFire(const std::string&, const std::string&) {}
void CGameDlg::OnHostStatus(const std::string&, const std::string&) {}
void CGameDlg::OnHostSunk(const std::string&, const std::string&) {}
void CGameDlg::OnHostOut(const std::string&, const std::string&) {}

}  // namespace ironwake
