/*
 * Gives two CGameDlg methods empty bodies that ignore their arguments.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::DropShip(uint32_t, int32_t, int32_t) {}
void CGameDlg::LiftShip(uint8_t) {}

}  // namespace ironwake
