#pragma once
// What must hold in every instance whatever the host sends: cell codes,
// the own fleet against the own board, and positions inside the store.
#include "ui/game_dlg.h"

namespace ironwake::fuzz {

// The first rule the instance breaks, or null when it keeps them all.
const char* BrokenInvariant(const CGameDlg& dlg);

}  // namespace ironwake::fuzz
