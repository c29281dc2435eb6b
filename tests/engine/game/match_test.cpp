// Whole matches through the fake host: every instance must end with the same
// boards, the same log and the same winner.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "protocol/catalogue.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// One generator serves all the fleets, so they differ from player to player while the seed fixes
// the whole set. Changing `count` leaves the earlier fleets as they were.
std::vector<Fleet> RandomFleets(int count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<Fleet> fleets;
    for (int i = 0; i < count; ++i) {
        fleets.push_back(RandomFleet(rng));
    }
    return fleets;
}

// Compares whole insertions, so a line with the right text in another colour is not counted.
int CountLines(const std::vector<LogInsertion>& lines, const LogInsertion& wanted) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), wanted));
}

// The own board of a player who is out holds wrecks wherever a ship lay.
void ExpectFleetWrecked(CGameDlg& dlg) {
    for (const ShipSlot& ship : dlg.Ships()) {
        // The ship's index is worked out from its address within the array. The loop variable must
        // therefore stay a reference; a copy would give a meaningless index.
        EXPECT_EQ(ship.nHits, ShipLength(static_cast<int>(&ship - dlg.Ships().data())));
    }
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            EXPECT_FALSE(IsShipCode(dlg.Boards().Cell(dlg.OwnPosition(), r, c)));
        }
    }
}

// Plays through the real windows from the first ready to the winner, then checks log, boards and
// announcements against each other, and last that the ended match takes no more shots.
TEST(Match, TwoPlayersToAWinner) {
    Room room({"Ann", "Bob"});
    room.Begin({StandardFleet()});
    for (int m : room.Present()) {
        EXPECT_TRUE(room.host.Dlg(m).BattleOn());
        EXPECT_EQ(room.host.Dlg(m).Status(), "All players ready.  Game Starting.");
    }
    room.PlayOut(NextOpponent, FirstUnshotCell);

    // Ann shoots first and, with the same fleets and the same order of cells,
    // reaches Bob's last ship first.
    ExpectSameView(room);
    const auto log = room.host.Platform(0).LogLines();
    EXPECT_EQ(CountLines(log, {LOG_WIN, "*** Ann wins the game!! ***"}), 1);
    EXPECT_EQ(log.back(), (LogInsertion{LOG_WIN, "*** Ann wins the game!! ***"}));
    EXPECT_EQ(CountLines(log, {LOG_OUT, "*** Bob is out of the game. ***"}), 1);
    for (const char* ship : {"Destroyer", "Submarine", "Ironwake", "Carrier", "Command Ship"}) {
        EXPECT_EQ(CountLines(log, {LOG_EVENT, std::string("Bob's ") + ship + " was destroyed."}),
                  1);
    }
    ExpectFleetWrecked(room.host.Dlg(1));
    EXPECT_EQ(room.host.Dlg(0).Status(), "*** Ann wins the game!! ***");

    // Only the owner announces: one sentence for every ship sunk, either side.
    std::vector<std::string> announced;
    for (const auto& a : room.host.Announcements()) {
        // Announcements of a single space carry no sentence and are left out of the comparison.
        if (a.text != " ") {
            EXPECT_EQ(a.from, 0);
            announced.push_back(a.text);
        }
    }
    std::vector<std::string> logged;
    for (const auto& line : log) {
        if (line.colour == LOG_EVENT && line.text.ends_with(" was destroyed.")) {
            logged.push_back(line.text);
        }
    }
    // Compares order as well as content, so an announcement that is missing, doubled or out of
    // place fails.
    EXPECT_EQ(announced, logged);

    // After the winner nothing more is fired: every other player is out, so
    // no target opens.
    const size_t relayed = room.host.Relayed().size();
    CGameDlg& ann = room.host.Dlg(0);
    // The turn still rests with Ann after her win, so it is the blocked target and not the turn
    // that has to stop the click.
    EXPECT_EQ(ann.Turn(), ann.OwnPosition());
    Aim(ann, 1);
    EXPECT_TRUE(ann.TargetBlocked());
    ClickTargetCell(ann, 9, 9);
    room.host.Pump();
    // Counts what the room relayed rather than looking at the board, so a shot sent and then
    // refused elsewhere would be noticed too.
    EXPECT_EQ(room.host.Relayed().size(), relayed);
}

