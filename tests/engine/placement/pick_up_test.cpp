/*
 * Drives the placement dialog through presses, moves, right clicks and releases, and checks which
 * ship is held, where it is drawn and where it lands. A left press flags a ship as dragged and
 * stores the pointer's distances to its edges; moves shift its rectangle by them, and the release
 * turns the pointer position into board cells. A right click inside the own grid turns a ship and
 * drops it at once, which ends the drag. Picking up and turning work only while placement is open.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "res/resource_ids.h"
#include "tests/engine/placement/placement_fixture.h"

namespace ironwake::testing {
namespace {

using PickUpTest = PlacementTest;

struct PhaseCase {
    std::string name;
    void (*reach)(CGameDlg&);  // from placement open, the fleet in the dock
    bool picks;
};

// "Ready!" is enabled only with all five ships on the board, so the fleet is laid before it is
// declared.
void Declare(CGameDlg& dlg) {
    dlg.PlaceRandomly();
    dlg.DeclareReady();
}

void PrintTo(const PhaseCase& c, std::ostream* os) {
    *os << c.name;
}

class PickUpPhase : public PlacementTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(PickUpPhase, PicksUpOnlyWhilePlacementIsOpen) {
    const PhaseCase& c = GetParam();
    if (c.reach != nullptr) {
        c.reach(dlg);
    }
    // Both values are read after the phase is reached, since getting there may itself repaint or
    // change the grab.
    const int before = platform.invalidations;
    const Rect grabBefore = dlg.GrabEdges();
    // Ship 1 wherever it lies: in the dock (200, 40, 248, 56) at (210, 45).
    dlg.PickUpShip(Ship(1).rcShip.left + 10, Ship(1).rcShip.top + 5);

    // The repaint is requested even when the pick-up is refused.
    EXPECT_GT(platform.invalidations, before);
    EXPECT_EQ(Ship(1).bDragging, c.picks);
    if (c.picks) {
        // The grab holds the distances from the pointer to all four sides: the ship is 48 by 16,
        // so 10 from the left leaves 38 and 5 from the top leaves 11.
        EXPECT_EQ(dlg.GrabEdges().left, 10);
        EXPECT_EQ(dlg.GrabEdges().top, 5);
        EXPECT_EQ(dlg.GrabEdges().right, 38);
        EXPECT_EQ(dlg.GrabEdges().bottom, 11);
    } else {
        EXPECT_EQ(dlg.GrabEdges(), grabBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(Placement, PickUpPhase,
                         ::testing::Values(PhaseCase{"Placement", nullptr, true},
                                           PhaseCase{"AfterAReset",
                                                     [](CGameDlg& d) { d.ResetGame(); }, false},
                                           PhaseCase{"AfterReady", Declare, false},
                                           PhaseCase{"InBattle",
                                                     [](CGameDlg& d) {
                                                         // The battle starts only when both sides are ready,
                                                         // so the own declaration is followed by bob's.
                                                         Declare(d);
                                                         d.DispatchHostMessage("bob", "ready");
                                                     },
                                                     false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(PickUpTest, PressOnWaterPicksNothing) {
    dlg.OnLButtonDown(0, 100, 100);
    for (int i = 0; i < kShipCount; ++i) {
        EXPECT_FALSE(Ship(i).bDragging);
    }
}

TEST_F(PickUpTest, DragKeepsSizeAndOffsetAnywhere) {
    dlg.OnLButtonDown(0, 210, 65);  // ship 2 (200, 60, 264, 76)
    dlg.OnMouseMove(1, -500, 1000);
    // The grab is 10 from the left and 5 from the top, so the left edge is -500 - 10 and the top
    // 1000 - 5. Dragging does not clamp to the window or grid.
    EXPECT_EQ(Ship(2).rcShip, (Rect{-510, 995, -446, 1011}));
    EXPECT_EQ(Ship(1).rcShip, kShipTable[1].dock);
    // The board is untouched until the drop.
    EXPECT_TRUE(FleetAgrees(dlg));

    const int before = platform.invalidations;
    dlg.DragShips(0, 0);
    EXPECT_EQ(platform.invalidations, before + 1);
}

TEST_F(PickUpTest, DragNeverOverflowsTheRectangle) {
    dlg.OnLButtonDown(0, 295, 120);  // ship 4 by its bottom-right pixel
    // The left edge lies 95 before the pointer and the bottom edge 1 past it, so plain arithmetic
    // would leave the 32-bit range at both ends; the edges stop at the limits instead.
    dlg.DragShips(INT32_MIN, INT32_MAX);
    EXPECT_EQ(Ship(4).rcShip.left, INT32_MIN);
    EXPECT_EQ(Ship(4).rcShip.bottom, INT32_MAX);
    dlg.OnLButtonUp(0, INT32_MIN, INT32_MAX);
    // The far-off pointer clamps to cell (0, 9). Held by its sixth cell, the ship would start at
    // column -5, so it is pulled back to column 0.
    ExpectAt(4, 0, 9, true);
}

// Ship 3 was left dragged over ship 1's dock place; the press takes ship 1,
// the lower index, and the release drops both in ship order.
TEST_F(PickUpTest, OverlapPicksTheLowerIndexAndKeepsTheOtherFlagged) {
    dlg.OnLButtonDown(0, 205, 88);
    dlg.OnMouseMove(1, 215, 50);  // ship 3 at (210, 42, 290, 58)
    // This point lies inside both rectangles; ship 3's would give a left grab of 10.
    dlg.OnLButtonDown(0, 220, 45);
    EXPECT_TRUE(Ship(1).bDragging);
    EXPECT_TRUE(Ship(3).bDragging);
    EXPECT_EQ(dlg.GrabEdges().left, 20);  // from ship 1's rectangle, not ship 3's

    dlg.OnMouseMove(1, 100, 100);
    // The pointer is in cell (5, 5) and the grab of 20 gives k = 1, so ship 1 takes columns 4 to 6
    // of row 5. Ship 3 is blocked there, its pass to the right ends at pointer column 5, and the
    // pass down finds row 6.
    dlg.OnLButtonUp(0, 100, 100);
    ExpectAt(1, 4, 5, true);
    ExpectAt(3, 4, 6, true);
}

using RotateTest = PlacementTest;

struct EdgeCase {
    int32_t x, y;
    bool turns;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

class RotateEdge : public PlacementTest, public ::testing::WithParamInterface<EdgeCase> {};

// Ship 4 is dragged so that its rectangle covers the point; only a point
// strictly inside the own grid turns it.
TEST_P(RotateEdge, ActsOnlyStrictlyInsideTheOwnGrid) {
    const EdgeCase& c = GetParam();
    dlg.OnLButtonDown(0, 210, 113);
    dlg.OnMouseMove(1, c.x, c.y);
    const int before = platform.invalidations;
    dlg.OnRButtonDown(0, c.x, c.y);

    EXPECT_GT(platform.invalidations, before);
    // A successful turn is also a drop: it clears the drag flag, lays the ship on the board and
    // swaps its direction.
    EXPECT_EQ(Ship(4).bDragging, !c.turns);
    EXPECT_EQ(Placed(4), c.turns);
    EXPECT_EQ(Ship(4).bHorizontal, !c.turns);
    EXPECT_TRUE(FleetAgrees(dlg));
}

// The grid spans pixels 16 to 176, ten cells of 16. Each refused case touches one border line, so
// all four sides are checked separately.
INSTANTIATE_TEST_SUITE_P(Rotate, RotateEdge,
                         ::testing::Values(EdgeCase{16, 100, false}, EdgeCase{100, 16, false},
                                           EdgeCase{176, 100, false}, EdgeCase{100, 176, false},
                                           EdgeCase{17, 17, true}, EdgeCase{175, 175, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.x) + "_" +
                                    std::to_string(info.param.y);
                         });

TEST_F(RotateTest, DockShipDoesNotTurn) {
    dlg.OnRButtonDown(0, 210, 28);
    ExpectInDock(0);
}

TEST_F(RotateTest, NothingTurnsAfterReadyOrInBattle) {
    Declare(dlg);
    // This must be a copy, taken before the clicks, or the comparisons below would have nothing
    // old to compare with.
    const ShipSlot before = Ship(2);
    const Cell first = before.cells[0];
    dlg.OnRButtonDown(0, PixelOf(first.column), PixelOf(first.row));
    EXPECT_EQ(Ship(2).bHorizontal, before.bHorizontal);
    EXPECT_EQ(Ship(2).cells, before.cells);
    dlg.DispatchHostMessage("bob", "ready");
    ASSERT_TRUE(dlg.BattleOn());
    dlg.OnRButtonDown(0, PixelOf(first.column), PixelOf(first.row));
    EXPECT_EQ(Ship(2).bHorizontal, before.bHorizontal);
    EXPECT_EQ(Ship(2).cells, before.cells);
    EXPECT_TRUE(FleetAgrees(dlg));
}

// The press by the third cell leaves a grab of two cells behind, yet the turn starts at the
// clicked cell. That cell was the ship's own, so it has to be lifted before free water is sought.
TEST_F(RotateTest, TurnedShipStartsAtTheClickedCell) {
    Lay(2, 2, 3, true);
    PressAndRelease(PixelOf(4), PixelOf(3), PixelOf(4), PixelOf(3));  // by its third cell
    ExpectAt(2, 2, 3, true);

    dlg.OnRButtonDown(0, PixelOf(3), PixelOf(3));
    ExpectAt(2, 3, 3, false);
    EXPECT_EQ(Ship(2).bmp, IDB_SHIP_VERTICAL + 2);
    EXPECT_EQ(platform.sounds, (std::vector<int>{IDW_DROP, IDW_DROP}));
}

TEST_F(RotateTest, TurnedNearTheRightEdgeIsPulledBack) {
    Lay(3, 8, 2, false);
    PressAndRelease(PixelOf(8), PixelOf(2), PixelOf(8), PixelOf(2));
    // Turned at column 8, five cells would end at column 12, so the first cell moves back to 10 -
    // 5 = 5.
    dlg.OnRButtonDown(0, PixelOf(8), PixelOf(4));
    ExpectAt(3, 5, 4, true);
    EXPECT_EQ(Ship(3).bmp, IDB_SHIP_HORIZONTAL + 3);
}

TEST_F(RotateTest, DraggedShipTurnsAndTheLeftReleaseDropsNothing) {
    dlg.OnLButtonDown(0, 205, 48);  // ship 1, grabbed 5 from the left, 8 from the top
    dlg.OnMouseMove(1, 100, 100);
    dlg.OnRButtonDown(2, 100, 100);
    ExpectAt(1, 5, 5, false);

    // The turn has already cleared the drag flag, so this move and release find no ship to shift
    // or drop, and the single sound is the turn's.
    dlg.OnMouseMove(1, 120, 130);
    dlg.OnLButtonUp(0, 120, 130);
    ExpectAt(1, 5, 5, false);
    EXPECT_EQ(platform.sounds, std::vector<int>{IDW_DROP});
}

}  // namespace
}  // namespace ironwake::testing
