// The roster and the ready count on one instance, host texts fed by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include <ostream>

#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

TEST(Start, EveryInstanceAdoptsTheRosterAndFindsItself) {
    Solo b("b");
    b.Receive("[ENTER]", "Zed");
    const int changes = b.platform.playerListChanges;
    b.Roster({"A", "B", "C"});

    ASSERT_EQ(b.dlg.Players().Count(), 3);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(b.dlg.Players().Text(p), std::string(1, static_cast<char>('A' + p)));
        EXPECT_EQ(b.dlg.Players().Mark(p), 0u);
    }
    EXPECT_EQ(b.dlg.RosterSize(), 3);
    EXPECT_EQ(b.dlg.OwnPosition(), 1);  // the launch name in other case
    EXPECT_EQ(b.dlg.Players().Selection(), 0);
    EXPECT_TRUE(b.dlg.RosterSet());
    EXPECT_TRUE(b.platform.controlEnabled[IDC_RANDOM]);
    EXPECT_EQ(b.dlg.Status(), "Waiting for all players ready.");
    EXPECT_GT(b.platform.playerListChanges, changes);
    EXPECT_GT(b.platform.invalidations, 0);

    b.Roster({"b", "x", "B"});
    EXPECT_EQ(b.dlg.OwnPosition(), 2);  // the last match counts
    b.Roster({"x", "y"});
    EXPECT_EQ(b.dlg.OwnPosition(), 2);  // none: the first position past the roster
}

// D entered as the owner started: the roster leaves it out. Its window start
// left it at position 0, Ann's, whose turn comes first.
TEST(Start, LeavesAMemberItDoesNotNameOffTurn) {
    Solo d("D");
    d.Battle({"Ann", "Bob", "Cy"});
    EXPECT_EQ(d.dlg.OwnPosition(), 3);
    Aim(d.dlg, 1);
    ASSERT_FALSE(d.dlg.TargetBlocked());
    ClickTargetCell(d.dlg, 0, 0);
    EXPECT_TRUE(d.TakeCommands().empty());
}

// Past a roster of 50 there is no board: the watcher's position must still not
// be the last player's, or on p49's turn it would fire and flash, and take
// p49's results for its own.
TEST(Start, AWatcherPastAFullRosterHoldsNoPlayersPosition) {
    Solo z("Zed");
    z.Roster({"Zed", "Ann"});
    PlaceFleet(z.dlg, StandardFleet());
    std::vector<std::string> fifty;
    for (int p = 0; p < 50; ++p) {
        fifty.push_back("p" + std::to_string(p));
    }
    z.Battle(fifty);
    EXPECT_EQ(z.dlg.OwnPosition(), 50);
    // The fleet has no board to lie on; board 0, where it lay, is p0's.
    EXPECT_EQ(z.dlg.PlacedMask(), 0u);
    EXPECT_EQ(z.dlg.Ships()[4].rcShip, kShipTable[4].dock);
    for (int cell = 0; cell < 100; ++cell) {
        EXPECT_EQ(z.dlg.Boards().Cell(0, cell / 10, cell % 10), CELL_WATER);
    }
    EXPECT_FALSE(z.platform.controlEnabled[IDC_READY]);

    z.PassTurnTo(48);
    z.Shot("p47", 1, 0);
    ASSERT_EQ(z.dlg.Turn(), 49);
    EXPECT_EQ(z.platform.flashes, 0);
    Aim(z.dlg, 0);
    ASSERT_FALSE(z.dlg.TargetBlocked());
    ClickTargetCell(z.dlg, 1, 1);
    EXPECT_TRUE(z.TakeCommands().empty());
    z.Shot("p0", 2, 3);  // by p49
    EXPECT_EQ(z.dlg.Boards().Cell(0, 2, 3), CELL_MISS);
    EXPECT_EQ(z.dlg.Turn(), 0);

    // A later roster that names it gives it a fresh board to place on.
    z.Shot("p1", 4, 4);
    ASSERT_EQ(z.dlg.Boards().Cell(1, 4, 4), CELL_MISS);
    z.Roster({"Ann", "Zed"});
    EXPECT_EQ(z.dlg.OwnPosition(), 1);
    EXPECT_EQ(KnownBoard(z.dlg, 1), BoardCells{});
}

