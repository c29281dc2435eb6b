/*
 * Checks the bot's picture of an opponent's board: the ships still afloat, the cells read from the
 * store, and the results a practice fleet writes. PracticeFleet::Fire judges a shot and updates
 * the view handed to it, so the shots in the last test build on each other and their order
 * matters.
 */
#include "bot/opponent_view.h"

#include <gtest/gtest.h>

#include "bot/practice_fleet.h"
#include "model/ship_table.h"

namespace ironwake::bot {
namespace {

struct SunkCase {
    std::vector<int> sunk;
    std::vector<int> afloat;
};

class RemainingLengthsCases : public ::testing::TestWithParam<SunkCase> {};

TEST_P(RemainingLengthsCases, TakeEachSunkShipOnceOutOfTheFleet) {
    EXPECT_EQ(RemainingLengths(GetParam().sunk), GetParam().afloat);
}

// Lengths that no ship has, such as 0, 7 or -2, take nothing out. The order of the sinkings does
// not matter: {6, 2} leaves {3, 4, 5}, still ascending.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemainingLengthsCases,
    ::testing::Values(SunkCase{{}, {2, 3, 4, 5, 6}}, SunkCase{{6, 2}, {3, 4, 5}},
                      SunkCase{{3, 3}, {2, 4, 5, 6}},  // the second "sunk" of a 3 has no ship
                      SunkCase{{0, 1, 7, -2, 255}, {2, 3, 4, 5, 6}},
                      SunkCase{{2, 3, 4, 5, 6}, {}}));

TEST(OpponentView, ReadsOneBoardOfTheStore) {
    BoardStore boards;
    boards.Make();
    boards.SetCell(3, 0, 9, CELL_MISS);
    boards.SetCell(3, 9, 0, CELL_WRECK);
    // A mark on another board, which must not leak into the view of position 3: (5, 5) reads as
    // water there, and 100 - 2 = 98 cells stay unknown.
    boards.SetCell(2, 5, 5, CELL_HIT);
    const OpponentView view = ViewOfBoard(boards, 3, {4});
    EXPECT_EQ(view.At({0, 9}), CELL_MISS);
    EXPECT_EQ(view.At({9, 0}), CELL_WRECK);
    EXPECT_EQ(view.At({5, 5}), CELL_WATER);
    EXPECT_EQ(CountUnknown(view), 98);
    EXPECT_EQ(view.remainingLengths, std::vector<int>{4});
    // A position outside the store reads as all water.
    EXPECT_EQ(CountUnknown(ViewOfBoard(boards, 77, {})), 100);
}

// The practice fleet writes results as the receipts of "status" and "sunk" do.
TEST(PracticeFleet, JudgesShotsAndWrecksASunkShip) {
    std::array<uint8_t, kCells> board{};
    board[CellIndex({2, 3})] = CELL_DESTROYER;
    board[CellIndex({2, 4})] = CELL_DESTROYER;
    board[CellIndex({7, 7})] = CELL_SUBMARINE;  // a lone cell, as good as a short ship
    PracticeFleet fleet = PracticeFleet::FromOwnBoard(board);
    OpponentView view = fleet.FreshView();
    // Lengths come from the cells found on the board, not from the ship code, so the single
    // submarine cell counts as 1.
    EXPECT_EQ(view.remainingLengths, (std::vector<int>{2, 1}));

    EXPECT_EQ(fleet.Fire({0, 0}, view), ShotResult::Miss);
    EXPECT_EQ(view.At({0, 0}), CELL_MISS);
    EXPECT_EQ(fleet.Fire({0, 0}, view), ShotResult::Refused);
    EXPECT_EQ(fleet.Fire({10, 0}, view), ShotResult::Refused);
    EXPECT_EQ(fleet.Fire({2, 4}, view), ShotResult::Hit);
    EXPECT_EQ(view.At({2, 4}), CELL_HIT);
    // The last open cell sinks the ship: the earlier hit at (2, 4) turns into a wreck as well, and
    // the 2 leaves the remaining lengths.
    EXPECT_EQ(fleet.Fire({2, 3}, view), ShotResult::Sunk);
    EXPECT_EQ(view.At({2, 3}), CELL_WRECK);
    EXPECT_EQ(view.At({2, 4}), CELL_WRECK);
    EXPECT_EQ(view.remainingLengths, std::vector<int>{1});
    EXPECT_FALSE(fleet.AllSunk());
    EXPECT_EQ(fleet.Fire({7, 7}, view), ShotResult::Sunk);
    EXPECT_TRUE(fleet.AllSunk());
}

}  // namespace
}  // namespace ironwake::bot
