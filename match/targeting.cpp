/*
 * Reads the roster size, own position and out marks to decide where a shot may go, and changes the
 * selection only through the match.
 */
#include "match/targeting.h"

namespace ironwake {

bool TargetBlocked(const Match& match, int position) {
    // position >= m_nPlayers is position > m_nPlayers - 1 without its overflow.
    return position >= match.State().m_nPlayers || position == match.State().m_nOwnIndex ||
           match.Players().Mark(position) == 1;
}

bool TargetWhatIsShown(Match& match) {
    const GameState& state = match.State();
    if (!state.m_bBattleOn || state.m_bGameOver || state.m_nOwnIndex >= state.m_nPlayers) {
        return false;
    }
    int only = PlayerList::kNone;
    int opponents = 0;
    for (int position = 0; position < state.m_nPlayers; ++position) {
        if (position != state.m_nOwnIndex && match.Players().Mark(position) != 1) {
            only = position;
            ++opponents;
        }
    }
    const bool moved = opponents == 1 && match.Players().Selection() != only;
    if (moved) {
        match.SelectPlayer(only);
    }
    // Read afresh, since the selection may just have moved. The block is only lifted here: a
    // selection that may not be fired at keeps its flag.
    const int target = match.Players().Selection();
    if (target >= 0 && !TargetBlocked(match, target)) {
        match.SetTargetBlocked(false);
    }
    return moved;
}

}  // namespace ironwake
