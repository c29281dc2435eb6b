#pragma once
// Whom the own player may fire at: the rules the window's player list and the
// computer player share.
#include "match/match.h"

namespace ironwake {

// Past the roster, the own entry, or a player who is out: no shot goes there.
bool TargetBlocked(const Match& match, int position);
// In the battle with one opponent left, the selection moves to that one; a
// selection that may be fired at is no longer blocked. True when the
// selection moved.
bool TargetWhatIsShown(Match& match);

}  // namespace ironwake
