#include "bot/placement_prior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "bot/placement_density.h"
#include "bot/ship_placements.h"
#include "model/ship_table.h"

namespace ironwake::bot {
namespace {

double WeightAt(const PlacementPrior& prior, int length, bool horizontal, Cell first) {
    const auto places = PlacementsOfLength(length);
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].horizontal == horizontal && places[i].first == first) {
            return prior.Weight(length, i);
        }
    }
    ADD_FAILURE() << "no such place";
    return 0;
}

TEST(ShipPlacements, CoverEveryPlaceOnceAndNoMore) {
    EXPECT_EQ(PlacementsOfLength(2).size(), 2u * 10 * 9);
    EXPECT_EQ(PlacementsOfLength(6).size(), 2u * 10 * 5);
    EXPECT_EQ(PlacementsOfLength(1).size(), 100u);
    EXPECT_EQ(PlacementsOfLength(10).size(), 20u);
    EXPECT_TRUE(PlacementsOfLength(0).empty());
    EXPECT_TRUE(PlacementsOfLength(11).empty());
}

// The draws 0..199 per axis: pointer cell 0 takes 32 of them, cells 1 to 8
// take 16 each and cell 9 takes 40; the ship's second cell sits under the
// pointer, pulled back inside at the edges. So a destroyer lying along row r
// starts in column 0 for pointer columns 0 and 1 (48 draws) and in column 8
// for pointer column 9 (40 draws).
TEST(PlacementPrior, EdgeBiasFollowsTheGamesDraws) {
    const PlacementPrior prior = PlacementPrior::EdgeBiased();
    const double draw = 1.0 / 200;
    EXPECT_NEAR(WeightAt(prior, 2, true, {0, 0}), 0.5 * 32 * draw * 48 * draw, 1e-12);
    EXPECT_NEAR(WeightAt(prior, 2, true, {5, 4}), 0.5 * 16 * draw * 16 * draw, 1e-12);
    EXPECT_NEAR(WeightAt(prior, 2, false, {8, 9}), 0.5 * 40 * draw * 40 * draw, 1e-12);
    // The command ship reaches the far end from pointer cells 5 to 9.
    EXPECT_NEAR(WeightAt(prior, 6, true, {3, 4}), 0.5 * 16 * draw * (4 * 16 + 40) * draw, 1e-12);
    EXPECT_NEAR(WeightAt(prior, 6, false, {1, 0}), 0.5 * 32 * draw * 16 * draw, 1e-12);
}

TEST(PlacementPrior, EachLengthSumsToOne) {
    for (const PlacementPrior& prior :
         {PlacementPrior::Uniform(), PlacementPrior::EdgeBiased(),
          PlacementPrior::Blend(PlacementPrior::Uniform(), PlacementPrior::EdgeBiased(), 0.3)}) {
        for (int length = 1; length <= 10; ++length) {
            double sum = 0;
            for (size_t i = 0; i < PlacementsOfLength(length).size(); ++i) {
                sum += prior.Weight(length, i);
            }
            EXPECT_NEAR(sum, 1.0, 1e-9) << length;
        }
    }
}

TEST(PlacementPrior, BadWeightsFallBackToUniform) {
    PlacementPrior prior = PlacementPrior::Uniform();
    prior.SetWeights(2, std::vector<double>(180, -1.0));
    EXPECT_NEAR(prior.Weight(2, 0), 1.0 / 180, 1e-12);
    prior.SetWeights(2, {5.0});  // the rest count as 0
    EXPECT_NEAR(prior.Weight(2, 0), 1.0, 1e-12);
    EXPECT_EQ(prior.Weight(2, 1), 0.0);
    prior.SetWeights(42, {1.0});  // no such length: ignored
}

TEST(PlacementPrior, TouchFactorBlendsAndNeverFallsBelowOne) {
    const PlacementPrior edge = PlacementPrior::EdgeBiased();
    EXPECT_EQ(edge.TouchFactor(), PlacementPrior::kTouchFactor);
    EXPECT_EQ(PlacementPrior::Uniform().TouchFactor(), 1.0);
    EXPECT_NEAR(PlacementPrior::Blend(PlacementPrior::Uniform(), edge, 0.25).TouchFactor(),
                1 + 0.25 * (PlacementPrior::kTouchFactor - 1), 1e-12);
    PlacementPrior prior = PlacementPrior::Uniform();
    for (double bad : {0.5, -3.0, std::nan(""), HUGE_VAL}) {
        prior.SetTouchFactor(bad);
        EXPECT_EQ(prior.TouchFactor(), 1.0) << bad;
    }
}

// A sunk destroyer on (5,0)-(5,1), a submarine afloat: every place over
// (5,2) touches the wreck, none over the far corner does.
TEST(PlacementDensity, PlacesTouchingAWreckTakeTheTouchFactor) {
    OpponentView view;
    view.Set({5, 0}, CELL_WRECK);
    view.Set({5, 1}, CELL_WRECK);
    view.remainingLengths = {3};
    const PlacementPrior plain = PlacementPrior::Uniform();
    PlacementPrior touching = PlacementPrior::Uniform();
    touching.SetTouchFactor(2.0);
    const Density before = PlacementDensity(view, {&plain});
    const Density after = PlacementDensity(view, {&touching});
    EXPECT_DOUBLE_EQ(after[CellIndex({5, 2})], 2 * before[CellIndex({5, 2})]);
    EXPECT_DOUBLE_EQ(after[CellIndex({4, 1})], 2 * before[CellIndex({4, 1})]);
    EXPECT_DOUBLE_EQ(after[CellIndex({0, 9})], before[CellIndex({0, 9})]);
    EXPECT_GT(after[CellIndex({5, 4})], before[CellIndex({5, 4})]);
    EXPECT_LT(after[CellIndex({5, 4})], 2 * before[CellIndex({5, 4})]);
    EXPECT_EQ(after[CellIndex({5, 1})], 0.0);
}

}  // namespace
}  // namespace ironwake::bot
