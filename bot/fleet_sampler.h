#pragma once
// The chance that each unknown cell holds a ship, over whole fleets drawn
// at random consistent with everything the view shows: ships apart from one
// another, off misses and wrecks, every unresolved hit under some ship, no
// ship afloat wholly hit. Ships laid one at a time each over its own places
// count fleets that cannot be, which misleads most where ships crowd.
#include "bot/bot_random.h"
#include "bot/opponent_view.h"
#include "bot/placement_density.h"
#include "bot/placement_prior.h"

namespace ironwake::bot {

struct SampleSettings {
    int fleets = 1500;    // drawn fleets that fit, at most
    int attempts = 6000;  // draws, fitting or not, at most
    // A ship afloat drawn beside one drawn before it counts the prior's
    // touch factor to this power (0: ships afloat touch as often as not).
    double afloatTouch = 0.25;
    // The shortest ship's cells count this many times over (see
    // HardSettings::huntShortest).
    double shortestFactor = 1.0;
};

// Unknown cells by the weight of the drawn fleets covering them; all 0 when
// no draw fit (a view that no fleet explains, or too crowded to hit on).
// Draws each ship's place by `prior` (its touch factor included), so a
// fleet comes up as often as the prior gives it.
Density SampledDensity(const OpponentView& view, const PlacementPrior& prior,
                       const SampleSettings& settings, BotRandom& random);

}  // namespace ironwake::bot
