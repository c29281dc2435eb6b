// The keys' cell-level commands: each drives the mouse's handlers at a
// cell's centre, so a keyboard gesture ends where the mouse's would.
#include <gtest/gtest.h>

#include "engine/game_dlg.h"
#include "protocol/catalogue.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using testing::FakePlatform;
using Board = CGameDlg::Board;
using Key = CGameDlg::BoardKey;

// Bob's dialog with Ann and Bob on the roster, which leaves it in placement with the ships in the
// dock.
class CellCommands : public ::testing::Test {
protected:
    void SetUp() override { solo.Roster({"Ann", "Bob"}); }

    // Bob is second on the roster, so his own board is at position 1. The column comes first here,
    // the row first in Boards().Cell.
    uint8_t Own(int column, int row) { return dlg.Boards().Cell(1, row, column); }

    // `solo` must stay above the two references, because members are initialised in the order of
    // their declaration.
    testing::Solo solo{"Bob"};
    FakePlatform& platform = solo.platform;
    CGameDlg& dlg = solo.dlg;
};

// Cells are written row first: Left from Cell{4, 4} ends at Cell{4, 3}, the same row and one
// column less.
struct MoveCase {
    const char* name;
    Cell from;
    Key key;
    Cell to;
};

class CursorMoves : public CellCommands, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(CursorMoves, StayInsideTheGrid) {
    const MoveCase& c = GetParam();
    dlg.MoveCellCursor(Board::Target, c.from);
    dlg.OnBoardKey(Board::Target, c.key);
    EXPECT_EQ(dlg.CellCursor(Board::Target), c.to);
    EXPECT_EQ(dlg.CellCursor(Board::Own), Cell{}) << "each board has its own cursor";
}

// An arrow at the edge stays put and does not wrap to the next row or column. Each case's name
// becomes part of the test's name, so gtest needs it unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Tests, CursorMoves,
    ::testing::Values(MoveCase{"Left", Cell{4, 4}, Key::Left, Cell{4, 3}},
                      MoveCase{"LeftAtEdge", Cell{4, 0}, Key::Left, Cell{4, 0}},
                      MoveCase{"RightAtEdge", Cell{4, 9}, Key::Right, Cell{4, 9}},
                      MoveCase{"UpAtEdge", Cell{0, 4}, Key::Up, Cell{0, 4}},
                      MoveCase{"Down", Cell{8, 4}, Key::Down, Cell{9, 4}},
                      MoveCase{"DownAtEdge", Cell{9, 4}, Key::Down, Cell{9, 4}},
                      MoveCase{"Home", Cell{6, 4}, Key::RowStart, Cell{6, 0}},
                      MoveCase{"End", Cell{6, 4}, Key::RowEnd, Cell{6, 9}},
                      MoveCase{"CtrlHome", Cell{6, 4}, Key::First, Cell{0, 0}},
                      MoveCase{"CtrlEnd", Cell{6, 4}, Key::Last, Cell{9, 9}}),
    [](const auto& info) { return std::string(info.param.name); });

// Row and column are limited separately: 42 comes down to 9 and -3 goes up to 0.
TEST_F(CellCommands, CursorOutsideTheGridIsHeldInside) {
    dlg.MoveCellCursor(Board::Own, Cell{42, -3});
    EXPECT_EQ(dlg.CellCursor(Board::Own), (Cell{9, 0}));
}

