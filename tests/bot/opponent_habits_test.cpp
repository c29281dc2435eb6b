/*
 * Checks how evidence about an opponent's ship placement shifts the prior used to guess where
 * their ships lie. Fleets revealed after a match go in through Learn, while shots of the current
 * match come in through the view handed to PriorFor. Both effects are read off one probe, the
 * weight of a length 2 ship lying in the top left corner, which is far likelier under the
 * edge-biased prior than under the uniform one. The later tests cover the per-name store: key
 * matching, rejected reveals and its size limit.
 */
#include "bot/opponent_habits.h"

#include <gtest/gtest.h>

#include <vector>

#include "bot/ship_placements.h"
#include "model/ship_table.h"

namespace ironwake::bot {
namespace {

// The index found here is the one PlacementPrior::Weight expects, so both must use the order of
// PlacementsOfLength. A missing place fails the test but returns 0, and the caller carries on with
// the first place's weight.
size_t PlaceOf(const PlacedShip& ship) {
    const auto places = PlacementsOfLength(ship.length);
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].horizontal == ship.horizontal && places[i].first == ship.first) {
            return i;
        }
    }
    ADD_FAILURE() << "no such place";
    return 0;
}

// Ships in the middle of the board, where "Random Placement" seldom puts them.
const std::vector<PlacedShip> kInnerFleet = {
    {2, {2, 3}, true}, {3, {3, 3}, true}, {4, {4, 3}, true}, {5, {5, 2}, true}, {6, {6, 2}, true}};
// Ships along the edges, where it mostly does.
const std::vector<PlacedShip> kEdgeFleet = {{6, {0, 0}, true},
                                            {5, {9, 0}, true},
                                            {3, {0, 7}, true},
                                            {4, {2, 9}, false},
                                            {2, {2, 0}, false}};

const PlacedShip kCornerDestroyer{2, {0, 0}, true};

// Works on a copy and replaces its lengths, so two calls differ only by the habits and the cells
// of the view.
double CornerWeight(const OpponentHabits& habits, const OpponentView& view = {}) {
    OpponentView withShips = view;
    withShips.remainingLengths = RemainingLengths({});
    return habits.PriorFor(withShips).Weight(2, PlaceOf(kCornerDestroyer));
}

struct HabitCase {
    const char* name;
    const std::vector<PlacedShip>* fleet;
    const PlacementPrior* expected;
};

void PrintTo(const HabitCase& c, std::ostream* os) {
    *os << c.name;
}

const PlacementPrior kUniform = PlacementPrior::Uniform();
const PlacementPrior kEdge = PlacementPrior::EdgeBiased();

class LearnedHabit : public ::testing::TestWithParam<HabitCase> {};

// A few fleets of one habit are enough for the belief to settle on it.
TEST_P(LearnedHabit, SettlesOnTheHabitOfTheRevealedFleets) {
    const HabitCase c = GetParam();
    OpponentHabits habits;
    for (int match = 0; match < 3; ++match) {
        habits.Learn(*c.fleet);
    }
    EXPECT_EQ(habits.FleetsSeen(), 3);
    const double expected = c.expected->Weight(2, PlaceOf(kCornerDestroyer));
    // The margin is relative because the targets differ in size: 1/180, about 0.0056, when
    // uniform, and 0.5 * 48/200 * 32/200 = 0.0192 when edge-biased.
    EXPECT_NEAR(CornerWeight(habits), expected, 0.02 * expected);
    EXPECT_NEAR(habits.PriorFor({}).TouchFactor(), c.expected->TouchFactor(), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Fleets, LearnedHabit,
                         ::testing::Values(HabitCase{"Inner", &kInnerFleet, &kUniform},
                                           HabitCase{"Edges", &kEdgeFleet, &kEdge}));

// Within the match, ships struck along the edges speak for "Random Placement"
// and misses there against it.
TEST(OpponentHabits, ShotsAlongTheEdgesMoveTheBelief) {
    OpponentHabits habits;
    OpponentView struck;
    for (int i = 0; i < kSide; ++i) {
        // Eleven wreck cells, six in the top row and five in the bottom one, with misses filling
        // the rest of both rows.
        struck.Set({0, i}, i < 6 ? CELL_WRECK : CELL_MISS);
        struck.Set({kSide - 1, i}, i < 5 ? CELL_WRECK : CELL_MISS);
    }
    EXPECT_GT(CornerWeight(habits, struck), 1.25 * CornerWeight(habits));

    // Learned only after the first comparison, which needs fresh habits. It leans the belief
    // towards the edges, giving the misses something to pull down.
    habits.Learn(kEdgeFleet);
    OpponentView missed;
    for (int i = 0; i < kSide; ++i) {
        missed.Set({0, i}, CELL_MISS);
        missed.Set({kSide - 1, i}, CELL_MISS);
    }
    EXPECT_LT(CornerWeight(habits, missed), 0.75 * CornerWeight(habits));
}

TEST(OpponentMemory, KeepsEachOpponentApartByNameInAnyCase) {
    OpponentMemory memory;
    memory.Learn("Ada", kInnerFleet);
    memory.Learn("ADA", kInnerFleet);
    EXPECT_EQ(memory.Of("ada").FleetsSeen(), 2);
    EXPECT_EQ(memory.Of("Bob").FleetsSeen(), 0);
    EXPECT_NE(CornerWeight(memory.Of("Ada")), CornerWeight(memory.Of("Bob")));
}

// A reveal from a peer may hold anything: ships off the board teach nothing.
TEST(OpponentMemory, IgnoresShipsOffTheBoard) {
    OpponentMemory memory;
    // The second ship would end in column 5 + 6 - 1 = 10 and the third in row 11, both past the
    // last index, 9.
    const std::vector<PlacedShip> junk = {{2, {-1, 0}, true},
                                          {6, {0, 5}, true},
                                          {5, {7, 0}, false},
                                          {0, {0, 0}, true},
                                          {11, {0, 0}, true}};
    memory.Learn("Eve", junk);
    EXPECT_EQ(memory.Of("Eve").FleetsSeen(), 0);
    EXPECT_DOUBLE_EQ(CornerWeight(memory.Of("Eve")), CornerWeight(OpponentHabits()));
}

TEST(OpponentMemory, StopsLearningNewNamesWhenFull) {
    OpponentMemory memory;
    for (size_t i = 0; i < OpponentMemory::kMaxOpponents; ++i) {
        memory.Learn("p" + std::to_string(i), kEdgeFleet);
    }
    memory.Learn("late", kEdgeFleet);
    // A name already held still learns when the store is full, so its count reaches 2.
    memory.Learn("p0", kEdgeFleet);
    EXPECT_EQ(memory.Of("late").FleetsSeen(), 0);
    EXPECT_EQ(memory.Of("p0").FleetsSeen(), 2);
}

}  // namespace
}  // namespace ironwake::bot
