// Host texts handled inside the defender's two-second pause.
#include <gtest/gtest.h>

#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// Compares the whole text, so a caller must spell out the sender, every separator and each field;
// a relayed text that merely contains the wanted one does not count.
bool RelayedContains(FakeHost& host, const std::string& text) {
    for (const auto& relayed : host.Relayed()) {
        if (relayed == text) {
            return true;
        }
    }
    return false;
}

TEST(Pause, IsTwoSecondsOfDeliveryBeforeTheJudgement) {
    Room room({"Ann", "Bob"});
    room.Begin({StandardFleet()});
    room.Shoot(0, 1, 0, 0);
    EXPECT_EQ(room.host.Platform(1).pumps, std::vector<int>{2000});
    EXPECT_TRUE(room.host.Platform(0).pumps.empty());
}

// The fire's handling returns at once and the judgement waits for the
// pause's end. A shot of the next match that comes meanwhile waits for that
// end too, and then has its own pause; the first shot's match is gone.
TEST(Pause, EndsAfterTheFireIsHandledAndAShotMeanwhileWaitsItsTurn) {
    Solo bob("Bob");
    bob.Battle({"Ann", "Bob"}, StandardFleet());
    bob.TakeCommands();
    bob.platform.holdPauses = true;
    bob.Receive("Ann", FirePayload("Bob", 0, 0));
    EXPECT_TRUE(bob.TakeCommands().empty());
    EXPECT_EQ(bob.platform.pumps, std::vector<int>{2000});

    bob.Receive("Ann", "reset");
    bob.Battle({"Ann", "Bob"}, StandardFleet());
    bob.TakeCommands();
    bob.Receive("Ann", FirePayload("Bob", 9, 9));
    EXPECT_EQ(bob.platform.pumps, std::vector<int>{2000}) << "one pause at a time";
    ASSERT_TRUE(bob.platform.EndPause());
    EXPECT_TRUE(bob.TakeCommands().empty()) << "the first match's shot is dropped";
    EXPECT_EQ(bob.platform.pumps, (std::vector<int>{2000, 2000}));
    ASSERT_TRUE(bob.platform.EndPause());
    EXPECT_EQ(bob.TakeCommands(), std::vector<std::string>{StatusPayload(1, 9, 9, CELL_MISS)});
    EXPECT_EQ(bob.dlg.Ships()[0].nHits, 0);
    EXPECT_FALSE(bob.platform.EndPause());
}

TEST(Pause, ResetInsideItEndsTheShot) {
    Room room({"Ann", "Bob"});
    room.Begin({StandardFleet()});
    // The hook runs while Bob's window is still handling the shot, so the reset reaches him before
    // he has judged it.
    room.host.At(1).duringPause = [&] { room.host.Dlg(0).OnResetGame(); };
    room.Shoot(0, 1, 0, 0);  // a Destroyer cell before the reset

    // Bob judged nothing on his fresh board and sent nothing.
    EXPECT_FALSE(RelayedContains(
        room.host, "Bob" + FF + "status" + FE + "1" + FE + "0" + FE + "0" + FE + "1"));
    for (int m : {0, 1}) {
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_FALSE(dlg.BattleOn());
        EXPECT_FALSE(dlg.ShotPending());
        EXPECT_EQ(dlg.Turn(), 0);
        // 50 boards of 100 cells, so a mark left on any board, in play or not, fails here.
        EXPECT_EQ(WholeStore(dlg), std::vector<uint8_t>(5000, CELL_WATER));
        for (const ShipSlot& ship : dlg.Ships()) {
            EXPECT_EQ(ship.nHits, 0);
        }
    }
    // The next match plays normally.
    room.Begin({StandardFleet()});
    // The cell of the abandoned shot is fired at again, so a leftover pending shot or turn would
    // show up as a different result.
    room.Shoot(0, 1, 0, 0);
    EXPECT_EQ(room.host.Dlg(0).Boards().Cell(1, 0, 0), CELL_HIT);
    ExpectSameView(room);
}

TEST(Pause, ChatInsideItIsShownAndTheShotResolves) {
    Room room({"Ann", "Bob", "Cy"});
    room.Begin({StandardFleet()});
    room.host.At(1).duringPause = [&] {
        room.host.Platform(2).chatInput = "hold fire";
        room.host.Dlg(2).SendChat();
    };
    room.Shoot(0, 1, 0, 0);

    ExpectSameView(room);
    const auto bobLog = room.host.Platform(1).LogLines();
    // The chat line, then the shot's own line as its result comes.
    ASSERT_GE(bobLog.size(), 2u);
    EXPECT_EQ(bobLog[bobLog.size() - 2], (LogInsertion{LOG_CHAT_OTHER, "Cy    hold fire"}));
    EXPECT_EQ(bobLog.back(), (LogInsertion{LOG_EVENT, "Ann fired at Bob: A1, hit."}));
    for (int m : {0, 1, 2}) {
        EXPECT_EQ(room.host.Dlg(m).Boards().Cell(1, 0, 0), CELL_HIT);
        EXPECT_EQ(room.host.Dlg(m).Turn(), 1);
    }
}

TEST(Pause, DepartureInsideItMovesTheDefendersPosition) {
    Room room({"Ann", "Bob", "Cy", "Dee"});
    room.Begin({StandardFleet()});
    // Bob leaves from position 1 while the shot at position 3 is unresolved. The host keeps Dee's
    // window at index 3, but her position in the game drops to 2.
    room.host.At(3).duringPause = [&] { room.host.Leave(1); };
    room.Shoot(0, 3, 0, 0);

    // Dee sits at 2 once Bob is gone, and judges and reports from there.
    EXPECT_EQ(room.host.Dlg(3).OwnPosition(), 2);
    // The fields that depend on the position hold 2, not the 3 the shot was aimed at.
    EXPECT_TRUE(RelayedContains(room.host,
                                "Dee" + FF + "status" + FE + "2" + FE + "0" + FE + "0" + FE + "2"));
    ExpectSameView(room);
    // Index 1 is skipped because Bob's window has left the match.
    for (int m : {0, 2, 3}) {
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_EQ(dlg.RosterSize(), 3);
        EXPECT_EQ(dlg.Boards().Cell(2, 0, 0), CELL_HIT);
        EXPECT_EQ(dlg.Turn(), 1);  // from Ann to Cy, who now sits at 1
    }
    // One hit only: the departure made Dee neither lose the shot nor judge it twice.
    EXPECT_EQ(room.host.Dlg(3).Ships()[0].nHits, 1);
}

}  // namespace
}  // namespace ironwake
