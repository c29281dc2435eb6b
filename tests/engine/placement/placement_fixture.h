#pragma once
// An instance in placement, with the fleet in the dock, and the checks that
// the board, the ships' cells and the placed bits tell the same story.
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "engine/game_dlg.h"
#include "match/random_source.h"
#include "tests/support/fake_platform.h"
#include "tests/support/seeded_random.h"

namespace ironwake::testing {

// The middle pixel of a cell of the own grid.
constexpr int32_t PixelOf(int32_t line) {
    return 16 * (line + 1) + 8;
}

// The five ships' board codes, their `cells`, placed bits, pictures and
// resting rectangles agree, and no two ships share a cell.
::testing::AssertionResult FleetAgrees(const CGameDlg& dlg);

// The owner's start with this player alone: placement opens.
void OpenPlacement(CGameDlg& dlg);

class PlacementTest : public ::testing::Test {
protected:
    PlacementTest();

    const ShipSlot& Ship(int i) const { return dlg.Ships()[static_cast<size_t>(i)]; }
    uint8_t Own(int32_t column, int32_t row) const {
        return dlg.Boards().Cell(dlg.OwnPosition(), row, column);
    }
    bool Placed(int i) const {
        return (dlg.PlacedMask() & kShipTable[static_cast<size_t>(i)].placedBit) != 0;
    }
    // Puts a ship on the board by hand, as a drop would leave it.
    void Lay(int ship, int32_t column, int32_t row, bool horizontal);
    // A left press at (x, y), a drag to (toX, toY) and the release there.
    void PressAndRelease(int32_t x, int32_t y, int32_t toX, int32_t toY);
    // The ship lies with its first cell at (column, row), board and rectangle too.
    void ExpectAt(int ship, int32_t column, int32_t row, bool horizontal) const;
    void ExpectInDock(int ship) const;

    FakePlatform platform;
    CGameDlg dlg{platform};
};

// Gives the draws a test lists, then `tail` over and over.
class ScriptedRandom final : public IRandomSource {
public:
    explicit ScriptedRandom(std::vector<int> draws, std::vector<int> tail = {0})
        : m_draws(draws.begin(), draws.end()), m_tail(std::move(tail)) {}
    void SeedWithTime() override { ++seeds; }
    int Next() override;

    int seeds = 0;
    int used = 0;

private:
    std::deque<int> m_draws;
    std::vector<int> m_tail;
};

}  // namespace ironwake::testing
