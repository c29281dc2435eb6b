// A roster member leaves the room during the battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "tests/support/fixed_salt_crypto.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

const std::vector<std::string> kABCD = {"A", "B", "C", "D"};

// Board p carries one miss at (9, p), where no ship of the standard fleet
// lies, so every board can be told apart: A shoots B's, B C's, C D's, D A's.
void MarkBoards(Solo& s) {
    for (int shot = 0; shot < 4; ++shot) {
        const int target = (s.dlg.Turn() + 1) % 4;
        s.Shot(kABCD[static_cast<size_t>(target)], 9, target);
    }
}

// Row 9 of board k holds the mark of board `from` alone.
void ExpectMarkOf(const CGameDlg& dlg, int k, int from) {
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(dlg.Boards().Cell(k, 9, column), column == from ? CELL_MISS : CELL_WATER)
            << "board " << k << ", column " << column;
    }
}

struct DepartureCase {
    const char* name;
    std::string viewer;
    std::string leaver;
    int turn;
    std::vector<int> outBefore;
    int turnAfter;
    int ownAfter;
};

void PrintTo(const DepartureCase& c, std::ostream* os) {
    *os << c.name;
}

class Departure : public ::testing::TestWithParam<DepartureCase> {};

TEST_P(Departure, MovesBoardsOwnPositionAndTurn) {
    const DepartureCase& c = GetParam();
    Solo s(c.viewer);
    s.Battle(kABCD);
    MarkBoards(s);
    for (int p : c.outBefore) {
        s.SinkFleetOf(kABCD[static_cast<size_t>(p)]);
    }
    s.PassTurnTo(c.turn);
    s.Receive("[EXIT]", c.leaver);

    const int x = c.leaver[0] - 'A';
    EXPECT_EQ(s.dlg.RosterSize(), 3);
    EXPECT_EQ(s.dlg.OwnPosition(), c.ownAfter);
    EXPECT_EQ(s.dlg.Turn(), c.turnAfter);
    for (int k = 0; k < 3; ++k) {
        // Board k now belongs to whoever is listed at k.
        const int from = k < x ? k : k + 1;
        ExpectMarkOf(s.dlg, k, from);
        EXPECT_EQ(s.dlg.Players().Text(k), kABCD[static_cast<size_t>(from)]);
    }
    ExpectMarkOf(s.dlg, 3, 3);  // the last board keeps its contents
    EXPECT_FALSE(s.dlg.GameOver());
}

