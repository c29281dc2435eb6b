#pragma once
// Picks the next cell to shoot on one opponent's board.
#include <optional>

#include "bot/bot_random.h"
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
    // Share of the game's edge-biased placement in the prior; the rest is
    // uniform, for players who place their ships by hand.
    double edgeShare = 0.7;
    // With no wounded ship, shoot only the hunting lattice (see HuntLattice).
    bool huntOnParity = true;
    // When set, used in place of the blend above; must outlive the strategy.
    const PlacementPrior* prior = nullptr;
};

class TargetingStrategy {
public:
    TargetingStrategy(BotLevel level, uint64_t seed, HardSettings hard = {});

    // A cell without a shot result, or nothing when the board has none left.
    // The same view and the same history of calls give the same cell.
    std::optional<Cell> ChooseShot(const OpponentView& view);

    BotLevel Level() const { return m_level; }

private:
    std::optional<Cell> ChooseEasy(const OpponentView& view);
    std::optional<Cell> ChooseNormal(const OpponentView& view);
    std::optional<Cell> ChooseHard(const OpponentView& view);

    BotLevel m_level;
    BotRandom m_random;
    HardSettings m_hard;
    PlacementPrior m_prior;
};

}  // namespace ironwake::bot
