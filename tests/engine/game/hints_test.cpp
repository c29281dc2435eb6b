// The own player's hint lines, Play Again, the waiting line and the status
// line after a departure.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "res/resource_ids.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// Order matters: an index here is the player's position in the match, so in kThreePlayers C is 2,
// the number that PassTurnTo(2) and StatusPayload(2, ...) use.
const std::vector<std::string> kAB = {"A", "B"};
const std::vector<std::string> kThreePlayers = {"A", "B", "C"};

// The expected texts are compared whole, so rewording a hint in the dialog means changing it here
// too.
const std::string kOwnerLobby = "When everyone is here, choose Game > Start the Battle (Ctrl+N).";
const std::string kWaitForA = "Waiting for A, who owns the battle, to start it.";
const std::string kPlace =
    "Place your fleet: drag each ship onto your board (the right button or R turns it), or press "
    "Random Placement; then press Ready!";
const std::string kTurn =
    "Your turn: pick an opponent in the player list (click or Enter), then fire at their board.";
const std::string kWonAsOwner =
    "You won the battle! Choose Game > Play Again (F5) to play again with everyone here.";

// Keeps the texts of lines coloured LOG_HINT from index from onwards, in log order. Other colours
// are skipped, so an empty result means no hint was written, not that the log stayed still.
std::vector<std::string> Hints(const FakePlatform& platform, size_t from) {
    std::vector<std::string> hints;
    const auto lines = platform.LogLines();
    for (size_t i = from; i < lines.size(); ++i) {
        if (lines[i].colour == LOG_HINT) {
            hints.push_back(lines[i].text);
        }
    }
    return hints;
}

// Picks the opponent by position, not by name: with kAB, A confirms B with 1 and B confirms A with
// 0.
void Confirm(Solo& s, int position) {
    s.dlg.SelectPlayer(position);
}

// One row of the table: before builds the situation, event is the single thing measured, and the
// remaining fields say what must be seen afterwards.
struct HintCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string viewer;
    // May be null when the event needs no setup; event itself is called unchecked and must be set.
    std::function<void(Solo&)> before;
    std::function<void(Solo&)> event;
    // The exact list in order; an empty one demands that the event writes no hint.
    std::vector<std::string> hints;
    std::string status;  // empty: not checked
    bool hintsOn = true;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// raw bytes of the struct.
void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class HintMoment : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintMoment, WritesItsLineForTheOwnPlayerOnly) {
    const HintCase& c = GetParam();
    // The cases treat A as the owner, so the second argument follows from the viewer's name.
    Solo s(c.viewer, c.viewer == "A");
    // Set before the setup runs, so setup and event both happen under the same setting; the menu's
    // check mark must follow it.
    s.dlg.SetHintsOn(c.hintsOn);
    EXPECT_EQ(s.platform.menuChecked[ID_OPTIONS_HINTS], c.hintsOn);
    if (c.before) {
        c.before(s);
    }
    // Counted after the setup, so its hints stay out of the result: the owner's lobby line from
    // Owner("A") is not in the {kPlace} expected after Start.
    const size_t from = s.platform.LogLines().size();
    // Takes away what the setup sent, which leaves only the event's commands for the loop at the
    // end.
    s.TakeCommands();
    c.event(s);
    EXPECT_EQ(Hints(s.platform, from), c.hints);
    if (!c.status.empty()) {
        EXPECT_EQ(s.dlg.Status(), c.status);
    }
    // A hint is never sent to the room, not even as chat.
    for (const std::string& command : s.TakeCommands()) {
        // The first 20 characters are enough to recognise a hint, even if the rest were cut or
        // changed on the way. A case that expects no hints compares nothing here.
        for (const std::string& hint : c.hints) {
            EXPECT_EQ(command.find(hint.substr(0, 20)), std::string::npos) << command;
        }
    }
}

auto Owner(const std::string& name) {
    // The name is captured by value because the lambda is kept in the table long after this call
    // has returned.
    return [name](Solo& s) { s.Receive("[OWNER]", name); };
}
auto Start(const std::vector<std::string>& names) {
    // The first name is the sender, so the list must not be empty. A viewer missing from it, such
    // as C with kAB, only watches.
    return [names](Solo& s) { s.Receive(names[0], StartPayload(names)); };
}
// The own fleet is placed, so shots at it find ships.
auto Battle(const std::vector<std::string>& names, int confirmed = -1) {
    return [names, confirmed](Solo& s) {
        s.Roster(names);
        PlaceFleet(s.dlg, StandardFleet());
        for (const auto& name : names) {
            s.Receive(name, "ready");
        }
        // Position 0 is a real choice, so -1 stands for nobody confirmed.
        if (confirmed >= 0) {
            Confirm(s, confirmed);
        }
    };
}
auto Readies(const std::vector<std::string>& names) {
    // The viewer's own ready is among these, and the last one begins the battle, so the opening
    // turn falls inside the measured event.
    return [names](Solo& s) {
        for (const auto& name : names) {
            s.Receive(name, "ready");
        }
    };
}

