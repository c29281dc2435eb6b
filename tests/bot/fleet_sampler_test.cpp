#include "bot/fleet_sampler.h"

#include <gtest/gtest.h>

#include <numeric>

#include "bot/cell_set.h"
#include "bot/ship_placements.h"
#include "tests/bot/board_sketch.h"

namespace ironwake::bot {
namespace {

using testing::Sketch;

// The chance of a ship on each unknown cell over every fleet the view allows,
// all alike: each pair of places apart, off misses and wrecks, covering every
// hit, neither ship wholly on hits.
std::array<double, kCells> ExactChance(const OpponentView& view) {
    const CellSet blocked = CellsWithCode(view, CELL_MISS) | CellsWithCode(view, CELL_WRECK);
    const CellSet hits = CellsWithCode(view, CELL_HIT);
    const CellSet unknown = UnknownCells(view);
    const auto fits = [&](const CellSet& cells) {
        return !cells.Intersects(blocked) && cells.Intersects(unknown);
    };
    std::array<double, kCells> count{};
    double fleets = 0;
    for (const auto& a : PlacementsOfLength(view.remainingLengths[0])) {
        for (const auto& b : PlacementsOfLength(view.remainingLengths[1])) {
            const CellSet both = a.cells | b.cells;
            if (!fits(a.cells) || !fits(b.cells) || a.cells.Intersects(b.cells) ||
                (both & hits).Count() != hits.Count()) {
                continue;
            }
            fleets += 1;
            (both & unknown).ForEach([&](int i) { count[static_cast<size_t>(i)] += 1; });
        }
    }
    for (double& c : count) {
        c /= fleets;
    }
    return count;
}

// Cramped corners where ships laid one at a time mislead: two hits that one
// ship or two may explain, a wreck in the way, ships that crowd each other.
TEST(FleetSampler, DrawsFleetsAsOftenAsTheyCanBe) {
    const std::vector<OpponentView> views = {
        Sketch({"....oooooo", ".xx.oooooo", "....oooooo", "oooooooooo", "oooooooooo", "oooooooooo",
                "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"},
               {2, 3}),
        Sketch({".....#oooo", "x....#oooo", ".....ooooo", "oooooooooo", "oooooooooo", "oooooooooo",
                "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"},
               {3, 4}),
        Sketch({"......oooo", "oooooooooo", "......oooo", "oooooooooo", "oooooooooo", "oooooooooo",
                "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"},
               {2, 4}),
    };
    for (size_t v = 0; v < views.size(); ++v) {
        const auto exact = ExactChance(views[v]);
        BotRandom random(v + 1);
        const Density sampled =
            SampledDensity(views[v], PlacementPrior::Uniform(), {20000, 200000}, random);
        // Each fleet puts its ship cells less the hits on unknown cells.
        const double perFleet = std::accumulate(exact.begin(), exact.end(), 0.0);
        const double total = std::accumulate(sampled.begin(), sampled.end(), 0.0);
        ASSERT_GT(total, 0) << "view " << v;
        for (int i = 0; i < kCells; ++i) {
            EXPECT_NEAR(sampled[static_cast<size_t>(i)] / total * perFleet,
                        exact[static_cast<size_t>(i)], 0.02)
                << "view " << v << " cell " << i;
        }
    }
}

TEST(FleetSampler, NothingWhenNoFleetFits) {
    // Two ships afloat and room for one only.
    const OpponentView view =
        Sketch({"...ooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo",
                "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo"},
               {2, 3});
    BotRandom random(1);
    const Density d = SampledDensity(view, PlacementPrior::Uniform(), {}, random);
    EXPECT_EQ(std::accumulate(d.begin(), d.end(), 0.0), 0.0);
}

}  // namespace
}  // namespace ironwake::bot
