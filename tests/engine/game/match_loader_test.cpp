// The loader plays a written match to its position through the room's own
// commands; what the window then shows is what that match leaves.
#include "tests/support/match_loader.h"

#include <gtest/gtest.h>

#include "platform/sodium/sodium_fair_play.h"
#include "tests/support/fake_platform.h"

namespace ironwake::testing {
namespace {

// A game window on a fake platform, with the loader that plays a written match into it. The
// members are built in the order they stand in, and each initializer uses the ones above it, so
// that order matters. The last word of `launch` names the window's player, and the "own" of a
// loaded text has to name the same one.
struct Window {
    explicit Window(const char* launch) { dlg.OnInitDialog(launch); }
    FakePlatform platform;
    CGameDlg dlg{platform};
    MatchLoader loader{FakeTarget(dlg, platform)};
};

TEST(MatchLoader, PlaysABattleToItsTurnWithEveryResultOnTheBoards) {
    Window bob("0 77 t Bob");
    // Load returns an empty string when the whole text was played, otherwise the reason for
    // refusing it. Roster order gives the numbers: Ann 0, Bob 1, Cat 2.
    ASSERT_EQ(bob.loader.Load("members Ann Bob Cat; own Bob; roster Ann Bob Cat\n"
                              "fleet Bob 01h 27v 80h 64h 12v\n"
                              "fleet Cat 00h 20h 40h 60h 49v\n"
                              "ready Cat Ann Bob\n"
                              "shot Ann Bob 01\n"    // a hit on the Destroyer
                              "shot Bob Cat 00\n"    // on Cat's
                              "shot Cat Ann 99\n"    // water
                              "shot Ann Bob 02\n"    // the Destroyer sunk
                              "shot Bob Cat 01\n"),  // and Cat's
              "");
    const CGameDlg& dlg = bob.dlg;
    EXPECT_TRUE(dlg.BattleOn());
    EXPECT_EQ(dlg.OwnPosition(), 1);
    // Five shots by three players: 0, 1, 2, 0, 1, so number 2 is next.
    EXPECT_EQ(dlg.Turn(), 2);
    // "01h" lays Bob's Destroyer from row 0, column 1 along the row, so shots 01 and 02 hit both
    // its cells and leave wreck.
    EXPECT_EQ(dlg.Boards().Cell(1, 0, 1), CELL_WRECK);
    EXPECT_EQ(dlg.Boards().Cell(1, 0, 2), CELL_WRECK);
    EXPECT_EQ(dlg.Boards().Cell(1, 2, 7), CELL_SUBMARINE);  // the own fleet as laid
    EXPECT_EQ(dlg.Boards().Cell(2, 0, 0), CELL_WRECK);
    EXPECT_EQ(dlg.Boards().Cell(0, 9, 9), CELL_MISS);
    EXPECT_EQ(dlg.SunkShipsOf("Cat"), 1);
    const std::string log = bob.platform.LogText();
    // The names come in the order of the "ready" line, not of the roster.
    EXPECT_NE(log.find("Cat is ready.\r\nAnn is ready.\r\nBob is ready.\r\n"), std::string::npos);
    // The other games saw the same match.
    EXPECT_EQ(bob.loader.Game(2).Boards().Cell(2, 0, 1), CELL_WRECK);
    EXPECT_EQ(bob.loader.Game(0).Turn(), 2);
}

TEST(MatchLoader, EndsAMatchWithItsWinner) {
    Window ann("0 77 t Ann");
    std::string text = "members Ann Bob; own Ann; roster Ann Bob; ready Ann Bob";
    int water = 0;
    for (int ship = 0; ship < kShipCount; ++ship) {
        for (int k = 0; k < ShipLength(ship); ++k) {
            // Ann sinks the fleet laid for Bob when the text gives none: ship n lies in row 2n
            // from column 0.
            text += "; shot Ann Bob " + CellText({2 * ship, k});
            // Bob replies to each shot but the last, since that one ends the match and leaves him
            // no turn.
            if (ship < kShipCount - 1 || k < ShipLength(ship) - 1) {
                // Bob's shots fill the odd rows, where no ship lies: water 0 is row 1, column 0,
                // and water 12 is row 3, column 2.
                text += "; shot Bob Ann " + CellText({1 + 2 * (water / 10), water % 10});
                ++water;
            }
        }
    }
    ASSERT_EQ(ann.loader.Load(text), "");
    EXPECT_TRUE(ann.dlg.GameOver());
    EXPECT_EQ(ann.dlg.Players().Mark(1), 1u);
    EXPECT_NE(ann.platform.LogText().find("Ann wins the game"), std::string::npos);
}

TEST(MatchLoader, LeavesPlacementWithTheShipsLaidSoFar) {
    Window ann("1 77 t Ann");
    // A "-" keeps a ship's place in the list without laying it, so ships 0, 1 and 3 are placed and
    // 2 and 4 are not.
    ASSERT_EQ(
        ann.loader.Load("members Ann Bob; own Ann; roster Ann Bob; fleet Ann 11h 36v - 82h -"), "");
    EXPECT_TRUE(ann.dlg.RosterSet());
    EXPECT_FALSE(ann.dlg.BattleOn());
    EXPECT_EQ(ann.dlg.PlacedMask(),
              kShipTable[0].placedBit | kShipTable[1].placedBit | kShipTable[3].placedBit);
    EXPECT_EQ(ann.dlg.Boards().Cell(0, 8, 2), CELL_CARRIER);
}

TEST(MatchLoader, AMemberWhoCameAfterTheStartIsNoTarget) {
    Window ann("1 77 t Ann");
    // Cat is among the members but not on the roster: listed as a third player, yet marked 1, as
    // one who is out.
    ASSERT_EQ(ann.loader.Load("members Ann Bob Cat; own Ann; roster Ann Bob; ready Ann Bob"), "");
    EXPECT_EQ(ann.dlg.RosterSize(), 2);
    ASSERT_EQ(ann.dlg.Players().Count(), 3);
    EXPECT_EQ(ann.dlg.Players().Mark(2), 1u);
}

TEST(MatchLoader, TakesFairPlayAsTheGamesSendIt) {
    ASSERT_TRUE(SodiumFairPlayCrypto::Available());
    // The window and the games played around it each get their own crypto object, so what they
    // send one another is checked by a separate instance.
    SodiumFairPlayCrypto own;
    SodiumFairPlayCrypto others;
    Window bob("0 77 t Bob");
    bob.dlg.SetFairPlayCrypto(&own);
    MatchLoader loader(FakeTarget(bob.dlg, bob.platform), &others);
    ASSERT_EQ(loader.Load("members Ann Bob; own Bob; roster Ann Bob; ready Bob Ann;"
                          "shot Ann Bob 00; shot Bob Ann 55"),
              "");
    EXPECT_EQ(bob.dlg.Turn(), 0);
    EXPECT_EQ(bob.platform.LogText().find("cheat"), std::string::npos) << bob.platform.LogText();
}

TEST(MatchLoader, RefusesATextWholeAndAnotherWindow) {
    Window ann("0 77 t Ann");
    EXPECT_EQ(ann.loader.Load("members Ann Bob; own Ann; roster Ann Bob; ready Ann Bob;"
                              "shot Bob Ann 00"),
              "line 5: it is Ann's turn, not Bob's");
    EXPECT_EQ(ann.dlg.Players().Count(), 0);
    Window bob("0 77 t Bob");
    EXPECT_EQ(bob.loader.Load("members Ann Bob; own Ann"),
              "the window is Bob's, the text's own player Ann");
}

}  // namespace
}  // namespace ironwake::testing
