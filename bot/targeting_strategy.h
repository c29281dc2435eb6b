#pragma once
// Picks the next cell to shoot on one opponent's board.
#include <optional>

#include "bot/bot_random.h"
#include "bot/fleet_sampler.h"
#include "bot/opponent_habits.h"
#include "bot/opponent_view.h"
#include "bot/placement_prior.h"

namespace ironwake::bot {

enum class BotLevel {
    Easy,    // random shots, now and then a neighbour of a hit
    Normal,  // hunts on a parity lattice, then follows hits along their line
    Hard,    // shoots where most of the still possible fleets would be hit
};

struct HardSettings {
    double hitFactor = 1000.0;
    // With no wounded ship, favour the hunting lattice (see HuntLattice): a
    // cell off it counts `offLattice` of its density (0: never shot there
    // while the lattice has a cell worth a shot).
    bool huntOnParity = true;
    double offLattice = 0.8;
    // When set, used in place of the opponent's habits; must outlive the
    // strategy.
    const PlacementPrior* prior = nullptr;
    // Aim by whole fleets drawn at random (see SampledDensity) rather than
    // by each ship's places alone.
    bool sampleFleets = true;
    SampleSettings sampling;
    // In the hunt the shortest ship's chance at a cell counts this many
    // times over when the next ship afloat is longer: once it is found the
    // lattice of the hunt coarsens, and a short ship left to the end is
    // the dearest to find.
    double huntShortest = 2.0;
};

class TargetingStrategy {
public:
    TargetingStrategy(BotLevel level, uint64_t seed, HardSettings hard = {});

    // A cell without a shot result, or nothing when the board has none left.
    // The same view, habits and history of calls give the same cell. Hard
    // aims by what `habits` knows of the opponent; null: an opponent never seen.
    std::optional<Cell> ChooseShot(const OpponentView& view,
                                   const OpponentHabits* habits = nullptr);

    BotLevel Level() const { return m_level; }

private:
    std::optional<Cell> ChooseEasy(const OpponentView& view);
    std::optional<Cell> ChooseNormal(const OpponentView& view);
    std::optional<Cell> ChooseHard(const OpponentView& view, const OpponentHabits& habits);

    BotLevel m_level;
    BotRandom m_random;
    HardSettings m_hard;
    OpponentHabits m_unknownOpponent;
};

}  // namespace ironwake::bot
