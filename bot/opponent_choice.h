#pragma once
// Which opponent a computer player shoots at when it has several.
#include <optional>
#include <span>

#include "bot/opponent_view.h"

namespace ironwake::bot {

struct OpponentCandidate {
    int position = 0;
    // False for the own position, a player out of the game, or one not on
    // the roster: the game refuses shots at them.
    bool shootable = false;
    OpponentView view;
};

// Ship cells of this opponent still to be hit: the ships afloat less the hits
// already on them.
int CellsLeftToHit(const OpponentView& view);

// The shootable opponent closest to elimination: fewest cells left to hit;
// then the one with more hits on ships afloat, as a wounded ship is the
// cheapest to finish; then the lowest position. Opponents with no ship afloat
// or no unknown cell are passed over. Nothing when no one qualifies.
std::optional<int> ChooseOpponent(std::span<const OpponentCandidate> candidates);

}  // namespace ironwake::bot
