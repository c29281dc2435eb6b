#include <gtest/gtest.h>

#include <random>

#include "tests/engine/placement/placement_fixture.h"

namespace ironwake::testing {
namespace {

// A long run of presses, moves, releases (some lost, leaving ships dragged),
// right presses and random placements; the fleet must agree with the board
// after every step.
TEST(GestureSequence, BoardCellsAndPlacedBitsAlwaysAgree) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 5 tag bob");
    OpenPlacement(dlg);
    SeededRandom draws(7u);
    dlg.SetRandomSource(&draws);
    std::mt19937 engine(20240611u);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine);
    };
    // Half the points fall on a ship, where presses do something.
    auto point = [&](int32_t& x, int32_t& y) {
        if (pick(0, 1) == 0) {
            const Rect& rc = dlg.Ships()[static_cast<size_t>(pick(0, kShipCount - 1))].rcShip;
            x = rc.left + pick(0, 15);
            y = rc.top + pick(0, 15);
        } else {
            x = pick(-20, 420);
            y = pick(-20, 220);
        }
    };

    int landings = 0;
    int returns = 0;  // flagged ships a release sent back for want of room
    for (int step = 0; step < 20000; ++step) {
        int32_t x, y;
        point(x, y);
        const int action = pick(0, 99);
        const size_t soundsBefore = platform.sounds.size();
        int flagged = 0;
        for (const ShipSlot& ship : dlg.Ships()) {
            flagged += ship.bDragging;
        }
        if (action < 30) {
            dlg.OnLButtonDown(0, x, y);
        } else if (action < 60) {
            dlg.OnMouseMove(1, x, y);
        } else if (action < 85) {
            dlg.OnLButtonUp(0, x, y);
            returns += flagged - static_cast<int>(platform.sounds.size() - soundsBefore);
        } else if (action < 99) {
            dlg.OnRButtonDown(0, x, y);
        } else {
            dlg.PlaceRandomly();
        }
        landings += static_cast<int>(platform.sounds.size() - soundsBefore);
        ASSERT_TRUE(FleetAgrees(dlg))
            << "after step " << step << ", action " << action << " at (" << x << ", " << y << ")";
    }
    EXPECT_GT(landings, 1000);
    EXPECT_GT(returns, 0);
}

}  // namespace
}  // namespace ironwake::testing