TEST(Match, ThePhaseFollowsTheMatchAndTheReset) {
    using Phase = CGameDlg::Phase;
    // A single window with its messages fed in by hand, which lets the phase be read between one
    // message and the next.
    Solo ann("Ann", true);
    EXPECT_EQ(ann.dlg.CurrentPhase(), Phase::Lobby);
    ann.Roster({"Ann", "Bob"});
    EXPECT_EQ(ann.dlg.CurrentPhase(), Phase::Placement);
    ann.Receive("Ann", "ready");
    EXPECT_EQ(ann.dlg.CurrentPhase(), Phase::Placement) << "Bob is not ready yet";
    ann.Receive("Bob", "ready");
    EXPECT_EQ(ann.dlg.CurrentPhase(), Phase::Battle);
    // Putting the only opponent out ends the match without a separate command for the winner.
    ann.SinkFleetOf("Bob");
    EXPECT_EQ(ann.dlg.CurrentPhase(), Phase::Over);
    ann.dlg.ResetGame();
    EXPECT_EQ(ann.dlg.CurrentPhase(), Phase::Lobby);
}

TEST(Match, ThreePlayersSkipTheEliminatedMiddleOne) {
    Room room({"Ann", "Bob", "Cy"});
    room.Begin(RandomFleets(3, 11));
    // Ann and Cy sink Bob first; Bob shoots back at Ann.
    auto target = [](CGameDlg& shooter) {
        // While Bob is in, Ann and Cy both aim at 1 and Bob aims at 0. Once he is marked out, the
        // other two turn on each other.
        if (shooter.Players().Mark(1) == 0) {
            return shooter.OwnPosition() == 1 ? 0 : 1;
        }
        return NextOpponent(shooter);
    };
    const std::vector<int> turns = room.PlayOut(target, FirstUnshotCell);

    ExpectSameView(room);
    // Searches from the back for Bob's last shot, which divides the match into a part with three
    // shooters and a part with two.
    const auto last = std::find(turns.rbegin(), turns.rend(), 1);
    ASSERT_NE(last, turns.rend());
    // Turns the reverse iterator into a forward index. For turns 0 1 2 0 1 2 the last 1 is five
    // steps from rend, so the index is 4.
    const size_t lastOfBob = static_cast<size_t>(turns.rend() - last) - 1;
    // At least two shots must follow Bob's last, or the second loop would have next to nothing to
    // check.
    ASSERT_LT(lastOfBob + 2, turns.size());
    for (size_t i = 0; i <= lastOfBob; ++i) {
        // Before Bob is out the order is a plain round, so shot i belongs to player i mod 3.
        ASSERT_EQ(turns[i], static_cast<int>(i % 3)) << "shot " << i;
    }
    for (size_t i = lastOfBob + 1; i < turns.size(); ++i) {
        ASSERT_NE(turns[i], 1) << "shot " << i;
        // With 1 ruled out and no shooter twice in a row, the rest can only alternate between 0
        // and 2.
        ASSERT_NE(turns[i], turns[i - 1]) << "shot " << i;
    }
    EXPECT_EQ(room.host.Dlg(0).Players().Mark(1), 1u);
    const auto log = room.host.Platform(2).LogLines();
    EXPECT_EQ(CountLines(log, {LOG_OUT, "*** Bob is out of the game. ***"}), 1);
    EXPECT_EQ(log.back().colour, LOG_WIN);
}

