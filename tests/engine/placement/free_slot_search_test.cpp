/*
 * Checks the search for a free run of cells on a 10 by 10 grid: single passes, the order of the
 * four passes, and the pull-back of an overhanging ship. The callback plays the board, recording
 * each pointer cell offered and answering whether it is free, so a path can be compared cell by
 * cell.
 */
#include "match/free_slot_search.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace ironwake {
namespace {

struct PassCase {
    std::string name;
    SearchPass pass;
    ShipLie lie;
    PointerCell start;
    std::vector<PointerCell> tried;  // every candidate, when none is free
};

void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const PointerCell& c, std::ostream* os) {
    *os << "(" << c.column << ", " << c.row << ")";
}

class PassLimits : public ::testing::TestWithParam<PassCase> {};

TEST_P(PassLimits, TriesExactlyTheseCandidates) {
    const PassCase& c = GetParam();
    std::vector<PointerCell> tried;
    PointerCell at = c.start;
    // Refusing each candidate drives the pass to its limit, so the list shows where it stops as
    // well as where it starts.
    EXPECT_FALSE(WalkPass(c.pass, c.lie, at, 10, [&](PointerCell candidate) {
        tried.push_back(candidate);
        return false;
    }));
    EXPECT_EQ(tried, c.tried);
    // A failed pass must leave the start cell alone, because the next direction begins from it
    // too.
    EXPECT_EQ(at, c.start);
}

using S = SearchPass;
// With k = 2 the ship starts two cells before the pointer: pointer column 5 means cells 3 to 5.
constexpr ShipLie kH3k2{3, true, 2};
constexpr ShipLie kV3k2{3, false, 2};

// Length 3 ends the pass to the right at 10 - 3 = 7, though with k = 2 pointer 9 would still fit.
// Going left, pointer 1 would start the ship at column -1, so 2 is the last.
INSTANTIATE_TEST_SUITE_P(
    Search, PassLimits,
    ::testing::Values(
        // Along its own axis the forward pass bounds the pointer by grid - L.
        PassCase{"HorizontalRight", S::Right, kH3k2, {5, 4}, {{5, 4}, {6, 4}, {7, 4}}},
        PassCase{"HorizontalLeftStopsAtK", S::Left, kH3k2, {4, 4}, {{4, 4}, {3, 4}, {2, 4}}},
        PassCase{"HorizontalDownToRowNine", S::Down, kH3k2, {5, 7}, {{5, 7}, {5, 8}, {5, 9}}},
        PassCase{"HorizontalUpToRowZero", S::Up, kH3k2, {5, 2}, {{5, 2}, {5, 1}, {5, 0}}},
        PassCase{"VerticalDown", S::Down, kV3k2, {4, 5}, {{4, 5}, {4, 6}, {4, 7}}},
        PassCase{"VerticalUpStopsAtK", S::Up, kV3k2, {4, 4}, {{4, 4}, {4, 3}, {4, 2}}},
        PassCase{"VerticalRightToColumnNine", S::Right, kV3k2, {7, 4}, {{7, 4}, {8, 4}, {9, 4}}},
        PassCase{"VerticalLeftToColumnZero", S::Left, kV3k2, {2, 4}, {{2, 4}, {1, 4}, {0, 4}}},
        // A start past the forward limit is not tried at all.
        PassCase{"StartBeyondTheLimit", S::Right, kH3k2, {9, 4}, {}}),
    [](const auto& info) { return info.param.name; });

TEST(Search, PassOrders) {
    EXPECT_EQ(SearchOrder(0), (std::array{S::Down, S::Right, S::Up, S::Left}));
    for (int ship = 1; ship < 5; ++ship) {
        EXPECT_EQ(SearchOrder(ship), (std::array{S::Right, S::Down, S::Left, S::Up}));
    }
}

// On success the cell passed in becomes the free one. Down offers seven cells, indexes 0 to 6, so
// index 7 opens the pass to the right.
TEST(Search, EachPassStartsFromTheSameCell) {
    std::vector<PointerCell> tried;
    PointerCell at{3, 3};
    const ShipLie lie{2, true, 0};
    // Free only at (3, 1): reached by the third pass of ship 0 (up), from (3, 3).
    EXPECT_TRUE(FindFreeRun(0, lie, at, 10, [&](PointerCell candidate) {
        tried.push_back(candidate);
        return candidate == PointerCell{3, 1};
    }));
    EXPECT_EQ(at, (PointerCell{3, 1}));
    ASSERT_GE(tried.size(), 8u);
    EXPECT_EQ(tried[7], (PointerCell{3, 3}));  // down tried rows 3..9, then right starts again
}

struct PullCase {
    ShipLie lie;
    PointerCell at;
    PointerCell pulled;
    int32_t grab;
};

void PrintTo(const PullCase& c, std::ostream* os) {
    *os << "length " << c.lie.length << (c.lie.horizontal ? " across" : " down") << " k "
        << c.lie.grab << " at (" << c.at.column << ", " << c.at.row << ")";
}

class PullBackTable : public ::testing::TestWithParam<PullCase> {};

TEST_P(PullBackTable, KeepsTheRunInsideTheGrid) {
    const PullCase& c = GetParam();
    ShipLie lie = c.lie;
    PointerCell at = c.at;
    PullBack(lie, at, 10);
    EXPECT_EQ(at, c.pulled);
    EXPECT_EQ(lie.grab, c.grab);
}

// Length 4 with k = 2 at column 1 would start at -1, so the pointer moves to 0. With k = 0 at
// column 9 it would end at 12, so it moves to 10 - 4 = 6. A moved pointer marks the first cell,
// hence grab 0; a ship that fits keeps both values.
INSTANTIATE_TEST_SUITE_P(
    Search, PullBackTable,
    ::testing::Values(
        PullCase{{4, true, 2}, {1, 7}, {0, 7}, 0}, PullCase{{4, true, 2}, {2, 7}, {2, 7}, 2},
        PullCase{{4, true, 0}, {9, 7}, {6, 7}, 0}, PullCase{{4, true, 3}, {9, 7}, {9, 7}, 3},
        PullCase{{5, false, 1}, {3, 0}, {3, 0}, 0}, PullCase{{5, false, 1}, {3, 9}, {3, 5}, 0},
        // A grab beyond the ship (left by another ship's pick-up).
        PullCase{{2, true, 5}, {3, 4}, {0, 4}, 0}));

}  // namespace
}  // namespace ironwake