// Fields left off the end of a row keep their defaults: status unchecked and hints on. The closing
// lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Moments, HintMoment,
    ::testing::Values(
        HintCase{"owner_is_told_to_start", "A", nullptr, Owner("A"), {kOwnerLobby}},
        HintCase{"member_waits_for_the_named_owner", "B", nullptr, Owner("A"), {kWaitForA}},
        HintCase{"a_repeated_report_says_nothing", "B", Owner("A"), Owner("A"), {}},
        HintCase{"hints_off_say_nothing", "B", nullptr, Owner("A"), {}, "", false},
        HintCase{"owner_report_in_a_match_says_nothing",
                 "B",
                 [](Solo& s) { s.Roster(kAB); },
                 Owner("A"),
                 {}},
        HintCase{"start_opens_placement_for_the_owner", "A", Owner("A"), Start(kAB), {kPlace}},
        HintCase{"start_opens_placement_for_a_member", "B", Owner("A"), Start(kAB), {kPlace}},
        HintCase{"a_watcher_left_out_places_nothing", "C", Owner("A"), Start(kAB), {}},
        HintCase{"battle_begins_on_the_own_turn",
                 "A",
                 [](Solo& s) { s.Roster(kThreePlayers); },
                 Readies(kThreePlayers),
                 {kTurn}},
        // The one opponent is the target already.
        HintCase{"battle_of_two_begins_on_the_own_turn",
                 "A",
                 [](Solo& s) { s.Roster(kAB); },
                 Readies(kAB),
                 {}},
        HintCase{
            "battle_begins_on_another_turn", "B", [](Solo& s) { s.Roster(kAB); }, Readies(kAB), {}},
        // Only the own entry selected is no choice: another shown is one.
        HintCase{"the_turn_comes_round_unconfirmed",
                 "A",
                 [](Solo& s) {
                     Battle(kThreePlayers)(s);
                     // Position 2 is C, so the shot at A is C's and the turn wraps round to 0, the
                     // viewer, who has confirmed nobody.
                     s.PassTurnTo(2);
                 },
                 [](Solo& s) { s.Shot("A", 9, 9); },
                 {kTurn},
                 "A's Turn."},
        HintCase{"the_turn_comes_round_with_another_shown",
                 "B",
                 Battle(kThreePlayers),
                 [](Solo& s) { s.Shot("C", 9, 9); },
                 {},
                 "B's Turn."},
        HintCase{"the_turn_comes_round_with_a_target",
                 "B",
                 Battle(kThreePlayers, 2),
                 [](Solo& s) { s.Shot("C", 9, 9); },
                 {},
                 "B's Turn."},
        HintCase{
            "owner_wins", "A", Battle(kAB, 1), [](Solo& s) { s.SinkFleetOf("B"); }, {kWonAsOwner}},
        HintCase{"member_loses",
                 "B",
                 Battle(kAB, 0),
                 [](Solo& s) { s.SinkFleetOf("B"); },
                 {"You are out; A won the battle. A, who owns the battle, can start another."}},
        HintCase{"a_watcher_hears_the_winner",
                 "C",
                 [](Solo& s) {
                     // This is the fixture's own Battle, not the helper above; C is not among the
                     // names and so watches.
                     s.Battle(kAB);
                     s.fleets["A"] = StandardFleet();
                 },
                 [](Solo& s) { s.SinkFleetOf("B"); },
                 {"A won the battle. A, who owns the battle, can start another."}},
        HintCase{"the_turn_holder_leaves",
                 "A",
                 [](Solo& s) {
                     s.Battle({"A", "B", "C", "D"});
                     // D at 3 is the last in order, so when D leaves the turn must wrap to A at 0.
                     s.PassTurnTo(3);
                 },
                 [](Solo& s) { s.Receive("[EXIT]", "D"); },
                 {kTurn},
                 "A's Turn."},
        HintCase{"another_leaves_the_turn_stays",
                 "A",
                 [](Solo& s) {
                     s.Battle(kThreePlayers);
                     // B stands before C in the order; the turn must stay with C when B goes.
                     s.PassTurnTo(2);
                 },
                 [](Solo& s) { s.Receive("[EXIT]", "B"); },
                 {},
                 "C's Turn."},
        HintCase{"the_last_opponent_leaves",
                 "A",
                 Battle(kAB),
                 [](Solo& s) { s.Receive("[EXIT]", "B"); },
                 {kWonAsOwner},
                 "*** A wins the game!! ***"},
        HintCase{"a_reset_in_the_match_waits_for_the_owner",
                 "B",
                 Battle(kAB),
                 [](Solo& s) { s.Receive("A", "reset"); },
                 {kWaitForA}},
        HintCase{"a_reset_after_the_win_adds_nothing",
                 "B",
                 [](Solo& s) {
                     Battle(kAB, 0)(s);
                     // The win and its hint belong to the setup, so the empty list speaks of the
                     // reset alone. The same reset in mid-match does write kWaitForA.
                     s.SinkFleetOf("B");
                 },
                 [](Solo& s) { s.Receive("A", "reset"); },
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlayAgain, StartsTheNextMatchInOneStepForTheOwnerAlone) {
    Room room({"A", "B", "C"});
    for (int m = 0; m < 3; ++m) {
        // Every member needs hints on, since the end of the test reads member 1's.
        room.host.Dlg(m).SetHintsOn(true);
    }
    room.Begin({StandardFleet()});
    // Before a winner, nobody may.
    room.host.Dlg(0).PlayAgain();
    // Pumping first gives a wrongly sent command the chance to arrive; member 1 still being in
    // battle shows that none took effect.
    room.host.Pump();
    EXPECT_TRUE(room.host.Dlg(1).BattleOn());
    EXPECT_FALSE(room.host.Platform(0).menuEnabled[ID_GAME_PLAY_AGAIN]);

    room.PlayOut(NextOpponent, FirstUnshotCell);
    ASSERT_TRUE(room.host.Dlg(0).GameOver());
    EXPECT_TRUE(room.host.Platform(0).menuEnabled[ID_GAME_PLAY_AGAIN]);
    EXPECT_FALSE(room.host.Platform(1).menuEnabled[ID_GAME_PLAY_AGAIN]);
    ExpectSameView(room);

    // A member's command does nothing anywhere.
    room.host.Dlg(1).PlayAgain();
    room.host.Pump();
    // Checked on member 2, neither the sender nor the owner, because a stray restart would show
    // there as well.
    EXPECT_TRUE(room.host.Dlg(2).GameOver());

    // Marks the log before the restart, so hints from the first match are not counted.
    const size_t from = room.host.Platform(1).LogLines().size();
    room.host.Dlg(0).PlayAgain();
    room.host.Pump();
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(m);
        const CGameDlg& dlg = room.host.Dlg(m);
        // A roster without a battle is the placement stage: the new match is already set up, with
        // everyone in the same position as before, and waits only for fleets.
        EXPECT_TRUE(dlg.RosterSet());
        EXPECT_FALSE(dlg.GameOver());
        EXPECT_FALSE(dlg.BattleOn());
        EXPECT_EQ(dlg.RosterSize(), 3);
        EXPECT_EQ(dlg.OwnPosition(), m);
        EXPECT_EQ(dlg.Status(), "Waiting for all players ready.");
        EXPECT_TRUE(room.host.Platform(m).controlEnabled[IDC_RANDOM]);
        EXPECT_FALSE(room.host.Platform(m).menuEnabled[ID_GAME_PLAY_AGAIN]);
    }
    // The others only place and ready.
    EXPECT_EQ(Hints(room.host.Platform(1), from), std::vector<std::string>{kPlace});
    // A second full start shows that the restarted match can really be played, not just that its
    // flags look right.
    room.Begin({StandardFleet()});
    for (int m = 0; m < 3; ++m) {
        EXPECT_TRUE(room.host.Dlg(m).BattleOn());
    }
}

