#include "bot/fleet_sampler.h"

#include <gtest/gtest.h>

#include <numeric>

#include "bot/cell_set.h"
#include "bot/ship_placements.h"
#include "tests/bot/board_sketch.h"

namespace ironwake::bot {
namespace {

using testing::Sketch;

CellSet Beside(const CellSet& cells) {
    CellSet around;
    cells.ForEach([&](int i) {
        const Cell cell = CellAt(i);
        for (const auto& [dr, dc] :
             {std::pair{0, 1}, std::pair{1, 0}, std::pair{0, -1}, std::pair{-1, 0}}) {
            if (OnBoard(cell.row + dr, cell.column + dc) &&
                !cells.Has(CellIndex({cell.row + dr, cell.column + dc}))) {
                around.Add(CellIndex({cell.row + dr, cell.column + dc}));
            }
        }
    });
    return around;
}

// The chance of a ship on each unknown cell over every fleet the view allows:
// each pair of places apart, off misses and wrecks, covering every hit,
// neither ship wholly on hits. A fleet counts `touch` for each ship beside a
// wreck and once more when its two ships touch; the first (shorter) ship's
// cells count `shortest` times over.
std::array<double, kCells> ExactChance(const OpponentView& view, double touch, double shortest) {
    const CellSet blocked = CellsWithCode(view, CELL_MISS) | CellsWithCode(view, CELL_WRECK);
    const CellSet hits = CellsWithCode(view, CELL_HIT);
    const CellSet unknown = UnknownCells(view);
    const auto fits = [&](const CellSet& cells) {
        return !cells.Intersects(blocked) && cells.Intersects(unknown);
    };
    const CellSet nearWrecks = Beside(CellsWithCode(view, CELL_WRECK));
    std::array<double, kCells> count{};
    double fleets = 0;
    for (const auto& a : PlacementsOfLength(view.remainingLengths[0])) {
        for (const auto& b : PlacementsOfLength(view.remainingLengths[1])) {
            const CellSet both = a.cells | b.cells;
            if (!fits(a.cells) || !fits(b.cells) || a.cells.Intersects(b.cells) ||
                (both & hits).Count() != hits.Count()) {
                continue;
            }
            double weight = 1;
            for (const CellSet* ship : {&a.cells, &b.cells}) {
                weight *= ship->Intersects(nearWrecks) ? touch : 1.0;
            }
            weight *= Beside(a.cells).Intersects(b.cells) ? touch : 1.0;
            fleets += weight;
            (both & unknown).ForEach([&](int i) { count[static_cast<size_t>(i)] += weight; });
            (a.cells & unknown).ForEach([&](int i) {
                count[static_cast<size_t>(i)] += weight * (shortest - 1);
            });
        }
    }
    for (double& c : count) {
        c /= fleets;
    }
    return count;
}

// Cramped corners where ships laid one at a time mislead: two hits that one
// ship or two may explain, a wreck in the way, ships that crowd each other;
// with every place alike, with a placer whose ships touch three times as
// often, beside wrecks and beside each other, and with the shorter ship
// weighed twice (drawn or summed over, as the hits fall).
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
    for (const auto& [touch, shortest] : {std::pair{1.0, 1.0}, {3.0, 1.0}, {1.0, 2.0}}) {
        PlacementPrior prior = PlacementPrior::Uniform();
        prior.SetTouchFactor(touch);
        SampleSettings settings{20000, 200000};
        settings.afloatTouch = 1;
        settings.shortestFactor = shortest;
        for (size_t v = 0; v < views.size(); ++v) {
            const auto exact = ExactChance(views[v], touch, shortest);
            BotRandom random(v + 1);
            const Density sampled = SampledDensity(views[v], prior, settings, random);
            // Each fleet puts its ship cells less the hits on unknown cells.
            const double perFleet = std::accumulate(exact.begin(), exact.end(), 0.0);
            const double total = std::accumulate(sampled.begin(), sampled.end(), 0.0);
            ASSERT_GT(total, 0) << "view " << v;
            for (int i = 0; i < kCells; ++i) {
                EXPECT_NEAR(sampled[static_cast<size_t>(i)] / total * perFleet,
                            exact[static_cast<size_t>(i)], 0.02)
                    << "touch " << touch << " shortest " << shortest << " view " << v << " cell "
                    << i;
            }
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
