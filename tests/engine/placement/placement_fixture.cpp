/*
 * Brings a dialog into placement and checks that its separate records of the fleet agree. The
 * PlacementTest constructor initialises the dialog and starts a match with one player; Lay and
 * PressAndRelease then move ships, and ExpectAt and ExpectInDock check one ship against the test's
 * own values before passing the whole fleet to FleetAgrees. FleetAgrees stops at the first
 * disagreement and returns it as a message. ScriptedRandom feeds random placement from a list and
 * counts the draws.
 */
#include "tests/engine/placement/placement_fixture.h"
#include "protocol/catalogue.h"
#include "tests/support/fake_host.h"

#include <set>
#include <utility>

namespace ironwake::testing {
namespace {

// Cells are 16 pixels wide and the grid starts one cell in from the window's edge. A horizontal
// ship of length 2 at column 4, row 3 gives left 80, top 64, right 112, bottom 80.
Rect RestingRect(const ShipSlot& ship, int length) {
    const Cell first = ship.cells[0];
    const int32_t left = 16 * (first.column + 1);
    const int32_t top = 16 * (first.row + 1);
    return ship.bHorizontal ? Rect{left, top, left + 16 * length, top + 16}
                            : Rect{left, top, left + 16, top + 16 * length};
}

}  // namespace

::testing::AssertionResult FleetAgrees(const CGameDlg& dlg) {
    std::set<std::pair<int32_t, int32_t>> taken;
    int onBoard[kShipCount] = {};
    for (int32_t row = 0; row < 10; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            const uint8_t code = dlg.Boards().Cell(dlg.OwnPosition(), row, column);
            if (IsShipCode(code)) {
                // The index relies on the ship codes being consecutive, from CELL_DESTROYER on, in
                // the order of kShipTable.
                ++onBoard[code - CELL_DESTROYER];
            } else if (code != CELL_WATER) {
                // Marks left by shots fail here too, so the check suits only a board nobody has
                // fired at.
                return ::testing::AssertionFailure()
                       << "cell (" << column << "," << row << ") holds " << int{code};
            }
        }
    }
    for (int i = 0; i < kShipCount; ++i) {
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        const ShipSlot& ship = dlg.Ships()[static_cast<size_t>(i)];
        const bool placed = (dlg.PlacedMask() & type.placedBit) != 0;
        auto fail = [&] { return ::testing::AssertionFailure() << "ship " << i << ": "; };
        const int picture = ship.bHorizontal ? type.horizontalPicture : type.verticalPicture;
        if (ship.bmp != picture) {
            return fail() << "shows picture " << ship.bmp;
        }
        if (!placed) {
            if (onBoard[i] != 0) {
                return fail() << "not placed but has " << onBoard[i] << " board cells";
            }
            for (const Cell& pair : ship.cells) {
                if (pair != Cell{}) {
                    return fail() << "not placed but keeps cells";
                }
            }
            // A dragged ship's rectangle follows the pointer, so only a resting one is compared
            // with the dock.
            if (!ship.bHorizontal || (!ship.bDragging && ship.rcShip != type.dock)) {
                return fail() << "not placed and not resting in the dock";
            }
            continue;
        }
        // The count catches stray cells left elsewhere on the board, which the walk over the
        // ship's own cells below would miss.
        if (onBoard[i] != type.length) {
            return fail() << onBoard[i] << " board cells for length " << type.length;
        }
        for (int j = 0; j < type.length; ++j) {
            const Cell pair = ship.cells[static_cast<size_t>(j)];
            const Cell expected = ship.bHorizontal
                                      ? Cell{ship.cells[0].row, ship.cells[0].column + j}
                                      : Cell{ship.cells[0].row + j, ship.cells[0].column};
            if (pair != expected || pair.column < 0 || pair.column > 9 || pair.row < 0 ||
                pair.row > 9) {
                return fail() << "cell " << j << " is (" << pair.column << "," << pair.row << ")";
            }
            // The range check above has to come first, since row and column index the board here.
            if (dlg.Boards().Cell(dlg.OwnPosition(), pair.row, pair.column) != type.cellCode) {
                return fail() << "board does not hold its code at cell " << j;
            }
            if (!taken.insert({pair.column, pair.row}).second) {
                return fail() << "shares a cell";
            }
        }
        // A placed ship keeps its cells and board codes while it is dragged; only its rectangle
        // moves.
        if (!ship.bDragging && ship.rcShip != RestingRect(ship, type.length)) {
            return fail() << "rectangle does not match its cells";
        }
    }
    return ::testing::AssertionSuccess();
}

