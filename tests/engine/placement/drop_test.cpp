#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "protocol/catalogue.h"
#include "res/resource_ids.h"
#include "tests/engine/placement/placement_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/match_fixture.h"
#include "tests/support/match_loader.h"

namespace ironwake::testing {
namespace {

using DropTest = PlacementTest;

TEST_F(DropTest, WorkedExample) {
    // Ship 0's dock place starts at (200, 20): this press grabs it 20 from its left.
    dlg.OnLButtonDown(0, 220, 25);
    ASSERT_EQ(dlg.GrabEdges().left, 20);
    dlg.OnLButtonUp(0, 100, 70);

    EXPECT_EQ(Ship(0).rcShip, (Rect{80, 64, 112, 80}));
    EXPECT_EQ(Own(4, 3), CELL_DESTROYER);
    EXPECT_EQ(Own(5, 3), CELL_DESTROYER);
    EXPECT_EQ(Ship(0).cells[0], (Cell{3, 4}));
    EXPECT_EQ(Ship(0).cells[1], (Cell{3, 5}));
    EXPECT_EQ(dlg.PlacedMask(), 0x1u);
    EXPECT_FALSE(Ship(0).bDragging);
    EXPECT_EQ(dlg.GrabEdges().left, 20);  // the drop works on copies
    EXPECT_EQ(platform.sounds, std::vector<int>{IDW_DROP});
    EXPECT_FALSE(platform.controlEnabled[IDC_READY]);
    EXPECT_TRUE(FleetAgrees(dlg));
}

struct Laid {
    int ship;
    int32_t column, row;
    bool horizontal;
};

struct Point {
    int32_t x, y;
};

struct DropCase {
    std::string name;
    std::vector<Laid> layout;
    Point press, release;
    Laid expected;  // the ship picked up, where its first cell ends and how it lies
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropTable : public PlacementTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTable, LandsOnFreeWaterInsideTheGrid) {
    const DropCase& c = GetParam();
    for (const Laid& laid : c.layout) {
        Lay(laid.ship, laid.column, laid.row, laid.horizontal);
    }
    PressAndRelease(c.press.x, c.press.y, c.release.x, c.release.y);

    ExpectAt(c.expected.ship, c.expected.column, c.expected.row, c.expected.horizontal);
    for (const Laid& laid : c.layout) {
        if (laid.ship != c.expected.ship) {
            EXPECT_EQ(Ship(laid.ship).cells[0], (Cell{laid.row, laid.column}));
        }
    }
    EXPECT_EQ(platform.sounds, std::vector<int>{IDW_DROP});
}

// The middle of a cell, for a press or a release.
constexpr Point At(int32_t column, int32_t row) {
    return {PixelOf(column), PixelOf(row)};
}
constexpr bool H = true;
constexpr bool V = false;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Drop, DropTable, ::testing::Values(
    DropCase{"PressAndReleaseInPlace", {{2, 3, 4, H}}, At(5, 4), At(5, 4), {2, 3, 4, H}},
    DropCase{"PressAndReleaseInPlaceByFourthCell", {{3, 7, 2, V}}, At(7, 5), At(7, 5),
             {3, 7, 2, V}},
    // The pointer column clamps to 9 and the pull-back puts the ship against
    // the right edge, in the row under the pointer.
    DropCase{"FromTheDockWithoutMoving", {}, {230, 48}, {230, 48}, {1, 7, 2, H}},
    DropCase{"LongestFromTheDockWithoutMoving", {}, {210, 113}, {210, 113}, {4, 4, 6, H}},
    DropCase{"OverTheTargetBoard", {}, {205, 25}, {400, 100}, {0, 8, 5, H}},
    DropCase{"BottomRightByFirstCell", {{3, 0, 0, H}}, At(0, 0), {175, 175}, {3, 5, 9, H}},
    DropCase{"BottomRightByThirdCell", {{3, 0, 0, H}}, At(2, 0), {175, 175}, {3, 5, 9, H}},
    DropCase{"BottomRightByLastCell", {{3, 0, 0, H}}, At(4, 0), {175, 175}, {3, 5, 9, H}},
    DropCase{"BottomRightVerticalByFirstCell", {{3, 0, 0, V}}, At(0, 0), {175, 175},
             {3, 9, 5, V}},
    DropCase{"BottomRightVerticalByThirdCell", {{3, 0, 0, V}}, At(0, 2), {175, 175},
             {3, 9, 5, V}},
    DropCase{"BottomRightVerticalByLastCell", {{3, 0, 0, V}}, At(0, 4), {175, 175},
             {3, 9, 5, V}},
    DropCase{"BottomRightDestroyerBySecondCell", {}, {220, 28}, {175, 175}, {0, 8, 9, H}},
    DropCase{"OnAnotherShipDestroyerLooksDown", {{1, 4, 5, H}}, {205, 25}, At(4, 5),
             {0, 4, 6, H}},
    DropCase{"OnAnotherShipOthersLookRight", {{0, 4, 5, H}}, {205, 65}, At(3, 5),
             {2, 6, 5, H}},
    DropCase{"OnAnotherShipVerticalLooksRightAcrossColumns", {{4, 4, 0, V}, {2, 0, 6, V}},
             At(0, 6), At(4, 1), {2, 5, 1, V}},
    DropCase{"OverlapsOnlyItsOwnFormerCells", {{2, 3, 4, H}, {1, 3, 5, H}}, At(3, 4),
             At(4, 4), {2, 4, 4, H}},
    // k = 2 over column 1 would start the ship in column -1.
    DropCase{"ThirdCellGrabPulledBackToColumnZero", {{2, 4, 2, H}}, At(6, 2), At(1, 7),
             {2, 0, 7, H}},
    // Column 5 is taken in rows 4 to 9. With k = 2 the rightward pass tries
    // pointer columns 5 to 7 only (first cells 3 to 5), which all cover it;
    // trying pointer 8 would land at first cell 6. Down fails too, and the
    // leftward pass finds first cell 2.
    DropCase{"LengthThreeRightPassStopsAtPointerColumnSeven", {{1, 0, 0, H}, {4, 5, 4, V}},
             At(2, 0), At(5, 4), {1, 2, 4, H}}),
    [](const auto& info) { return info.param.name; });
// clang-format on

struct TwoShipCase {
    std::string name;
    std::vector<Laid> layout;
    int32_t secondPressX;  // where ship 1 is picked up in its dock place
    int32_t releaseColumn, releaseRow;
    Cell first0, first1;
};

void PrintTo(const TwoShipCase& c, std::ostream* os) {
    *os << c.name;
}

class TwoFlaggedShips : public PlacementTest, public ::testing::WithParamInterface<TwoShipCase> {};

// Ship 0 is left dragged (its release was lost), then ship 1 is picked up; the
// one release drops both, ship 1 starting where ship 0 left the pointer cell
// and the grab.
TEST_P(TwoFlaggedShips, SecondStartsWhereTheFirstEnded) {
    const TwoShipCase& c = GetParam();
    for (const Laid& laid : c.layout) {
        Lay(laid.ship, laid.column, laid.row, laid.horizontal);
    }
    dlg.OnLButtonDown(0, 205, 25);
    dlg.OnMouseMove(1, 100, 300);
    dlg.OnLButtonDown(0, c.secondPressX, 48);
    ASSERT_TRUE(Ship(0).bDragging);
    ASSERT_TRUE(Ship(1).bDragging);
    const int32_t x = PixelOf(c.releaseColumn);
    const int32_t y = PixelOf(c.releaseRow);
    dlg.OnMouseMove(1, x, y);
    dlg.OnLButtonUp(0, x, y);

    ExpectAt(0, c.first0.column, c.first0.row, true);
    ExpectAt(1, c.first1.column, c.first1.row, true);
    EXPECT_EQ(platform.sounds, (std::vector<int>{IDW_DROP, IDW_DROP}));
}

INSTANTIATE_TEST_SUITE_P(
    Drop, TwoFlaggedShips,
    ::testing::Values(
        // Ship 0 moves down a row; from the pointer again ship 1 would end at (6, 3).
        TwoShipCase{"PointerCellCarries", {{4, 0, 3, true}}, 205, 3, 3, Cell{4, 3}, Cell{4, 5}},
        // Ship 0's pull-back zeroes the grab (k = 2); with k = 2 still, ship 1's
        // rightward pass could not reach first cell 6 and it would end at (0, 5).
        TwoShipCase{"PulledBackGrabCarries",
                    {{2, 1, 6, false}, {3, 5, 5, false}},
                    235,
                    1,
                    9,
                    Cell{9, 2},
                    Cell{9, 6}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DropTest, ReleaseWithNothingFlaggedOnlyTestsReady) {
    for (int i = 0; i < kShipCount; ++i) {
        Lay(i, 0, i, true);
    }
    const int before = platform.invalidations;
    dlg.OnLButtonUp(0, 100, 100);

    EXPECT_TRUE(platform.controlEnabled[IDC_READY]);
    EXPECT_TRUE(platform.sounds.empty());
    EXPECT_GT(platform.invalidations, before);
    for (int i = 0; i < kShipCount; ++i) {
        EXPECT_EQ(Ship(i).cells[0], (Cell{i, 0}));
    }
    EXPECT_TRUE(FleetAgrees(dlg));
}

// Only the fifth ship's drop enables "Ready!". (A ready or battle instance
// holds no ship: its held ships went back as the fleet froze, below.)
TEST_F(DropTest, FifthShipEnablesReady) {
    for (int i = 0; i < kShipCount; ++i) {
        EXPECT_FALSE(platform.controlEnabled[IDC_READY]) << "before ship " << i;
        PressAndRelease(kShipTable[static_cast<size_t>(i)].dock.left + 4,
                        kShipTable[static_cast<size_t>(i)].dock.top + 4, PixelOf(0) - 4,
                        PixelOf(2 * i) - 4);
    }
    EXPECT_EQ(dlg.PlacedMask(), kAllShipsPlaced);
    EXPECT_TRUE(platform.controlEnabled[IDC_READY]);
}

// "Ready!" by key, or the others' readies, while the button is still held.
TEST_F(DropTest, HeldShipsGoBackWhenTheFleetFreezes) {
    for (bool byOwnReady : {true, false}) {
        FakePlatform p;
        CGameDlg d(p);
        d.OnInitDialog("0 5 tag bob");
        d.DispatchHostMessage("[OWNER]", "bob");
        d.DispatchHostMessage("bob", CommandStart({"bob"}));
        testing::PlaceShip(d, 2, {4, 3, true});  // ship 2 from column 3, row 4
        d.OnLButtonDown(0, PixelOf(3), PixelOf(4));
        d.OnLButtonDown(0, 210, 28);  // and ship 0 from the dock
        d.OnMouseMove(1, PixelOf(7), PixelOf(8));
        byOwnReady ? d.DeclareReady() : d.DispatchHostMessage("bob", "ready");
        d.OnMouseMove(1, PixelOf(6), PixelOf(9));
        d.OnLButtonUp(0, PixelOf(6), PixelOf(9));

        EXPECT_EQ(d.PlacedMask(), kShipTable[2].placedBit) << byOwnReady;
        EXPECT_EQ(d.Ships()[2].cells[0], (Cell{4, 3}));
        EXPECT_EQ(d.Ships()[2].rcShip, (Rect{64, 80, 128, 96}));
        EXPECT_EQ(d.Ships()[0].rcShip, kShipTable[0].dock);
        EXPECT_TRUE(FleetAgrees(d));
    }
}

TEST_F(DropTest, NoSoundWhileSoundIsOff) {
    dlg.OnSoundOn();  // off
    PressAndRelease(205, 25, 100, 100);
    EXPECT_TRUE(Placed(0));
    EXPECT_TRUE(platform.sounds.empty());
}

TEST_F(DropTest, LiftClearsOnlyThatShip) {
    Lay(1, 0, 0, true);
    Lay(2, 0, 1, true);
    dlg.LiftShip(CELL_SUBMARINE);
    for (int32_t column = 0; column < 3; ++column) {
        EXPECT_EQ(Own(column, 0), CELL_WATER);
    }
    EXPECT_EQ(Ship(1).cells[0], Cell{});
    EXPECT_EQ(Ship(1).cells[2], Cell{});
    EXPECT_EQ(Own(0, 1), CELL_IRONWAKE);
    EXPECT_EQ(Ship(2).cells[3], (Cell{1, 3}));
}

// Codes that are not ships leave the board alone: a hit and a wreck on the
// own board in the battle.
TEST(Lift, LeavesMarksOfShotsAlone) {
    FakePlatform p;
    CGameDlg d(p);
    d.OnInitDialog("0 5 tag bob");
    MatchLoader loader(FakeTarget(d, p));
    ASSERT_EQ(loader.Load("members ann bob; own bob; roster ann bob; ready ann bob;"
                          "shot ann bob 00; shot bob ann 99; shot ann bob 01; shot bob ann 98;"
                          "shot ann bob 20"),
              "");
    const auto before = WholeStore(d);
    ASSERT_EQ(d.Boards().Cell(1, 2, 0), CELL_HIT);
    ASSERT_EQ(d.Boards().Cell(1, 0, 0), CELL_WRECK);
    d.LiftShip(CELL_HIT);
    d.LiftShip(CELL_WRECK);
    EXPECT_EQ(WholeStore(d), before);
}

// The pointer's row and column are full: ship 3 and ship 1 and ship 0 fill
// column 2, ship 2 lies in row 0 over columns 5 to 8. No pass finds six free
// cells for ship 4 at pointer cell (0, 0).
class NoRoomTest : public PlacementTest {
protected:
    NoRoomTest() {
        Lay(3, 2, 0, false);
        Lay(1, 2, 5, false);
        Lay(0, 2, 8, false);
        Lay(2, 5, 0, true);
    }
};

TEST_F(NoRoomTest, ShipFromTheDockGoesBackToTheDock) {
    PressAndRelease(205, 113, 20, 20);

    ExpectInDock(4);
    EXPECT_EQ(Ship(4).bmp, IDB_SHIP_HORIZONTAL + 4);
    EXPECT_FALSE(Ship(4).bDragging);
    EXPECT_TRUE(platform.sounds.empty());
    EXPECT_FALSE(platform.controlEnabled[IDC_READY]);
    EXPECT_EQ(Ship(2).cells[0], (Cell{0, 5}));
}

TEST_F(NoRoomTest, PlacedShipGoesBackToItsCells) {
    Lay(4, 4, 9, true);
    PressAndRelease(PixelOf(4), PixelOf(9), 20, 20);

    ExpectAt(4, 4, 9, true);
    EXPECT_TRUE(platform.sounds.empty());
    EXPECT_TRUE(platform.controlEnabled[IDC_READY]);  // all five are on the board
}

TEST_F(DropTest, TurnWithNoRoomGoesBackTurnedAsBefore) {
    // Row 4 is full, so no column has six free cells in rows 0 to 5.
    Lay(3, 0, 4, true);
    Lay(2, 5, 4, true);
    Lay(0, 9, 4, false);
    Lay(4, 0, 0, true);
    PressAndRelease(20, 20, 20, 20);  // grabs ship 4 by its first cell
    ASSERT_EQ(Ship(4).cells[0], (Cell{0, 0}));
    platform.sounds.clear();

    dlg.OnRButtonDown(0, 20, 20);

    ExpectAt(4, 0, 0, true);
    EXPECT_EQ(Ship(4).bmp, IDB_SHIP_HORIZONTAL + 4);
    EXPECT_TRUE(platform.sounds.empty());
}

}  // namespace
}  // namespace ironwake::testing
