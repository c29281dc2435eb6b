#pragma once
// What must hold in every instance whatever the host sends: cell codes,
// the own fleet against the own board, and positions inside the store.
#include "engine/game_dlg.h"

namespace ironwake::fuzz {

// The first rule the instance breaks, or null when it keeps them all. The scan
// of every cell of all 50 boards is the costly part; each written code is
// checked as it is written (cell_write_check.cpp), so the scan is left to the
// end of each input.
const char* BrokenInvariant(const CGameDlg& dlg, bool wholeStore);

}  // namespace ironwake::fuzz