void OpenPlacement(CGameDlg& dlg) {
    dlg.DispatchHostMessage("[OWNER]", dlg.OwnName());
    dlg.DispatchHostMessage(dlg.OwnName(), CommandStart({dlg.OwnName()}));
}

PlacementTest::PlacementTest() {
    dlg.OnInitDialog("0 5 tag bob");
    OpenPlacement(dlg);
}

void PlacementTest::Lay(int ship, int32_t column, int32_t row, bool horizontal) {
    testing::PlaceShip(dlg, ship, {row, column, horizontal});
    const Cell first = dlg.Ships()[static_cast<size_t>(ship)].cells[0];
    // A failed ASSERT returns from Lay alone, so the calling test runs on.
    ASSERT_EQ(first, (Cell{row, column})) << "ship " << ship << " found no room there";
    // The drop sounds of the lay; the tests hear only their own gestures.
    platform.sounds.clear();
}

void PlacementTest::PressAndRelease(int32_t x, int32_t y, int32_t toX, int32_t toY) {
    dlg.OnLButtonDown(0, x, y);
    dlg.OnMouseMove(1, toX, toY);
    dlg.OnLButtonUp(0, toX, toY);
}

// The rectangle is compared even during a drag, so the ship must have been dropped before this
// call.
void PlacementTest::ExpectAt(int ship, int32_t column, int32_t row, bool horizontal) const {
    const ShipType& type = kShipTable[static_cast<size_t>(ship)];
    const ShipSlot& slot = Ship(ship);
    EXPECT_TRUE(Placed(ship));
    EXPECT_EQ(slot.bHorizontal, horizontal);
    EXPECT_EQ(slot.cells[0], (Cell{row, column}));
    const int32_t left = 16 * (column + 1);
    const int32_t top = 16 * (row + 1);
    const Rect expected = horizontal ? Rect{left, top, left + 16 * type.length, top + 16}
                                     : Rect{left, top, left + 16, top + 16 * type.length};
    EXPECT_EQ(slot.rcShip, expected);
    for (int j = 0; j < type.length; ++j) {
        // Own takes the column first, while Cell holds the row first.
        EXPECT_EQ(horizontal ? Own(column + j, row) : Own(column, row + j), type.cellCode)
            << "cell " << j;
    }
    EXPECT_TRUE(FleetAgrees(dlg));
}

void PlacementTest::ExpectInDock(int ship) const {
    EXPECT_FALSE(Placed(ship));
    EXPECT_TRUE(Ship(ship).bHorizontal);
    EXPECT_EQ(Ship(ship).rcShip, kShipTable[static_cast<size_t>(ship)].dock);
    EXPECT_TRUE(FleetAgrees(dlg));
}

// Draws {5, 7} with tail {0} give 5, 7, 0, 0 and so on. The tail must not be empty, or front()
// would read an empty deque. Draws from the tail count in `used` as well.
int ScriptedRandom::Next() {
    ++used;
    if (m_draws.empty()) {
        m_draws.assign(m_tail.begin(), m_tail.end());
    }
    const int draw = m_draws.front();
    m_draws.pop_front();
    return draw;
}

}  // namespace ironwake::testing