// With the cursor at row 4, column 2, the held carrier's left edge is 16 * 3 = 48 and its top 16 *
// 5 = 80; five cells make it 80 pixels wide, so it ends at 128.
TEST_F(CellCommands, KeyPickUpCarriesTheShipToTheCursorAndDropsItThere) {
    dlg.MoveCellCursor(Board::Own, Cell{4, 2});
    dlg.PickUpShipByKey(3);
    ASSERT_TRUE(dlg.Ships()[3].bDragging);
    // The first cell lies under the cursor, as the ship follows the pointer.
    EXPECT_EQ(dlg.Ships()[3].rcShip, (Rect{48, 80, 128, 96}));

    // The arrow takes the held ship along to row 5, and the press then drops it where the cursor
    // stands.
    dlg.OnBoardKey(Board::Own, Key::Down);
    dlg.OnBoardKey(Board::Own, Key::Press);
    EXPECT_FALSE(dlg.HoldsShip());
    for (int column = 2; column < 7; ++column) {
        EXPECT_EQ(Own(column, 5), CELL_CARRIER) << column;
    }
    EXPECT_EQ(dlg.Ships()[3].cells[0], (Cell{5, 2}));
    EXPECT_EQ(dlg.PlacedMask(), 0x1000u);
}

TEST_F(CellCommands, KeyDropSnapsAndSearchesAsAMouseRelease) {
    // The carrier at the row's end is pulled back to fit.
    dlg.MoveCellCursor(Board::Own, Cell{0, 8});
    // Five cells from column 8 would reach column 12, so the start moves back to column 5 and the
    // ship fills columns 5 to 9.
    dlg.PickUpShipByKey(3);
    dlg.OnBoardKey(Board::Own, Key::Press);
    EXPECT_EQ(dlg.Ships()[3].cells[0], (Cell{0, 5}));
    // The destroyer dropped onto it searches down its column first.
    dlg.MoveCellCursor(Board::Own, Cell{0, 6});
    // Row 0, columns 6 and 7 belong to the carrier by now, so the first free place down column 6
    // is row 1.
    dlg.PickUpShipByKey(0);
    dlg.OnBoardKey(Board::Own, Key::Press);
    EXPECT_EQ(dlg.Ships()[0].cells[0], (Cell{1, 6}));
}

// The turn also drops the ship, so no press follows it. The submarine then fills column 1 from row
// 1 to row 3.
TEST_F(CellCommands, TurnWhileHeldTurnsAndDropsAtTheCursor) {
    dlg.MoveCellCursor(Board::Own, Cell{1, 1});
    dlg.PickUpShipByKey(1);
    dlg.OnBoardKey(Board::Own, Key::Turn);
    EXPECT_FALSE(dlg.HoldsShip());
    EXPECT_FALSE(dlg.Ships()[1].bHorizontal);
    for (int row = 1; row < 4; ++row) {
        EXPECT_EQ(Own(1, row), CELL_SUBMARINE) << row;
    }
    // R on a placed ship turns it back, as the right button does.
    dlg.OnBoardKey(Board::Own, Key::Turn);
    EXPECT_TRUE(dlg.Ships()[1].bHorizontal);
    // This cell was water while the ship stood upright, so the submarine's code here shows that
    // the board was rewritten and not just the flag.
    EXPECT_EQ(Own(2, 1), CELL_SUBMARINE);
}

// The second press lands on the ship's third cell. It must count as a click that moves nothing,
// and not pull the first cell to the cursor.
TEST_F(CellCommands, PressOnAPlacedShipLeavesItWhereItIs) {
    dlg.MoveCellCursor(Board::Own, Cell{3, 3});
    dlg.PickUpShipByKey(2);
    dlg.OnBoardKey(Board::Own, Key::Press);
    dlg.MoveCellCursor(Board::Own, Cell{3, 5});
    dlg.OnBoardKey(Board::Own, Key::Press);
    EXPECT_EQ(dlg.Ships()[2].cells[0], (Cell{3, 3}));
    EXPECT_FALSE(dlg.HoldsShip());
}