// "Random Placement" is enabled by a "start" only while it can place.
TEST(Start, EnablesRandomPlacementOnlyWhileTheFleetCanMove) {
    Solo b("B");
    b.Roster({"A", "B"});
    EXPECT_TRUE(b.platform.controlEnabled[IDC_RANDOM]);
    PlaceFleet(b.dlg, StandardFleet());
    b.dlg.DeclareReady();
    b.Roster({"A", "B"});  // a late start, after the own "ready"
    EXPECT_FALSE(b.platform.controlEnabled[IDC_RANDOM]);

    Solo c("C");
    c.Battle({"A", "C"});
    c.Roster({"A", "C"});  // adopted in the battle
    EXPECT_FALSE(c.platform.controlEnabled[IDC_RANDOM]);
}

// A second "start" that moves the own position, over a fleet already placed.
TEST(Start, TakesTheOwnBoardAlongToTheNewPosition) {
    Solo b("B");
    b.Battle({"A", "B", "C"}, StandardFleet());
    b.Shot("C", 9, 9);  // what B knew of C
    ASSERT_EQ(b.dlg.Boards().Cell(2, 9, 9), CELL_MISS);
    std::vector<uint8_t> expected = WholeStore(b.dlg);
    b.Roster({"C", "A", "B"});

    ASSERT_EQ(b.dlg.OwnPosition(), 2);
    for (int cell = 0; cell < 100; ++cell) {
        expected[static_cast<size_t>(200 + cell)] = expected[static_cast<size_t>(100 + cell)];
        expected[static_cast<size_t>(100 + cell)] = CELL_WATER;
    }
    EXPECT_EQ(WholeStore(b.dlg), expected);  // the fleet now on board 2, board 1 open water
}

