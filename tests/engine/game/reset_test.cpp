/*
 * Drives a dialog into a late phase of a match, resets it, and checks both what returns to the
 * lobby state and what must survive. The phases are built in layers: Placed lays a fleet,
 * ReadiedAll starts the battle on top of it, and each LatePhase goes on from one of them. Further
 * tests check that only the owner announces a reset, how long a message to the host may be, and
 * how often a lost host is reported.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "engine/game_dlg.h"
#include "protocol/host_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/host_separators.h"
#include "tests/support/match_fixture.h"

namespace ironwake {

using ::ironwake::testing::FF;
namespace {

using testing::FakePlatform;

using testing::Solo;
using Board = CGameDlg::Board;

const std::vector<std::string> kRoomOfThree = {"a", "b", "c"};
// The command ship lies down column 9, so a reset has a ship to turn back.
const testing::Fleet kFleetWithATurnedShip = {
    testing::ShipPlacement{0, 0, true}, testing::ShipPlacement{2, 0, true},
    testing::ShipPlacement{4, 0, true}, testing::ShipPlacement{6, 0, true},
    testing::ShipPlacement{2, 9, false}};

// The carrier laid along row 6 is taken 33 pixels from its left edge, and
// let go there when `letGo`.
void GripCarrier(CGameDlg& dlg, bool letGo) {
    // The carrier's left edge lies 8 pixels left of the centre of column 0, so adding 33 makes
    // GrabEdges().left exactly 33, a value the reset test looks for later.
    const int32_t x = dlg.CellCentreX(Board::Own, 0) - 8 + 33;
    const int32_t y = dlg.CellCentreY(6);
    dlg.OnLButtonDown(1, x, y);
    if (letGo) {
        dlg.OnLButtonUp(0, x, y);
    }
}

// b lays its fleet, takes the carrier up and lets it go where it lay, and
// turns the sound off.
void Placed(Solo& b) {
    // Sound is switched away from its initial state so that the test can tell a kept setting from
    // one put back to its default.
    b.dlg.OnSoundOn();
    b.Roster(kRoomOfThree);
    PlaceFleet(b.dlg, kFleetWithATurnedShip);
    GripCarrier(b.dlg, true);
    ASSERT_EQ(b.dlg.Ships()[3].cells[0], (Cell{6, 0}));
}

// DeclareReady only sends b's "ready"; the count rises when the host relays it. The loop therefore
// feeds in b's own echo as well as those of a and c, and the third receipt begins the battle.
void ReadiedAll(Solo& b) {
    Placed(b);
    b.dlg.DeclareReady();
    for (const std::string& name : kRoomOfThree) {
        b.Receive(name, "ready");
    }
}

// One way to reach a late phase. The play lambdas capture nothing, so they convert to plain
// function pointers, and name becomes part of the test's name, so it may hold only letters, digits
// and underscores.
struct LatePhase {
    const char* name;
    void (*play)(Solo& b);
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct, so it must stay in the same namespace as LatePhase.
void PrintTo(const LatePhase& c, std::ostream* os) {
    *os << c.name;
}

class LateReset : public ::testing::TestWithParam<LatePhase> {};

TEST_P(LateReset, ReturnsToTheLobby) {
    Solo b("b");
    GetParam().play(b);
    // An ASSERT that fails inside play returns only from that function, so the starting state is
    // checked again here. Without a roster, a placed ship and a grab offset, the checks after the
    // reset could pass without proving anything.
    ASSERT_TRUE(b.dlg.RosterSet());
    ASSERT_NE(b.dlg.PlacedMask(), 0u);
    ASSERT_EQ(b.dlg.GrabEdges().left, 33);
    CGameDlg& dlg = b.dlg;
    FakePlatform& platform = b.platform;
    const int own = dlg.OwnPosition();
    // A copy, not a reference: the comparison at the end needs the list as it stood before
    // ResetGame ran.
    const PlayerList players = dlg.Players();
    // Both buttons are forced on because some phases leave them disabled already, and then the
    // reset's own disabling would not show.
    platform.controlEnabled[IDC_READY] = platform.controlEnabled[IDC_RANDOM] = true;
    dlg.ResetGame();

    EXPECT_EQ(dlg.PlacedMask(), 0u);
    EXPECT_FALSE(platform.controlEnabled[IDC_READY]);
    EXPECT_FALSE(platform.controlEnabled[IDC_RANDOM]);
    EXPECT_EQ(dlg.Turn(), 0);
    EXPECT_FALSE(dlg.OwnReady() || dlg.BattleOn() || dlg.RosterSet() || dlg.ShotPending() ||
                 dlg.GameOver() || dlg.OnSetCursor());
    EXPECT_TRUE(dlg.TargetBlocked());
    EXPECT_EQ(dlg.ReadyCount(), 0);
    EXPECT_EQ(dlg.OutCount(), 0);
    // 50 is the size before any roster is adopted, one player for each board in the store, not the
    // count of members in the room.
    EXPECT_EQ(dlg.RosterSize(), 50);
    EXPECT_EQ(dlg.Status(), "Welcome to Ironwake for Zorvex Chat.");
    for (int i = 0; i < kShipCount; ++i) {
        const ShipSlot& ship = dlg.Ships()[static_cast<size_t>(i)];
        EXPECT_TRUE(ship.bHorizontal);
        EXPECT_FALSE(ship.bDragging);
        // Each ship has its own horizontal image, numbered from 139 in slot order. Slot 4, the
        // turned ship, must therefore be back on 143 as well as having bHorizontal set.
        EXPECT_EQ(ship.bmp, 139 + i);
        EXPECT_EQ(ship.rcShip, kShipTable[static_cast<size_t>(i)].dock);
        EXPECT_EQ(ship.nHits, 0);
        for (const auto& cell : ship.cells) {
            EXPECT_EQ(cell, Cell{});
        }
    }
    // All 50 boards of 100 cells are compared, so shots noted on the boards of a and c must be
    // gone too, not just b's fleet.
    EXPECT_EQ(testing::WholeStore(dlg), std::vector<uint8_t>(50 * 100, CELL_WATER));

    // Left as they were.
    EXPECT_EQ(dlg.OwnPosition(), own);
    EXPECT_FALSE(dlg.SoundOn());
    EXPECT_EQ(dlg.GrabEdges().left, 33);
    // A fatal check, since the loop below reads both lists by the same positions.
    ASSERT_EQ(dlg.Players().Count(), players.Count());
    for (int p = 0; p < players.Count(); ++p) {
        EXPECT_EQ(dlg.Players().Text(p), players.Text(p));
        EXPECT_EQ(dlg.Players().Mark(p), players.Mark(p));
    }
    EXPECT_EQ(dlg.Players().Selection(), players.Selection());
}

INSTANTIATE_TEST_SUITE_P(Game, LateReset,
                         ::testing::Values(
                             // The carrier taken up again and carried off the grid.
                             LatePhase{"a_ship_held_in_placement",
                                       [](Solo& b) {
                                           Placed(b);
                                           // Without the release the ship stays in hand, so the
                                           // reset has to end a drag in progress.
                                           GripCarrier(b.dlg, false);
                                           b.dlg.OnMouseMove(1, 250, 190);
                                           ASSERT_TRUE(b.dlg.HoldsShip());
                                       }},
                             // a is out, a's shot hit b's destroyer, and b's own shot at c is
                             // pending with c selected.
                             LatePhase{"a_shot_pending_after_an_out",
                                       [](Solo& b) {
                                           ReadiedAll(b);
                                           b.SinkFleetOf("a");
                                           b.PassTurnTo(2);
                                           // c is on turn here, so this is c's shot at b's first
                                           // ship. The turn then skips a, who is out, and comes to
                                           // b at position 1, which lets b fire at c below.
                                           b.Shot("b", 0, 0);
                                           ASSERT_EQ(b.dlg.Turn(), 1);
                                           b.dlg.SelectPlayer(2);
                                           b.dlg.ClickCell(Board::Target, Cell{4, 4});
                                           ASSERT_TRUE(b.dlg.ShotPending());
                                           ASSERT_EQ(b.dlg.OutCount(), 1);
                                           ASSERT_EQ(b.dlg.Ships()[0].nHits, 1);
                                       }},
                             // b sank both other fleets and won, aiming at c.
                             LatePhase{"the_match_won",
                                       [](Solo& b) {
                                           ReadiedAll(b);
                                           // Position 2 is selected so that a reset that put the
                                           // selection back to the first entry or to none would be
                                           // noticed.
                                           b.dlg.SelectPlayer(2);
                                           b.SinkFleetOf("a");
                                           b.SinkFleetOf("c");
                                           ASSERT_TRUE(b.dlg.GameOver());
                                           ASSERT_EQ(b.dlg.OutCount(), 2);
                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Reset, OnlyTheOwnerEnablesStartAndSendsReset) {
    for (bool owner : {true, false}) {
        FakePlatform platform;
        CGameDlg dlg(platform);
        // The launch text holds the owner flag, the host window, the room tag and the player's
        // name, in that order; only the flag and the name differ between the two runs.
        dlg.OnInitDialog(owner ? "1 5 t a" : "0 5 t b");
        platform.posts.clear();
        // Start is switched off first, so finding it on afterwards can only be the work of
        // ResetGame; for a member who is not the owner it must stay off.
        platform.menuEnabled[ID_GAME_START] = false;
        dlg.ResetGame();
        EXPECT_EQ(platform.menuEnabled[ID_GAME_START], owner);
        if (owner) {
            ASSERT_EQ(platform.posts.size(), 1u);
            EXPECT_EQ(platform.posts[0].text, "G" + FF + "t" + FF + "C" + FF + "reset");
        } else {
            EXPECT_TRUE(platform.posts.empty());
        }
    }
}

TEST(Channel, OverlongEnvelopeIsNotSent) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 5 t b");
    platform.posts.clear();
    // "G", two separators and a one-byte tag leave 251 bytes for the body.
    EXPECT_TRUE(dlg.SendToHost(std::string(251, 'x')));
    // One byte more makes an envelope of 4 + 252 = 256 bytes. It is refused before it reaches the
    // platform, so the single post counted below is the 255-byte one.
    EXPECT_FALSE(dlg.SendToHost(std::string(252, 'x')));
    ASSERT_EQ(platform.posts.size(), 1u);
    EXPECT_EQ(platform.posts[0].text.size(), 255u);
}

}  // namespace
}  // namespace ironwake

namespace ironwake {
namespace {

// The notice is given once per outage, and only a post that the host takes arms it again. A failed
// post in between must not, or each retry would add another line to the log.
TEST(Channel, LostHostIsToldOnceUntilItAnswersAgain) {
    FakePlatform platform;
    CGameDlg dlg(platform);
    dlg.OnInitDialog("0 5 t b");
    dlg.OnHostUnreachable();
    dlg.OnHostUnreachable();
    ASSERT_EQ(platform.LogLines().size(), 1u);
    EXPECT_EQ(platform.LogLines()[0],
              (testing::LogInsertion{LOG_OUT, "*** The chat host cannot be reached. ***"}));

    platform.postResult = false;
    // The escape ends before "ready" only because r is not a hexadecimal digit; a word starting
    // with a to f would be read as part of it and would need a split literal.
    dlg.SendToHost("C\xFFready");
    dlg.OnHostUnreachable();
    EXPECT_EQ(platform.LogLines().size(), 1u);
    platform.postResult = true;
    dlg.SendToHost("C\xFFready");
    dlg.OnHostUnreachable();
    EXPECT_EQ(platform.LogLines().size(), 2u);
}

}  // namespace
}  // namespace ironwake