INSTANTIATE_TEST_SUITE_P(
    Battle, Departure,
    ::testing::Values(DepartureCase{"b_leaves_d_moves_down", "D", "B", 0, {}, 0, 2},
                      DepartureCase{"b_held_the_turn_c_takes_it", "C", "B", 1, {}, 1, 1},
                      // Leavers before the holder: the holder keeps the turn.
                      DepartureCase{"b_leaves_before_c", "A", "B", 2, {}, 1, 0},
                      DepartureCase{"b_leaves_before_d", "A", "B", 3, {}, 2, 0},
                      DepartureCase{"a_leaves_before_d", "D", "A", 3, {}, 2, 2},
                      DepartureCase{"d_held_the_turn_and_sat_last", "A", "D", 3, {}, 0, 0},
                      // A turn that lands on a player who is out passes on.
                      DepartureCase{"b_held_the_turn_c_is_out", "A", "B", 1, {2}, 2, 0},
                      DepartureCase{"d_held_the_turn_a_is_out", "C", "D", 3, {0}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Departure, OfTheOwnEntryLeavesAWatcherInsideTheStore) {
    Solo b("B");
    b.Battle(kABCD, StandardFleet());
    b.Receive("[EXIT]", "B");

    EXPECT_EQ(b.dlg.RosterSize(), 3);
    EXPECT_EQ(b.dlg.OwnPosition(), 3);  // past the roster, never on turn
    const int flashes = b.platform.flashes;
    for (int shot = 0; shot < 6; ++shot) {
        b.Shot(b.dlg.Players().Text((b.dlg.Turn() + 1) % 3), 9, shot);
        EXPECT_NE(b.dlg.Turn(), b.dlg.OwnPosition());
        Aim(b.dlg, 0);
        ASSERT_FALSE(b.dlg.TargetBlocked());
        ClickTargetCell(b.dlg, 0, 0);
    }
    EXPECT_EQ(b.platform.flashes, flashes);
    EXPECT_TRUE(b.TakeCommands().empty());
    EXPECT_EQ(b.dlg.Boards().Cell(1, 9, 0), CELL_MISS);  // results still shown

    // Leaving again keeps it inside; a new roster finds it again.
    b.Receive("[EXIT]", "A");
    EXPECT_EQ(b.dlg.OwnPosition(), 2);
    b.Roster({"C", "B"});
    EXPECT_EQ(b.dlg.OwnPosition(), 1);
}

// The watcher keeps its fleet on its own board wherever it moves.
TEST(Departure, OfTheOwnEntryTakesTheOwnBoardPastTheRoster) {
    Solo b("B");
    b.Battle(kABCD, StandardFleet());  // on board 1, ship i along row 2i
    MarkBoards(b);
    const BoardCells ownBoard = KnownBoard(b.dlg, 1);
    b.Receive("[EXIT]", "B");
    ASSERT_EQ(b.dlg.OwnPosition(), 3);
    EXPECT_EQ(b.dlg.Boards().Cell(3, 8, 5), CELL_COMMAND);
    EXPECT_EQ(KnownBoard(b.dlg, 3), ownBoard);
    ExpectMarkOf(b.dlg, 1, 2);  // C's board moved to 1

    b.Receive("[EXIT]", "A");
    ASSERT_EQ(b.dlg.OwnPosition(), 2);
    EXPECT_EQ(b.dlg.Boards().Cell(2, 8, 5), CELL_COMMAND);
    EXPECT_EQ(KnownBoard(b.dlg, 2), ownBoard);
}

// A left after its "ready" was counted: the list closed up but the boards did
// not, and the battle began all the same. C's fleet must stay C's own board
// when B leaves next.
TEST(Departure, KeepsTheOwnBoardAfterTheListClosedUpBeforeTheBattle) {
    Solo c("C");
    c.Roster({"A", "B", "C"});
    PlaceFleet(c.dlg, StandardFleet());
    c.Receive("A", "ready");
    c.Receive("[EXIT]", "A");
    c.Receive("B", "ready");
    c.Receive("C", "ready");
    ASSERT_TRUE(c.dlg.BattleOn());

    c.Receive("[EXIT]", "B");  // listed at 0, its board sits at 1
    EXPECT_EQ(c.dlg.OwnPosition(), 1);
    EXPECT_EQ(c.dlg.Boards().Cell(1, 8, 5), CELL_COMMAND);
    // Nobody else is left: C wins, and its fleet is still its own.
    EXPECT_TRUE(c.dlg.GameOver());
    EXPECT_EQ(c.platform.LogLines().back(), (LogInsertion{LOG_WIN, "*** C wins the game!! ***"}));
    EXPECT_EQ(c.dlg.Boards().Cell(1, 0, 0), CELL_DESTROYER);
}

// The winner test counts "out" receipts against the roster size: a leaver who
// was out must not leave its receipt behind.
TEST(Departure, OfAPlayerAlreadyOutKeepsTheWinnerRight) {
    Solo a("A");
    a.Battle(kABCD);
    a.SinkFleetOf("B");
    a.Receive("[EXIT]", "B");
    a.SinkFleetOf("C");  // C now sits at 1
    EXPECT_FALSE(a.dlg.GameOver());
    a.SinkFleetOf("D");
    EXPECT_TRUE(a.dlg.GameOver());
    EXPECT_EQ(a.platform.LogLines().back(), (LogInsertion{LOG_WIN, "*** A wins the game!! ***"}));
}

// Nobody is left to shoot at the last player in: it wins, or the match
// could never end.
TEST(Departure, ThatLeavesOnePlayerInMakesItTheWinner) {
    Room room({"A", "B", "C"});
    FixedSaltCrypto crypto;
    for (int m = 0; m < 3; ++m) {
        room.host.Dlg(m).SetFairPlayCrypto(&crypto);
    }
    room.Begin({StandardFleet()});
    room.Shoot(0, 1, 9, 9);
    room.host.Leave(2);
    room.host.Pump();
    EXPECT_FALSE(room.host.Dlg(0).GameOver());
    room.host.Leave(1);
    room.host.Pump();
    CGameDlg& a = room.host.Dlg(0);
    EXPECT_TRUE(a.GameOver());
    const auto lines = room.host.Platform(0).LogLines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), LogInsertion{LOG_WIN, "*** A wins the game!! ***"}),
        lines.end());
    EXPECT_EQ(a.Status(), "*** A wins the game!! ***");
    // The reveals follow, as after a last "out".
    EXPECT_EQ(
        room.host.Platform(0).LogLines().back(),
        (LogInsertion{LOG_WIN, "A played fair: every answer matches the fleet it committed to."}));
}

