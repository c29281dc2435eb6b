#pragma once
// The yardstick the hard level is measured against: a plain density hunter.
// Each ship afloat is laid over every place that misses and wrecks leave
// open, places through unresolved hits counting far more; it shoots the
// cell most places cover, in the hunt only on the lattice of the shortest
// ship afloat. It knows what the hard level knows (hit, miss, a sunk ship's
// cells) and, unless given `prior`, nothing of the opponent; with it, each
// place also counts by its weight there, as a hunter that knows how the
// opponent places would count it.
#include <optional>

#include "bot/bot_random.h"
#include "bot/opponent_view.h"
#include "bot/placement_prior.h"

namespace ironwake::bench {

std::optional<Cell> ReferenceShot(const bot::OpponentView& view, bot::BotRandom& random,
                                  const bot::PlacementPrior* prior = nullptr);

}  // namespace ironwake::bench