TEST(Match, FivePlayers) {
    Room room({"Ann", "Bob", "Cy", "Dee", "Eve"});
    room.Begin(RandomFleets(5, 5));
    room.PlayOut(NextOpponent, FirstUnshotCell);

    ExpectSameView(room);
    const CGameDlg& dlg = room.host.Dlg(0);
    EXPECT_TRUE(dlg.GameOver());
    // The count of players out, the marks on the list and the log lines are three separate records
    // of the same thing; for five players they must give four out and one left.
    EXPECT_EQ(dlg.OutCount(), 4);
    int unmarked = 0;
    for (int p = 0; p < 5; ++p) {
        unmarked += dlg.Players().Mark(p) == 0 ? 1 : 0;
    }
    EXPECT_EQ(unmarked, 1);
    const auto log = room.host.Platform(4).LogLines();
    int outs = 0;
    int wins = 0;
    for (const auto& line : log) {
        outs += line.colour == LOG_OUT ? 1 : 0;
        wins += line.colour == LOG_WIN ? 1 : 0;
    }
    EXPECT_EQ(outs, 4);
    EXPECT_EQ(wins, 1);
}

TEST(Match, DepartureDuringTheBattleKeepsEveryoneInStep) {
    Room room({"Ann", "Bob", "Cy", "Dee"});
    room.Begin(RandomFleets(4, 3));
    // The third argument stops the play early, so that Bob leaves with the battle still going on.
    room.PlayOut(NextOpponent, FirstUnshotCell, 9);
    room.host.Leave(1);
    room.host.Pump();
    // Dee moves from 3 to 2 when Bob leaves, and her own window has to follow, or she would take
    // another board for hers.
    EXPECT_EQ(room.host.Dlg(3).OwnPosition(), 2);
    ExpectSameView(room);
    room.PlayOut(NextOpponent, FirstUnshotCell);
    ExpectSameView(room);
    EXPECT_TRUE(room.host.Dlg(0).GameOver());
    EXPECT_EQ(room.host.Dlg(0).RosterSize(), 3);
}

TEST(Match, MemberEnteringAfterTheStartIsNotOnTheRoster) {
    Room room({"Ann", "Bob", "Cy"});
    // The roster goes out before Dee joins, which makes her a member of the room but not a player.
    room.host.Dlg(0).StartBattle();
    room.host.Pump();
    const int late = room.host.Join("Dee");
    room.host.Pump();
    for (int m = 0; m < 3; ++m) {
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_EQ(dlg.RosterSize(), 3);
        EXPECT_EQ(dlg.Players().Text(3), "Dee");
        // Dee is listed, but her mark of 1 keeps her from being a target or getting a turn.
        EXPECT_EQ(dlg.Players().Mark(3), 1u);
    }
    // The newcomer has seen no roster: every entry is a room member only.
    const CGameDlg& dee = room.host.Dlg(late);
    EXPECT_FALSE(dee.RosterSet());
    // Until a roster arrives RosterSize gives 50, which is no head count. Ask RosterSet before
    // relying on it.
    EXPECT_EQ(dee.RosterSize(), 50);
    ASSERT_EQ(dee.Players().Count(), 4);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(dee.Players().Mark(p), 1u);
    }
    EXPECT_EQ(room.host.Platform(late).LogLines().back(),
              (LogInsertion{LOG_ROOM, "Dee entered the room."}));
}

// A command sent before the owner's reset reaches the owner after it reset
// but the others before they do; the next roster must still start everyone
// from the same turn and counts.
class CrossingTheReset : public ::testing::TestWithParam<std::string> {};

