#pragma once
// Fleets for the computer player's simulation, placed the way the game's
// "Random Placement" places them, from a seeded generator.
#include <array>
#include <cstdint>

#include "bot/opponent_view.h"

namespace ironwake::bench {

// The own board after one random placement from the dock: ship i on the
// cells holding code 3 + i. The same seed gives the same fleet.
std::array<uint8_t, bot::kCells> RandomFleetBoard(uint64_t seed);

// Every ship at a uniformly drawn free place, as a player placing by hand
// with no habits might: a check that a level does not lean on the edge bias.
std::array<uint8_t, bot::kCells> UniformFleetBoard(uint64_t seed);

}  // namespace ironwake::bench
