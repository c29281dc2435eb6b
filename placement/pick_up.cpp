/*
 * Gives three CGameDlg methods empty bodies that ignore their arguments.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::PickUpShip(int32_t, int32_t) {}
void CGameDlg::DragShips(int32_t, int32_t) {}
void CGameDlg::RotateShip(uint32_t, int32_t, int32_t) {}

}  // namespace ironwake
