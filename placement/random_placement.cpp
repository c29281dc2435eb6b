#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::PlaceRandomly() {}

}  // namespace ironwake