TEST_F(CellCommands, EscapePutsTheShipBackWhereItLay) {
    const Rect dock = dlg.Ships()[4].rcShip;
    dlg.MoveCellCursor(Board::Own, Cell{7, 0});
    dlg.PickUpShipByKey(4);
    dlg.OnBoardKey(Board::Own, Key::PutBack);
    EXPECT_FALSE(dlg.HoldsShip());
    EXPECT_EQ(dlg.Ships()[4].rcShip, dock);
    EXPECT_EQ(dlg.PlacedMask(), 0u);

    // A ship from the board goes back to its cells, which it never left.
    dlg.PickUpShipByKey(4);
    // The cursor still stands at row 7, column 0, so the ship is laid there.
    dlg.OnBoardKey(Board::Own, Key::Press);
    const Rect placed = dlg.Ships()[4].rcShip;
    dlg.MoveCellCursor(Board::Own, Cell{2, 2});
    dlg.PickUpShipByKey(4);
    // Moving the cursor before the pick-up carries the rectangle away from its place; without
    // that, the comparison after PutBack would prove nothing.
    EXPECT_NE(dlg.Ships()[4].rcShip, placed);
    dlg.OnBoardKey(Board::Own, Key::PutBack);
    EXPECT_EQ(dlg.Ships()[4].rcShip, placed);
    EXPECT_EQ(Own(0, 7), CELL_COMMAND);
    // The cell the ship was held over must stay water, as carrying a ship writes nothing to the
    // board.
    EXPECT_EQ(Own(2, 2), CELL_WATER);
}

TEST_F(CellCommands, KeysPickUpNothingOutsidePlacement) {
    // The fleet is laid in full before ready is declared; from then on it is frozen and a key must
    // not lift a ship.
    dlg.PlaceRandomly();
    dlg.DeclareReady();
    dlg.MoveCellCursor(Board::Own, Cell{2, 2});
    dlg.PickUpShipByKey(0);
    EXPECT_FALSE(dlg.HoldsShip());
    dlg.PickUpShipByKey(7);
    EXPECT_FALSE(dlg.HoldsShip());
}

TEST_F(CellCommands, AllFiveShipsByKeyEnableReady) {
    for (int ship = 0; ship < kShipCount; ++ship) {
        // Rows 0, 2, 4, 6 and 8, each from column 0, keep the ships apart, so each one lands at
        // the cursor without a search.
        dlg.MoveCellCursor(Board::Own, Cell{2 * ship, 0});
        dlg.PickUpShipByKey(ship);
        dlg.OnBoardKey(Board::Own, Key::Press);
    }
    EXPECT_EQ(dlg.PlacedMask(), kAllShipsPlaced);
    EXPECT_TRUE(platform.controlEnabled[IDC_READY]);
}

// Both players' ready opens the battle with Ann to shoot. Her shot at Bob's water passes the turn
// to him, and selecting position 0 puts her board on the target grid.
TEST_F(CellCommands, TargetCursorAimsAndSpaceFires) {
    solo.Receive("Ann", "ready");
    solo.Receive("Bob", "ready");
    solo.Shot("Bob", 9, 9);  // Ann's, which hands the turn on
    dlg.SelectPlayer(0);

    // Clearing the earlier posts lets the counts below see nothing but Bob's shot.
    platform.posts.clear();

    dlg.MoveCellCursor(Board::Target, Cell{6, 2});
    EXPECT_TRUE(dlg.OnSetCursor());
    EXPECT_TRUE(platform.aiming);
    dlg.OnBoardKey(Board::Target, Key::Press);
    // An ASSERT, because the next check reads posts[0].
    ASSERT_EQ(platform.posts.size(), 1u);
    // Row 6, column 2 of Ann's board.
    EXPECT_NE(platform.posts[0].text.find(CommandFire("Ann", 6, 2)), std::string::npos);
    EXPECT_TRUE(dlg.ShotPending());

    // While the shot waits, the aim gives way and nothing more is fired.
    dlg.OnBoardKey(Board::Target, Key::Right);
    EXPECT_FALSE(dlg.OnSetCursor());
    dlg.OnBoardKey(Board::Target, Key::Press);
    EXPECT_EQ(platform.posts.size(), 1u);
}

}  // namespace
}  // namespace ironwake
