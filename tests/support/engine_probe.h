#pragma once
// The one way past the engine's own commands, for tests and benchmarks only:
// a state no short match reaches, set by hand. Everything else a test reads
// through the engine's views and reaches by playing to it.
#include "engine/game_dlg.h"

namespace ironwake {

struct EngineProbe {
    static GameState& State(CGameDlg& dlg) { return dlg.m_match; }
    static PlayerList& Players(CGameDlg& dlg) { return dlg.m_match.m_listPlayers; }
};

inline GameState& StateOf(CGameDlg& dlg) {
    return EngineProbe::State(dlg);
}
inline PlayerList& PlayersOf(CGameDlg& dlg) {
    return EngineProbe::Players(dlg);
}

}  // namespace ironwake
