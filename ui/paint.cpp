/*
 * Painting is an empty body, so nothing is drawn here.
 */
#include "ui/game_dlg.h"

namespace ironwake {

void CGameDlg::OnPaint(ICanvas&, int, int, bool) const {}

}  // namespace ironwake