struct SizeCase {
    const char* name;
    std::string size;
    bool adopted;
    int players;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

class StartSize : public ::testing::TestWithParam<SizeCase> {};

// A size without a board for every position is ignored by every instance.
TEST_P(StartSize, OutsideTheStoreIsIgnored) {
    Solo b("b");
    b.Receive("[ENTER]", "a");
    b.Receive("[OWNER]", "a");
    b.Receive("a", "start" + FE + GetParam().size + FE + "a" + FE + "b");
    EXPECT_EQ(b.dlg.RosterSet(), GetParam().adopted);
    EXPECT_EQ(b.dlg.RosterSize(), GetParam().players);
    EXPECT_EQ(b.dlg.Players().Count(), GetParam().adopted ? GetParam().players : 1);
    EXPECT_LT(b.dlg.OwnPosition(), BoardStore::kBoards);
}

INSTANTIATE_TEST_SUITE_P(Roster, StartSize,
                         ::testing::Values(SizeCase{"two", "2", true, 2},
                                           SizeCase{"fifty", "50", true, 50},
                                           SizeCase{"not_a_number", "x", true, 0},
                                           SizeCase{"negative", "-1", false, 50},
                                           SizeCase{"fifty_one", "51", false, 50},
                                           SizeCase{"huge", "99999999999", false, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StartBattle, SendsEveryEntryAndWaitsForTheEcho) {
    Solo owner("Ann", true);
    for (const char* name : {"Ann", "Bob", "Cy"}) {
        owner.Receive("[ENTER]", name);
    }
    owner.dlg.StartBattle();
    // The roster, then the owner's turn time for the match.
    EXPECT_EQ(owner.TakeCommands(),
              (std::vector<std::string>{"start" + FE + "3" + FE + "Ann" + FE + "Bob" + FE + "Cy",
                                        "clock" + FE + "60"}));
    EXPECT_TRUE(owner.dlg.RosterSet());
    EXPECT_FALSE(owner.platform.menuEnabled[ID_GAME_START]);
    // Nothing is adopted before the host relays it back.
    EXPECT_EQ(owner.dlg.RosterSize(), 50);
    EXPECT_EQ(owner.dlg.Players().Mark(1), 1u);
}

struct LongRosterCase {
    const char* name;
    int entries;
    int nameLength;
    bool hostTakesIt;
    const char* refusal;  // null: the roster is sent
};

void PrintTo(const LongRosterCase& c, std::ostream* os) {
    *os << c.name;
}

class LongRoster : public ::testing::TestWithParam<LongRosterCase> {};

TEST_P(LongRoster, IsRefusedAndStartStaysAvailable) {
    const LongRosterCase& c = GetParam();
    Solo owner("o", true);
    for (int i = 0; i < c.entries; ++i) {
        owner.Receive("[ENTER]", std::string(static_cast<size_t>(c.nameLength), 'a'));
    }
    owner.platform.postResult = c.hostTakesIt;
    owner.platform.log.clear();
    owner.dlg.StartBattle();

    if (c.refusal == nullptr) {
        EXPECT_EQ(owner.platform.posts.size(), 2u);  // the roster and the turn time
        EXPECT_TRUE(owner.dlg.RosterSet());
        EXPECT_TRUE(owner.platform.log.empty());
        return;
    }
    EXPECT_FALSE(owner.dlg.RosterSet());
    EXPECT_TRUE(owner.platform.menuEnabled[ID_GAME_START]);
    EXPECT_EQ(owner.platform.LogLines(), (std::vector<LogInsertion>{{LOG_EVENT, c.refusal}}));
    if (c.hostTakesIt) {
        EXPECT_TRUE(owner.platform.posts.empty());
    }
}

// "G", the tag "t" and three separators leave 250 bytes for "start", the
// size and the names.
INSTANTIATE_TEST_SUITE_P(
    Roster, LongRoster,
    ::testing::Values(
        LongRosterCase{"just_fits", 2, 120, true, nullptr},
        LongRosterCase{"one_byte_over", 2, 121, true,
                       "The battle cannot start: the player list is too long to send to the chat "
                       "host."},
        LongRosterCase{"fifty", 50, 1, true, nullptr},
        LongRosterCase{"fifty_one", 51, 1, true,
                       "The battle cannot start: at most 50 players can take part."},
        LongRosterCase{"host_unreachable", 2, 3, false,
                       "The battle cannot start: the chat host could not be reached."}),
    [](const auto& info) { return std::string(info.param.name); });

struct ReadyCase {
    const char* name;
    std::vector<std::string> senders;
    int startsAt;  // 1-based receipt that begins the battle, 0 for none
};

void PrintTo(const ReadyCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadyCount : public ::testing::TestWithParam<ReadyCase> {};

// Each roster member is ready once, from its own instance: a second "ready",
// one from outside the roster or one after the start counts for nothing.
TEST_P(ReadyCount, BeginsTheBattleWhenEveryRosterMemberIsReady) {
    Solo a("A");
    a.Roster({"A", "B", "C"});
    a.platform.log.clear();
    std::vector<LogInsertion> expected;
    std::vector<std::string> counted;
    std::vector<std::string> told;
    for (size_t i = 0; i < GetParam().senders.size(); ++i) {
        const std::string& sender = GetParam().senders[i];
        const bool onRoster = sender == "A" || sender == "B" || sender == "C";
        const bool again = std::find(counted.begin(), counted.end(), sender) != counted.end();
        const int scrolls = a.platform.logScrolls;
        a.Receive(sender, "ready");
        if (onRoster && !again && counted.size() < 3) {
            counted.push_back(sender);
            EXPECT_EQ(a.platform.logScrolls, scrolls + 1);  // once, even for two lines
            expected.push_back({LOG_EVENT, sender + " is ready."});
            if (counted.size() == 3) {
                expected.push_back({LOG_EVENT, "All players ready. Game starting."});
                EXPECT_EQ(a.dlg.Status(), "All players ready.  Game Starting.");
            }
        } else if (std::find(told.begin(), told.end(), sender) == told.end()) {
            // One grey line a second for each sender.
            told.push_back(sender);
            const char* reason = !onRoster             ? "it is not on the roster"
                                 : counted.size() == 3 ? "the battle has begun"
                                                       : "it is ready already";
            expected.push_back(
                {LOG_NOTICE, "Ignored \"ready\" from " + sender + ": " + reason + "."});
        }
        const bool started =
            GetParam().startsAt != 0 && static_cast<int>(i) + 1 >= GetParam().startsAt;
        EXPECT_EQ(a.dlg.BattleOn(), started) << i;
    }
    EXPECT_EQ(a.platform.LogLines(), expected);
    EXPECT_EQ(a.dlg.ReadyCount(), static_cast<int>(counted.size()));
    EXPECT_EQ(a.dlg.Turn(), 0);
    EXPECT_EQ(a.platform.flashes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roster, ReadyCount,
    ::testing::Values(ReadyCase{"each_once", {"A", "B", "C"}, 3},
                      ReadyCase{"one_sender_thrice", {"B", "B", "B"}, 0},
                      ReadyCase{"twice_among_the_others", {"A", "A", "B", "C"}, 4},
                      ReadyCase{"stranger_does_not_count", {"Zed", "A", "B", "C"}, 4},
                      ReadyCase{"short", {"A", "B"}, 0},
                      ReadyCase{"past_the_roster", {"A", "B", "C", "D", "A"}, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeclareReady, SendsOnceAndCountsOnlyTheEcho) {
    Solo b("B");
    b.Roster({"A", "B"});
    PlaceFleet(b.dlg, StandardFleet());
    EXPECT_TRUE(b.platform.controlEnabled[IDC_READY]);  // by the last drop
    b.TakeCommands();
    b.dlg.DeclareReady();
    b.dlg.DeclareReady();
    EXPECT_TRUE(b.dlg.OwnReady());
    EXPECT_EQ(b.TakeCommands(), std::vector<std::string>{"ready"});
    EXPECT_FALSE(b.platform.controlEnabled[IDC_READY]);
    EXPECT_FALSE(b.platform.controlEnabled[IDC_RANDOM]);
    EXPECT_EQ(b.dlg.ReadyCount(), 0);
}

TEST(ResetReceipt, ResetsOthersAndOnlyRepaintsTheOwner) {
    for (bool owner : {false, true}) {
        SCOPED_TRACE(owner ? "owner" : "other");
        Solo s(owner ? "A" : "B", owner);
        s.Battle({"A", "B"});
        const int invalidations = s.platform.invalidations;
        s.Receive("A", "reset");
        EXPECT_EQ(s.dlg.BattleOn(), owner);  // the owner reset when it sent it
        EXPECT_EQ(s.dlg.RosterSize(), owner ? 2 : 50);
        EXPECT_TRUE(s.TakeCommands().empty());
        EXPECT_GT(s.platform.invalidations, invalidations);
    }
}

TEST(Room, EntriesAndDeparturesOutsideTheBattle) {
    Solo c("C");
    c.Receive("[ENTER]", "A");
    EXPECT_EQ(c.dlg.Players().Mark(0), 1u);
    EXPECT_EQ(c.platform.LogLines().back(), (LogInsertion{LOG_ROOM, "A entered the room."}));

    c.Roster({"A", "B", "C", "D"});
    PlaceFleet(c.dlg, StandardFleet());
    c.Receive("[EXIT]", "Nobody");
    EXPECT_EQ(c.dlg.Players().Count(), 4);
    EXPECT_EQ(c.platform.LogLines().back(), (LogInsertion{LOG_ROOM, "Nobody left the room."}));

    // Placement: the list closes up; roster size, own position, boards stay.
    c.Receive("[EXIT]", "b");
    EXPECT_EQ(c.dlg.Players().Text(1), "C");
    EXPECT_EQ(c.dlg.RosterSize(), 4);
    EXPECT_EQ(c.dlg.OwnPosition(), 2);
    EXPECT_EQ(c.dlg.Boards().Cell(2, 0, 0), CELL_DESTROYER);
    EXPECT_EQ(c.platform.LogLines().back(), (LogInsertion{LOG_ROOM, "b left the room."}));
}

}  // namespace
}  // namespace ironwake
