/*
 * Checks a store of 50 boards, each 10 by 10, whose cells are addressed by board, row and column.
 * A new BoardStore holds no cells until Make is called, so the tests that expect writes to stick
 * call it first. An index outside the store and a store not yet made are answered alike: SetCell
 * returns false and Cell reads CELL_WATER.
 */
#include "model/board_store.h"

#include <gtest/gtest.h>

#include "model/ship_table.h"

namespace ironwake {
namespace {

TEST(BoardStore, IsMadeWholeAndAllWater) {
    BoardStore store;
    EXPECT_FALSE(store.Exists());
    store.Make();
    ASSERT_TRUE(store.Exists());
    for (int p = 0; p < 50; ++p) {
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                ASSERT_EQ(store.Cell(p, r, c), CELL_WATER);
            }
        }
    }
    // Dirty the very last cell, so the second Make has something to clear: it must reset a store
    // that already exists.
    store.SetCell(49, 9, 9, CELL_WRECK);
    EXPECT_EQ(store.Cell(49, 9, 9), CELL_WRECK);
    store.Make();
    EXPECT_EQ(store.Cell(49, 9, 9), CELL_WATER);
}

TEST(BoardStore, NeverTouchesCellsOutsideIt) {
    BoardStore store;
    store.Make();
    // Indexes one past the end come first in each dimension. With 100 cells laid out flat per
    // board, {0, 10, 0} would land on offset 100, the first cell of board 1.
    const int outside[][3] = {{50, 0, 0}, {-1, 0, 0},  {0, 10, 0},     {0, 0, 10},
                              {0, -1, 0}, {0, 0, 255}, {255, 255, 255}};
    for (const auto& cell : outside) {
        EXPECT_FALSE(store.SetCell(cell[0], cell[1], cell[2], CELL_HIT));
        EXPECT_EQ(store.Cell(cell[0], cell[1], cell[2]), CELL_WATER);
    }
    // Neighbours of the refused writes are untouched.
    EXPECT_EQ(store.Cell(1, 0, 0), CELL_WATER);
    EXPECT_EQ(store.Cell(49, 9, 9), CELL_WATER);

    // A copy from or to a board that is not there does nothing at all.
    store.SetCell(0, 0, 0, CELL_HIT);
    store.SetCell(49, 9, 9, CELL_MISS);
    // Pairs are source, then destination, with one of the two real in each pair. A missing source
    // read as water would wipe the marked corner of board 0 or 49.
    const int copies[][2] = {{60, 0}, {50, 49}, {-1, 0}, {0, 60}, {49, 50}, {0, -1}};
    for (const auto& copy : copies) {
        store.CopyBoard(copy[0], copy[1]);
        EXPECT_EQ(store.Cell(0, 0, 0), CELL_HIT) << copy[0] << " to " << copy[1];
        EXPECT_EQ(store.Cell(0, 9, 9), CELL_WATER) << copy[0] << " to " << copy[1];
        EXPECT_EQ(store.Cell(49, 0, 0), CELL_WATER) << copy[0] << " to " << copy[1];
        EXPECT_EQ(store.Cell(49, 9, 9), CELL_MISS) << copy[0] << " to " << copy[1];
    }
}

TEST(BoardStore, CopiesWholeBoards) {
    BoardStore store;
    store.Make();
    store.SetCell(2, 3, 4, CELL_MISS);
    store.SetCell(2, 9, 9, CELL_HIT);
    store.CopyBoard(2, 1);
    EXPECT_EQ(store.Cell(1, 3, 4), CELL_MISS);
    EXPECT_EQ(store.Cell(1, 9, 9), CELL_HIT);
    EXPECT_EQ(store.Cell(2, 3, 4), CELL_MISS);
}

TEST(BoardStore, WithoutStoreReadsWaterAndDropsWrites) {
    BoardStore store;
    EXPECT_FALSE(store.SetCell(0, 0, 0, CELL_HIT));
    EXPECT_EQ(store.Cell(0, 0, 0), CELL_WATER);
}

}  // namespace
}  // namespace ironwake
