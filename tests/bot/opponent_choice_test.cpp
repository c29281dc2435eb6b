/*
 * Checks which opponent the bot fires at and the count of unhit ship cells behind that choice.
 * Opponent() sketches a candidate from its ships afloat and a run of open hits, and the table
 * hands lists of such candidates to ChooseOpponent.
 */
#include "bot/opponent_choice.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/bot/board_sketch.h"

namespace ironwake::bot {
namespace {

using testing::Sketch;

// An opponent with `hits` unresolved hits in row 0 and these ships afloat.
OpponentCandidate Opponent(int position, bool shootable, std::vector<int> afloat, int hits = 0) {
    OpponentCandidate c{
        position, shootable,
        Sketch({"..........", "..........", "..........", "..........", "..........", "..........",
                "..........", "..........", "..........", ".........."},
               std::move(afloat))};
    for (int i = 0; i < hits; ++i) {
        c.view.Set({0, i}, CELL_HIT);
    }
    return c;
}

TEST(OpponentChoice, CountsTheShipCellsStillToBeHit) {
    // The lengths afloat are added up and the open hits taken off: 3 + 6 - 2 = 7. With no ship
    // afloat, two hits would give -2, but the count stops at 0.
    EXPECT_EQ(CellsLeftToHit(Opponent(1, true, {2, 3, 4, 5, 6}).view), 20);
    EXPECT_EQ(CellsLeftToHit(Opponent(1, true, {3, 6}, 2).view), 7);
    EXPECT_EQ(CellsLeftToHit(Opponent(1, true, {}, 2).view), 0);
}

struct ChoiceCase {
    const char* name;
    std::vector<OpponentCandidate> candidates;
    // The position of the winner, not its index in the list: FewestCellsLeft expects 3, which sits
    // at index 2.
    std::optional<int> chosen;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class OpponentChoiceCases : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(OpponentChoiceCases, PicksTheShootableOneClosestToElimination) {
    EXPECT_EQ(ChooseOpponent(GetParam().candidates), GetParam().chosen);
}

// Has a ship of length 2 afloat but no unknown cell. By count alone, its 2 cells would beat a
// rival with 20, so it shows that a full board is passed over first.
OpponentCandidate Exhausted(int position) {
    OpponentCandidate c = Opponent(position, true, {2});
    c.view.cells.fill(CELL_MISS);
    return c;
}

// FewestCellsLeft compares 20, 11 and 10. HitsCountAgainstWhatIsLeft compares 4 + 5 = 9 with 4 + 6
// - 3 = 7. In TieGoesToTheWoundedOne both have 7 left, and the hits win over the lower position.
// The full tie lists 5 before 2, so taking the first of equals would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpponentChoiceCases,
    ::testing::Values(
        ChoiceCase{"FewestCellsLeft",
                   {Opponent(0, true, {2, 3, 4, 5, 6}), Opponent(2, true, {5, 6}),
                    Opponent(3, true, {4, 6})},
                   3},
        ChoiceCase{"HitsCountAgainstWhatIsLeft",
                   {Opponent(1, true, {4, 5}), Opponent(2, true, {4, 6}, 3)},
                   2},
        ChoiceCase{
            "OnlyShootableOnes", {Opponent(0, false, {2}), Opponent(1, true, {2, 3, 4, 5, 6})}, 1},
        ChoiceCase{
            "TieGoesToTheWoundedOne", {Opponent(1, true, {3, 4}), Opponent(4, true, {4, 5}, 2)}, 4},
        ChoiceCase{
            "FullTieGoesToTheLowestPosition",
            {Opponent(5, true, {3, 4}), Opponent(2, true, {3, 4}), Opponent(7, true, {3, 4})},
            2},
        ChoiceCase{"PassesOverBoardsWithNothingLeftToShoot",
                   {Opponent(1, true, {}), Exhausted(2), Opponent(3, true, {2, 3, 4, 5, 6})},
                   3},
        ChoiceCase{"NobodyToShoot", {Opponent(0, false, {2}), Opponent(1, true, {})}, std::nullopt},
        ChoiceCase{"NoCandidates", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironwake::bot
