#pragma once
// The building blocks of the levels: which cells are worth a shot, and a fair
// pick among equally good ones.
#include <array>
#include <optional>

#include "bot/bot_random.h"
#include "bot/cell_set.h"
#include "bot/placement_density.h"

namespace ironwake::bot {

// Unknown cells that some remaining ship could still cover.
CellSet OpenCells(const OpponentView& view);

// The hunting lattice: the cells with (row + column) mod m = offset, m the
// shortest remaining ship, so every ship afloat covers at least one of them.
// Of the m lattices it takes the one with the fewest open cells left, as that
// one is covered soonest; ties go to the lowest offset. Only open cells.
CellSet HuntLattice(const OpponentView& view);

// Unknown cells next to an unresolved hit, scored by how well they continue
// it: 1 for a lone neighbour, more when it extends a line of hits, 0 where
// no remaining ship fits along that line through the cell.
std::array<int, kCells> LineTargetScores(const OpponentView& view);

// A uniform pick among the cells of `among`, or nothing when it is empty.
std::optional<Cell> PickAny(const CellSet& among, BotRandom& random);

// A uniform pick among the cells of `among` whose score is the highest
// (within a tiny margin, so rounding never decides); nothing when no cell of
// `among` scores above 0.
std::optional<Cell> PickBest(const Density& scores, const CellSet& among, BotRandom& random);

}  // namespace ironwake::bot