// A defender killed while it judges a shot never answers it: the shooter must
// not be left waiting for that answer, or the match stands still.
TEST(Departure, OfTheTargetOfAPendingShotLetsTheShooterGoOn) {
    Room room({"A", "B", "C"});
    room.Begin({StandardFleet()});
    room.host.At(1).duringPause = [&room] { room.host.Leave(1); };
    room.Shoot(0, 1, 0, 0);

    CGameDlg& a = room.host.Dlg(0);
    EXPECT_FALSE(a.ShotPending());
    EXPECT_EQ(a.Turn(), 0);
    EXPECT_EQ(room.host.Dlg(2).Turn(), 0);
    room.PlayOut(NextOpponent, FirstUnshotCell);
    ExpectSameView(room);
    EXPECT_TRUE(a.GameOver());
    EXPECT_EQ(a.RosterSize(), 2);
}

// A departure of anyone else keeps the shot pending: its answer still comes,
// and a second shot before it would move the turn twice.
TEST(Departure, OfAnotherPlayerKeepsTheShotPending) {
    Room room({"A", "B", "C"});
    room.Begin({StandardFleet()});
    room.host.At(1).duringPause = [&room] { room.host.Leave(2); };
    room.Shoot(0, 1, 0, 0);
    EXPECT_EQ(room.host.Dlg(0).Turn(), 1);  // B's answer came and moved the turn
    ExpectSameView(room);
}

// The shooter leaves during the defender's pause: the next player moves into
// its place, and the answer still passes the turn on, as at every peer. With
// four players that is the player after the one who moved in.
TEST(Departure, OfTheShooterDuringThePauseStillPassesTheTurnOn) {
    Room room({"A", "B", "C", "D"});
    room.Begin({StandardFleet()});
    room.host.At(2).duringPause = [&room] { room.host.Leave(0); };
    room.Shoot(0, 2, 9, 9);
    for (int m : {1, 2, 3}) {
        const CGameDlg& dlg = room.host.Dlg(m);
        ASSERT_EQ(dlg.Players().Text(0), "B");
        EXPECT_EQ(dlg.Turn(), 1) << "C, after B, who moved into A's place";
        EXPECT_EQ(dlg.Boards().Cell(1, 9, 9), CELL_MISS);
    }
    room.PlayOut(NextOpponent, FirstUnshotCell);
    ExpectSameView(room);
    EXPECT_TRUE(room.host.Dlg(1).GameOver());
}

}  // namespace
}  // namespace ironwake