TEST_P(CrossingTheReset, LeavesTheNextBattleInStep) {
    Room room({"Ann", "Bob"});
    room.Begin({StandardFleet()});
    // Sent straight to the room, past the window's own checks, and not pumped. The reset that
    // follows on Ann's side is therefore done before she handles this command, while Bob gets it
    // ahead of the reset.
    room.host.Dlg(1).SendToHost(BuildCommand(GetParam()));
    room.host.Dlg(0).OnResetGame();
    room.host.Pump();
    // The second battle starts from whatever the crossed command left on each side, so a remainder
    // in one window shows up as a difference below.
    room.Begin({StandardFleet()});
    for (int m : {0, 1}) {
        SCOPED_TRACE(room.host.At(m).name);
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_TRUE(dlg.BattleOn());
        EXPECT_EQ(dlg.Turn(), 0);
        // Exactly two. A "ready" left over from before the reset would raise the count or begin
        // the battle too soon.
        EXPECT_EQ(dlg.ReadyCount(), 2);
        EXPECT_EQ(dlg.OutCount(), 0);
    }
    room.PlayOut(NextOpponent, FirstUnshotCell);
    EXPECT_TRUE(room.host.Dlg(1).GameOver());
    EXPECT_EQ(room.host.Dlg(0).Status(), room.host.Dlg(1).Status());
}

// The three commands touch the three values checked above: a status moves the turn, "ready" raises
// the ready count and "out" the count of players out. The first field of each command names its
// test.
INSTANTIATE_TEST_SUITE_P(Match, CrossingTheReset,
                         ::testing::Values(CommandStatus(1, 5, 5, 1), CommandReady(),
                                           CommandOut(1)),
                         [](const auto& info) { return Field(info.param, 0); });

// A fixed seed plays a fixed match: the signature changes only when the
// behaviour of some handler does.
TEST(Match, SeededMatchSignature) {
    Room room({"Ann", "Bob", "Cy", "Dee"});
    room.Begin(RandomFleets(4, 20261218));
    // Target and cell draw from the same generator, so the match depends on the order and number
    // of the draws. An extra call to rng anywhere changes everything after it.
    std::mt19937 rng(7);
    auto target = [&](CGameDlg& shooter) {
        std::vector<int> open;
        for (int p = 0; p < shooter.RosterSize(); ++p) {
            // Leaves out the shooter and those marked out. While the battle goes on at least one
            // opponent remains, so the list is not empty and the modulo below has no zero divisor.
            if (p != shooter.OwnPosition() && shooter.Players().Mark(p) == 0) {
                open.push_back(p);
            }
        }
        // The raw output of mt19937 is laid down by the standard, whereas
        // std::uniform_int_distribution may give other numbers with another library. The plain
        // modulo keeps the match repeatable.
        return open[rng() % open.size()];
    };
    auto cell = [&](CGameDlg& shooter, int t) {
        std::vector<Cell> open;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                uint8_t code = shooter.Boards().Cell(t, r, c);
                // Keeps the cells that have not been shot at, so the play contains no repeated
                // shot and no error answers to one.
                if (code != CELL_MISS && code != CELL_HIT && code != CELL_WRECK) {
                    open.push_back(Cell{r, c});
                }
            }
        }
        return open[rng() % open.size()];
    };
    const std::vector<int> turns = room.PlayOut(target, cell);
    ExpectSameView(room);

    // The hash is carried on from one piece to the next, so the order of messages, boards and log
    // lines counts as well as their content.
    uint64_t hash = Fnv1a("");
    for (const auto& text : room.host.Relayed()) {
        // The newline marks where one message ends, so "ab" then "c" does not hash like "a" then
        // "bc".
        hash = Fnv1a(text + "\n", hash);
    }
    for (int p = 0; p < 4; ++p) {
        BoardCells board = KnownBoard(room.host.Dlg(0), p);
        hash = Fnv1a(std::string(board.begin(), board.end()), hash);
    }
    for (const auto& line : room.host.Platform(0).LogLines()) {
        hash = Fnv1a(std::to_string(line.colour) + ":" + line.text + "\n", hash);
    }
    // Compared before the hash as a coarser clue: if the number of shots differs, the course of
    // the match changed; if only the hash differs, look at wording, colours or the order of
    // messages.
    EXPECT_EQ(turns.size(), 388u);
    // On a mismatch the new value is printed in hex. Take it over only when the change in
    // behaviour was intended.
    EXPECT_EQ(hash, 0xb3d2d38c80eb735bull) << "signature 0x" << std::hex << hash;
}

}  // namespace
}  // namespace ironwake
