#pragma once
// "Random Placement": the own fleet laid from a source of draws, by cell,
// through the match's own intents. The window's button and the computer
// player both use it, so one source of draws gives one fleet.
#include <array>

#include "match/match.h"
#include "match/random_source.h"

namespace ironwake {

// Which ships landed this time; a ship that found no room keeps the cells it
// had, or stays in the dock.
using ShipsLanded = std::array<bool, kShipCount>;

// Seeds the source, then drops each ship in turn at drawn points until it
// lands. Each draw of a point stands for a pointer position on the own grid
// as the window draws it, `m_nCellSize` units a cell past a one-cell margin,
// with the ship held by its second cell. Nothing happens once the fleet may
// no longer move.
ShipsLanded PlaceFleetAtRandom(Match& match, IRandomSource& random);

}  // namespace ironwake