TEST(WaitingLine, NamesTheSlowDefenderOnceAfterTenSeconds) {
    // B watches A fire at C, so the line is tested on a player who neither fired nor has to
    // answer.
    Solo s("B");
    s.Battle(kThreePlayers);
    s.Relay("A", FirePayload("C", 9, 9));
    EXPECT_EQ(s.dlg.Status(), "A fires at C");
    // 9999 ms is the last moment before the limit; the single millisecond below completes the
    // 10000.
    s.platform.AdvanceClock(9999);
    EXPECT_EQ(s.dlg.Status(), "A fires at C");
    s.platform.AdvanceClock(1);
    EXPECT_EQ(s.dlg.Status(), "Waiting for C...");
    // The grey line still comes at thirty seconds, and the status stays.
    const size_t lines = s.platform.LogLines().size();
    // 10000 + 20000 reaches the thirty seconds exactly.
    s.platform.AdvanceClock(20000);
    EXPECT_EQ(s.dlg.Status(), "Waiting for C...");
    // Exactly one new line, which makes back() below that line; the test stops here otherwise.
    ASSERT_EQ(s.platform.LogLines().size(), lines + 1);
    EXPECT_EQ(s.platform.LogLines().back().colour, LOG_NOTICE);
    // Then only the clock's countdown writes it.
    s.platform.AdvanceClock(60000);
    EXPECT_EQ(s.dlg.Status(), "C's time is up.");

    // The answer puts the turn line back.
    s.Relay("C", StatusPayload(2, 9, 9, CELL_MISS));
    // The late answer still counts: C at position 2 reports a miss, and the turn goes from A to B.
    EXPECT_EQ(s.dlg.Status(), "B's Turn.");
}

TEST(WaitingLine, AnAnswerInTimeShowsNothing) {
    Solo s("B");
    s.Battle(kThreePlayers);
    s.Relay("A", FirePayload("C", 9, 9));
    s.platform.AdvanceClock(5000);
    s.Relay("C", StatusPayload(2, 9, 9, CELL_MISS));
    // 5000 + 45000 is 50 seconds after the shot, past both the ten and the thirty second marks, so
    // a wait that outlived the answer would have overwritten the status.
    s.platform.AdvanceClock(45000);
    EXPECT_EQ(s.dlg.Status(), "B's Turn.");
}

}  // namespace
}  // namespace ironwake
