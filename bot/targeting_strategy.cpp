/*
 * Turns a view of one board into the next cell to shoot, by one of three levels. Each level may
 * come back with nothing, and ChooseShot then picks an unknown cell at random. All picks and fleet
 * draws share one generator, so a result depends on the calls made before it.
 */
#include "bot/targeting_strategy.h"

#include "bot/shot_candidates.h"

#include <algorithm>

namespace ironwake::bot {
namespace {

Density ToDensity(const std::array<int, kCells>& scores) {
    Density d{};
    for (size_t i = 0; i < d.size(); ++i) {
        d[i] = scores[i];
    }
    return d;
}

}  // namespace

TargetingStrategy::TargetingStrategy(BotLevel level, uint64_t seed, HardSettings hard)
    : m_level(level), m_random(seed), m_hard(hard) {}

std::optional<Cell> TargetingStrategy::ChooseShot(const OpponentView& view,
                                                  const OpponentHabits* habits) {
    std::optional<Cell> shot;
    switch (m_level) {
        case BotLevel::Easy:
            shot = ChooseEasy(view);
            break;
        case BotLevel::Normal:
            shot = ChooseNormal(view);
            break;
        case BotLevel::Hard:
            shot = ChooseHard(view, habits ? *habits : m_unknownOpponent);
            break;
    }
    // A view no fleet fits (a wrong list of ships afloat, say) still gets a
    // shot at an unknown cell.
    return shot ? shot : PickAny(UnknownCells(view), m_random);
}

std::optional<Cell> TargetingStrategy::ChooseEasy(const OpponentView& view) {
    // The coin is tossed only when there is a hit to follow; without one no draw is used up here.
    if (CountUnresolvedHits(view) > 0 && m_random.Chance(1, 2)) {
        const auto scores = LineTargetScores(view);
        CellSet next;
        for (int i = 0; i < kCells; ++i) {
            if (scores[static_cast<size_t>(i)] > 0) {
                next.Add(i);
            }
        }
        // Empty when no remaining ship fits along a line through the hits; the shot is then a
        // random one.
        if (auto shot = PickAny(next, m_random)) {
            return shot;
        }
    }
    return PickAny(UnknownCells(view), m_random);
}

std::optional<Cell> TargetingStrategy::ChooseNormal(const OpponentView& view) {
    if (CountUnresolvedHits(view) > 0) {
        if (auto shot = PickBest(ToDensity(LineTargetScores(view)), UnknownCells(view), m_random)) {
            return shot;
        }
    }
    return PickAny(HuntLattice(view), m_random);
}

std::optional<Cell> TargetingStrategy::ChooseHard(const OpponentView& view,
                                                  const OpponentHabits& habits) {
    const PlacementPrior learned = m_hard.prior ? PlacementPrior::Uniform() : habits.PriorFor(view);
    const PlacementPrior& prior = m_hard.prior ? *m_hard.prior : learned;
    Density density{};
    if (m_hard.sampleFleets) {
        SampleSettings sampling = m_hard.sampling;
        const std::vector<int> lengths = UsableLengths(view.remainingLengths);
        // Lengths are ascending, so afloat 2, 3, 3 raises the factor for the 2, while 2, 2, 3
        // leaves the configured one.
        if (CountUnresolvedHits(view) == 0 && lengths.size() >= 2 && lengths[0] < lengths[1]) {
            sampling.shortestFactor = m_hard.huntShortest;
        }
        density = SampledDensity(view, prior, sampling, m_random);
    }
    // Reached both when sampling is off and when no drawn fleet fit.
    if (std::none_of(density.begin(), density.end(), [](double d) { return d > 0; })) {
        density = PlacementDensity(view, {&prior, m_hard.hitFactor});
    }
    // In the hunt a cell off the lattice counts for less, not nothing: a far
    // likelier one there is worth the shot.
    if (m_hard.huntOnParity && CountUnresolvedHits(view) == 0) {
        // With offLattice 0.8, an off-lattice cell of 0.5 counts 0.4 and still beats a lattice
        // cell of 0.35.
        const CellSet lattice = HuntLattice(view);
        for (int i = 0; i < kCells; ++i) {
            if (!lattice.Has(i)) {
                density[static_cast<size_t>(i)] *= m_hard.offLattice;
            }
        }
    }
    return PickBest(density, UnknownCells(view), m_random);
}

}  // namespace ironwake::bot
