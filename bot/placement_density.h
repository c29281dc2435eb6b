#pragma once
// For every unknown cell, how many of the remaining ships' possible places
// cover it, each place weighted by a prior and by the hits it explains.
#include <array>

#include "bot/opponent_view.h"
#include "bot/placement_prior.h"

namespace ironwake::bot {

struct DensitySettings {
    const PlacementPrior* prior = nullptr;  // null: every place alike
    // Each unresolved hit a place covers multiplies its weight by this; a
    // large value keeps the search on a wounded ship.
    double hitFactor = 1.0;
};

using Density = std::array<double, kCells>;

// A place is possible when it covers no miss and no wreck. Known cells get 0.
// One that touches a wreck side by side or end to end also takes the prior's
// touch factor.
Density PlacementDensity(const OpponentView& view, const DensitySettings& settings);

}  // namespace ironwake::bot
