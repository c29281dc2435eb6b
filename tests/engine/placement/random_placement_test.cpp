#include <gtest/gtest.h>

#include <vector>

#include "protocol/catalogue.h"
#include "res/resource_ids.h"
#include "tests/engine/placement/placement_fixture.h"

namespace ironwake::testing {
namespace {

class RandomPlacementTest : public PlacementTest {
protected:
    void Use(ScriptedRandom& source) { dlg.SetRandomSource(&source); }
};

// x, y, orientation per ship; raw draws, taken modulo 200, 200 and 2.
const std::vector<int> kFifteen = {
    1500, 470, 4,  // ship 0: (100, 70), horizontal
    90,   70,  0,  // ship 1: meets ship 0, looks right
    10,   190, 7,  // ship 2: vertical, pulled up from row 9
    30,   120, 0,  // ship 3: pulled back to column 0, meets ship 2, looks right
    199,  0,   1,  // ship 4: vertical, pulled down to row 0
};

TEST_F(RandomPlacementTest, FifteenDrawsGiveTheExpectedFleet) {
    ScriptedRandom source(kFifteen);
    Use(source);
    // The destroyer taken from the dock 7 pixels from its right edge, and put back.
    dlg.OnLButtonDown(1, kShipTable[0].dock.right - 7, kShipTable[0].dock.top + 8);
    dlg.OnBoardKey(CGameDlg::Board::Own, CGameDlg::BoardKey::PutBack);
    ASSERT_EQ(dlg.GrabEdges().right, 7);
    ASSERT_EQ(Ship(0).rcShip, kShipTable[0].dock);
    dlg.PlaceRandomly();

    EXPECT_EQ(source.seeds, 1);
    EXPECT_EQ(source.used, 15);
    ExpectAt(0, 4, 3, true);
    ExpectAt(1, 6, 3, true);
    ExpectAt(2, 0, 6, false);
    ExpectAt(3, 1, 6, true);
    ExpectAt(4, 9, 0, false);
    EXPECT_EQ(Ship(4).bmp, IDB_SHIP_VERTICAL + 4);
    EXPECT_EQ(dlg.PlacedMask(), kAllShipsPlaced);
    EXPECT_TRUE(platform.controlEnabled[IDC_READY]);
    EXPECT_EQ(dlg.GrabEdges().left, 16);
    EXPECT_EQ(dlg.GrabEdges().top, 16);
    EXPECT_EQ(dlg.GrabEdges().right, 7);
    // One drop sound for the fleet, and the sound is on again afterwards.
    EXPECT_EQ(platform.sounds, std::vector<int>{IDW_DROP});
    EXPECT_TRUE(dlg.SoundOn());
    for (int i = 0; i < kShipCount; ++i) {
        EXPECT_FALSE(Ship(i).bDragging);
    }
}

TEST_F(RandomPlacementTest, FrozenFleetStaysWhereItLies) {
    ScriptedRandom first(kFifteen);
    Use(first);
    dlg.PlaceRandomly();
    // A second player on the roster: the own "ready" freezes the fleet
    // first, then the battle. (No match has the battle on without the own
    // "ready".)
    dlg.DispatchHostMessage("bob", CommandStart({"bob", "ann"}));
    dlg.DeclareReady();
    for (bool battle : {false, true}) {
        if (battle) {
            dlg.DispatchHostMessage("bob", "ready");
            dlg.DispatchHostMessage("ann", "ready");
        }
        ASSERT_TRUE(dlg.OwnReady());
        ASSERT_EQ(dlg.BattleOn(), battle);
        ScriptedRandom again({5, 5, 1});
        Use(again);
        dlg.PlaceRandomly();
        EXPECT_EQ(again.used, 0);
        ExpectAt(0, 4, 3, true);
        ExpectAt(4, 9, 0, false);
        EXPECT_TRUE(FleetAgrees(dlg));
    }
}

TEST_F(RandomPlacementTest, SoundThatWasOffStaysOff) {
    ScriptedRandom source(kFifteen);
    Use(source);
    dlg.OnSoundOn();  // off
    dlg.PlaceRandomly();
    EXPECT_TRUE(platform.sounds.empty());
    EXPECT_FALSE(dlg.SoundOn());
}

TEST_F(RandomPlacementTest, RotationAfterwardsPutsTheSecondCellUnderThePointer) {
    ScriptedRandom source(kFifteen);
    Use(source);
    dlg.PlaceRandomly();
    dlg.OnRButtonDown(0, PixelOf(3), PixelOf(6));  // ship 3's third cell
    ExpectAt(3, 3, 5, false);
}

// Ships 0 to 3 fill column 2 and part of row 0, so ship 4 dropped at (0, 0)
// finds no room and draws again.
const std::vector<int> kCrowding = {
    49,  161, 1,  // ship 0: column 2, rows 8 and 9
    49,  113, 1,  // ship 1: column 2, rows 5 to 7
    113, 17,  0,  // ship 2: row 0, columns 5 to 8
    49,  33,  1,  // ship 3: column 2, rows 0 to 4
};

TEST_F(RandomPlacementTest, ShipWithNoRoomDrawsAgainUntilItLands) {
    std::vector<int> draws = kCrowding;
    draws.insert(draws.end(), {0, 0, 0, 0, 0, 0, 100, 150, 0});
    ScriptedRandom source(draws);
    Use(source);
    dlg.PlaceRandomly();

    ExpectAt(0, 2, 8, false);
    ExpectAt(1, 2, 5, false);
    ExpectAt(2, 5, 0, true);
    ExpectAt(3, 2, 0, false);
    ExpectAt(4, 4, 8, true);
    EXPECT_EQ(source.used, 21);
    EXPECT_EQ(source.seeds, 1);
    EXPECT_TRUE(platform.controlEnabled[IDC_READY]);
}

// A source stuck on a losing draw still ends with five ships: after its tries
// the ship is laid along the first row or column with room.
TEST_F(RandomPlacementTest, StuckSourceStillYieldsTheFleet) {
    ScriptedRandom source(kCrowding, {0});
    Use(source);
    dlg.PlaceRandomly();

    ExpectAt(4, 0, 0, false);
    EXPECT_EQ(source.used, 12 + 3 * 1000);
    EXPECT_EQ(dlg.PlacedMask(), kAllShipsPlaced);
}

TEST(RandomPlacement, AnySeedGivesALegalFleet) {
    for (unsigned seed = 0; seed < 500; ++seed) {
        SCOPED_TRACE(seed);
        FakePlatform platform;
        CGameDlg dlg(platform);
        dlg.OnInitDialog("0 5 tag bob");
        OpenPlacement(dlg);
        SeededRandom source(seed);
        dlg.SetRandomSource(&source);
        // The second use re-places a fleet that is already on the board.
        for (int use = 0; use < 2; ++use) {
            dlg.PlaceRandomly();
            ASSERT_TRUE(FleetAgrees(dlg));
            ASSERT_EQ(dlg.PlacedMask(), kAllShipsPlaced);
        }
        int shipCells = 0;
        for (int32_t row = 0; row < 10; ++row) {
            for (int32_t column = 0; column < 10; ++column) {
                shipCells += IsShipCode(dlg.Boards().Cell(dlg.OwnPosition(), row, column));
            }
        }
        EXPECT_EQ(shipCells, kFleetCells);
        EXPECT_TRUE(platform.controlEnabled[IDC_READY]);
        EXPECT_EQ(platform.sounds, (std::vector<int>{IDW_DROP, IDW_DROP}));
        EXPECT_TRUE(dlg.SoundOn());
    }
}

TEST_F(RandomPlacementTest, TheStandardGeneratorGivesALegalFleet) {
    dlg.PlaceRandomly();
    EXPECT_EQ(dlg.PlacedMask(), kAllShipsPlaced);
    EXPECT_TRUE(FleetAgrees(dlg));
}

}  // namespace
}  // namespace ironwake::testing
