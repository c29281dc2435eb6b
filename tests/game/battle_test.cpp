// Firing, judging and the receipts of results on one instance.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>

#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// The index here is the player's position in the messages: Ann is 0, Bob 1 and Cy 2, so "out1" and
// a "status" for position 1 both speak of Bob.
const std::vector<std::string> kABC = {"Ann", "Bob", "Cy"};

std::string Fire(const std::string& target, int row, int column) {
    return "fire" + FE + target + FE + std::to_string(row) + FE + std::to_string(column);
}

// Result 1 is a miss and 2 a hit. Nothing is checked here, so cases can also send cells outside
// the store and codes that are no shot result.
std::string Status(int p, int row, int column, int result) {
    return "status" + FE + std::to_string(p) + FE + std::to_string(row) + FE +
           std::to_string(column) + FE + std::to_string(result);
}

// --- Firing -----------------------------------------------------------------

struct ClickCase {
    const char* name;
    // Runs once the battle is on and Bob is aimed at, so a case can spoil one condition of a shot
    // that would otherwise be fired. Null changes nothing.
    std::function<void(CGameDlg&)> setUp;
    int32_t x;
    int32_t y;
    // Empty when the click must be refused: no command, no sound, and the pending flag as it was.
    std::optional<std::pair<int, int>> fired;  // (row, column)
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes. The other case types have theirs for the same reason.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class Click : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Click, FiresOnlyWhenEveryTestHolds) {
    Solo ann("Ann");
    ann.Battle(kABC);
    Aim(ann.dlg, 1);
    if (GetParam().setUp) {
        GetParam().setUp(ann.dlg);
    }
    // Compared with its earlier value, not with false, because the "pending" case starts with a
    // shot already waiting.
    const bool pendingBefore = ann.dlg.m_bShotPending;
    const int invalidations = ann.platform.invalidations;
    ann.dlg.OnLButtonDown(0, GetParam().x, GetParam().y);

    EXPECT_GT(ann.platform.invalidations, invalidations);  // repainted either way
    const auto commands = ann.TakeCommands();
    if (!GetParam().fired) {
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(ann.dlg.m_bShotPending, pendingBefore);
        EXPECT_TRUE(ann.platform.sounds.empty());
        return;
    }
    auto [row, column] = *GetParam().fired;
    EXPECT_EQ(commands, std::vector<std::string>{Fire("Bob", row, column)});
    EXPECT_TRUE(ann.dlg.m_bShotPending);
    EXPECT_EQ(ann.platform.sounds, std::vector<int>{IDW_SHOT});
}

// Board 1 is Bob's, and (0, 0) is the cell under the click at (317, 17), so that click meets the
// code set here.
void SetCellOfBob(CGameDlg& dlg, uint8_t code) {
    dlg.m_boards.SetCell(1, 0, 0, code);
}

// Cells are 16 pixels wide and high, counted from x 316 and y 16, and the border line itself is
// refused. The "middle" click at (367, 143) gives column (367 - 316) / 16 = 3 and row (143 - 16) /
// 16 = 7. Pixel 475 is still column 9, while 476 gives 160 / 16 = 10, off the grid. The cases from
// "pending" on click the first cell and each change one piece of state.
INSTANTIATE_TEST_SUITE_P(
    Battle, Click,
    ::testing::Values(
        ClickCase{"first_cell", nullptr, 317, 17, std::pair{0, 0}},
        ClickCase{"last_cell", nullptr, 475, 175, std::pair{9, 9}},
        ClickCase{"middle", nullptr, 300 + 16 * 4 + 3, 16 * 8 + 15, std::pair{7, 3}},
        ClickCase{"unhit_ship_cell_reads_as_unshot",
                  [](CGameDlg& d) { SetCellOfBob(d, CELL_CARRIER); }, 317, 17, std::pair{0, 0}},
        ClickCase{"left_border", nullptr, 316, 17, std::nullopt},
        ClickCase{"top_border", nullptr, 317, 16, std::nullopt},
        ClickCase{"right_of_grid", nullptr, 476, 17, std::nullopt},
        ClickCase{"below_grid", nullptr, 317, 176, std::nullopt},
        ClickCase{"own_board", nullptr, 20, 20, std::nullopt},
        ClickCase{"pending", [](CGameDlg& d) { d.m_bShotPending = true; }, 317, 17, std::nullopt},
        ClickCase{"not_own_turn", [](CGameDlg& d) { d.m_nTurn = 1; }, 317, 17, std::nullopt},
        ClickCase{"blocked", [](CGameDlg& d) { d.m_bTargetBlocked = true; }, 317, 17, std::nullopt},
        ClickCase{"game_over", [](CGameDlg& d) { d.m_bGameOver = true; }, 317, 17, std::nullopt},
        ClickCase{"no_selection", [](CGameDlg& d) { d.m_listPlayers.Select(-1); }, 317, 17,
                  std::nullopt},
        ClickCase{"battle_off", [](CGameDlg& d) { d.m_bBattleOn = false; }, 317, 17, std::nullopt},
        ClickCase{"already_missed", [](CGameDlg& d) { SetCellOfBob(d, CELL_MISS); }, 317, 17,
                  std::nullopt},
        ClickCase{"already_hit", [](CGameDlg& d) { SetCellOfBob(d, CELL_HIT); }, 317, 17,
                  std::nullopt},
        ClickCase{"already_wrecked", [](CGameDlg& d) { SetCellOfBob(d, CELL_WRECK); }, 317, 17,
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Judging a shot at the own fleet ----------------------------------------

class Defender : public ::testing::Test {
protected:
    // Commands queued during the setup are thrown away last, so the replies a test reads come from
    // its own shots.
    void SetUp() override {
        bob.Battle(kABC);
        PlaceFleet(bob.dlg, StandardFleet());  // ship i along row 2i from column 0
        bob.TakeCommands();
    }
    std::vector<std::string> ShotAt(int row, int column, const std::string& name = "Bob") {
        bob.Receive("Ann", Fire(name, row, column));
        return bob.TakeCommands();
    }
    Solo bob{"Bob"};
};

// The standard fleet sits on even rows, so (9, 9) is water. The miss is written on Bob's board as
// he judges the shot, without waiting for his "status" to come back.
TEST_F(Defender, MissesOnWaterAfterThePause) {
    EXPECT_EQ(ShotAt(9, 9), std::vector<std::string>{Status(1, 9, 9, 1)});
    EXPECT_EQ(bob.dlg.m_boards.Cell(1, 9, 9), CELL_MISS);
    EXPECT_EQ(bob.platform.sounds, std::vector<int>{IDW_INCOMING});
    EXPECT_EQ(bob.platform.pumps, std::vector<int>{2000});
    EXPECT_EQ(bob.dlg.m_strStatus, "Ann fires at Bob");
}

// The Destroyer lies on (0, 0) and (0, 1). The first hit sends a "status" alone; the second brings
// nHits to the length of 2 and adds the "sunk". A shot at a cell already hit gets an error text in
// place of a "status".
TEST_F(Defender, SinksTheDestroyerOnItsSecondHit) {
    EXPECT_EQ(ShotAt(0, 1), std::vector<std::string>{Status(1, 0, 1, 2)});
    EXPECT_EQ(bob.dlg.m_boards.Cell(1, 0, 1), CELL_HIT);
    // The ship's cells go out row first, in the ship's own order.
    EXPECT_EQ(ShotAt(0, 0), (std::vector<std::string>{Status(1, 0, 0, 2),
                                                      "sunk" + FE + "1" + FE + "2" + FE + "0" + FE +
                                                          "0" + FE + "0" + FE + "1"}));
    EXPECT_EQ(bob.dlg.m_ships[0].nHits, 2);
    EXPECT_EQ(ShotAt(0, 0), std::vector<std::string>{"Error in CheckStatus"});
}

// The variable last keeps just the replies to the final shot, at (8, 5). That is the sixth cell of
// ship 4, on row 2 * 4 = 8, so one shot ends both the ship and the fleet.
TEST_F(Defender, TwentiethHitSendsStatusSunkAndOutInThatOrder) {
    std::vector<std::string> last;
    for (int i = 0; i < kShipCount; ++i) {
        for (int j = 0; j < ShipLength(i); ++j) {
            last = ShotAt(2 * i, j);
        }
    }
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], Status(1, 8, 5, 2));
    EXPECT_EQ(last[1].substr(0, 9), "sunk" + FE + "1" + FE + "6" + FE);
    EXPECT_EQ(last[2], "out1");
}

// A shot at someone else still changes the status line, but causes no pause and no answer. Names
// are compared without regard to case.
TEST_F(Defender, JudgesOnlyShotsAtItsOwnName) {
    EXPECT_TRUE(ShotAt(0, 0, "Cy").empty());
    EXPECT_EQ(bob.dlg.m_strStatus, "Ann fires at Cy");
    EXPECT_TRUE(bob.platform.pumps.empty());
    EXPECT_EQ(ShotAt(0, 0, "BOB"), std::vector<std::string>{Status(1, 0, 0, 2)});
}

// The shot is still answered, so the match can go on. Without a limit on the row, (12, 3) would
// reach index 100 + 12 * 10 + 3 = 223 of the store, a cell of board 2. Row 300 becomes 300 - 256 =
// 44, which is off the board as well.
TEST_F(Defender, ShotOutsideTheBoardIsAMissThatTouchesNothing) {
    const auto before = WholeStore(bob.dlg);
    EXPECT_EQ(ShotAt(12, 3), std::vector<std::string>{Status(1, 12, 3, 1)});
    EXPECT_EQ(ShotAt(300, 7), std::vector<std::string>{Status(1, 44, 7, 1)});  // a byte wraps
    EXPECT_EQ(WholeStore(bob.dlg), before);
}

// A roster without a battle still gets the pause, but the shot is not judged: the Destroyer's cell
// keeps its ship code and no result is sent.
TEST(DefenderBeforeTheBattle, PausesAndSendsNothing) {
    Solo bob("Bob");
    bob.Roster(kABC);
    PlaceFleet(bob.dlg, StandardFleet());
    bob.Receive("Ann", Fire("Bob", 0, 0));
    EXPECT_EQ(bob.platform.pumps, std::vector<int>{2000});
    EXPECT_TRUE(bob.TakeCommands().empty());
    EXPECT_EQ(bob.dlg.m_boards.Cell(1, 0, 0), CELL_DESTROYER);
}

// --- Receipts of results ----------------------------------------------------

TEST(StatusReceipt, WritesMovesTheTurnAndClearsThePendingShot) {
    // The turn starts at 0. Bob's result moves it to 1 and Cy's to 2, which is Cy's own position,
    // hence one flash for two messages. The first result to arrive clears the pending flag,
    // without being matched to a shot.
    Solo cy("Cy");
    cy.Battle(kABC);
    cy.dlg.m_bShotPending = true;
    cy.Receive("Bob", Status(1, 4, 5, 2));
    EXPECT_EQ(cy.dlg.m_boards.Cell(1, 4, 5), CELL_HIT);
    EXPECT_EQ(cy.dlg.m_nTurn, 1);
    EXPECT_EQ(cy.dlg.m_strStatus, "Bob's Turn.");
    EXPECT_FALSE(cy.dlg.m_bShotPending);
    EXPECT_EQ(cy.platform.sounds, std::vector<int>{IDW_HIT});
    cy.Receive("Cy", Status(2, 0, 0, 1));
    EXPECT_EQ(cy.platform.sounds, (std::vector<int>{IDW_HIT, IDW_MISS}));
    EXPECT_EQ(cy.platform.flashes, 1);  // the turn reached Cy's own position
}

TEST(StatusReceipt, BeforeTheBattleMovesOnlyTheTurn) {
    Solo cy("Cy");
    cy.Roster(kABC);
    cy.dlg.m_bShotPending = true;
    const auto before = WholeStore(cy.dlg);
    cy.Receive("Bob", Status(1, 4, 5, 2));
    EXPECT_EQ(WholeStore(cy.dlg), before);
    EXPECT_EQ(cy.dlg.m_strStatus, "Waiting for all players ready.");
    EXPECT_EQ(cy.dlg.m_nTurn, 1);
    EXPECT_FALSE(cy.dlg.m_bShotPending);
    EXPECT_EQ(cy.platform.sounds, std::vector<int>{IDW_HIT});
}

// A peer whose roster has lost a member names Bob's position for its own.
TEST(StatusReceipt, NamingTheOwnPositionLeavesTheOwnBoardAlone) {
    // The own board is written when Bob judges a shot, not when a result comes in. Otherwise the
    // miss would erase the Destroyer's code at (0, 0) and the hit would mark water at (9, 9), and
    // board and fleet would disagree.
    Solo bob("Bob");
    bob.Battle(kABC);
    PlaceFleet(bob.dlg, StandardFleet());
    const auto before = WholeStore(bob.dlg);
    bob.Receive("Cy", Status(1, 0, 0, 1));
    bob.Receive("Cy", Status(1, 9, 9, 2));
    EXPECT_EQ(WholeStore(bob.dlg), before);
    EXPECT_EQ(bob.dlg.m_nTurn, 2);  // each result still moves the turn
}

struct BadStatusCase {
    const char* name;
    std::string payload;
};

void PrintTo(const BadStatusCase& c, std::ostream* os) {
    *os << c.name;
}

class BadStatus : public ::testing::TestWithParam<BadStatusCase> {};

// Whatever the numbers, no cell outside the store is touched, no shot result
// is invented, and the match moves on as for any other "status".
TEST_P(BadStatus, TouchesNoBoardButMovesTheTurn) {
    Solo cy("Cy");
    cy.Battle(kABC);
    cy.dlg.m_bShotPending = true;
    const auto before = WholeStore(cy.dlg);
    cy.Receive("Bob", GetParam().payload);
    EXPECT_EQ(WholeStore(cy.dlg), before);
    EXPECT_EQ(cy.dlg.m_nTurn, 1);
    EXPECT_FALSE(cy.dlg.m_bShotPending);
}

// Row 10 of board 1 would be index 100 + 10 * 10 = 200, the first cell of board 2, so a limit on
// the index alone would not do: row and column need their own. Water, the carrier's code and the
// wreck are valid in a cell, yet a "status" may write none of them.
INSTANTIATE_TEST_SUITE_P(
    Battle, BadStatus,
    ::testing::Values(BadStatusCase{"position_past_the_store", Status(60, 0, 0, 2)},
                      BadStatusCase{"negative_position", Status(-1, 0, 0, 2)},
                      BadStatusCase{"row_ten", Status(1, 10, 0, 2)},
                      BadStatusCase{"column_255", Status(1, 0, 255, 2)},
                      BadStatusCase{"ship_code_result", Status(1, 0, 0, CELL_CARRIER)},
                      BadStatusCase{"water_result", Status(1, 0, 0, 0)},
                      BadStatusCase{"wreck_result", Status(1, 0, 0, CELL_WRECK)},
                      BadStatusCase{"fields_missing", "status"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SunkCase {
    const char* name;
    bool owner;
    bool battle;
    std::string payload;
    std::vector<std::pair<int, int>> wrecks;  // on board 1
    const char* line;                         // null: no line, no announcement
};

void PrintTo(const SunkCase& c, std::ostream* os) {
    *os << c.name;
}

class SunkReceipt : public ::testing::TestWithParam<SunkCase> {};

// The length is given apart from the cells, so a payload can claim more or fewer pairs than it
// carries.
std::string Sunk(const std::string& p, const std::string& length,
                 const std::vector<std::pair<int, int>>& cells) {
    std::string payload = "sunk" + FE + p + FE + length;
    for (auto [r, c] : cells) {
        payload += FE + std::to_string(r) + FE + std::to_string(c);
    }
    return payload;
}

TEST_P(SunkReceipt, WrecksTheCellsLogsAndAnnounces) {
    const SunkCase& c = GetParam();
    Solo s("Cy", c.owner);
    c.battle ? s.Battle(kABC) : s.Roster(kABC);
    // The expected store is the earlier snapshot with the wrecks patched in, so a stray write
    // anywhere is caught too. Board 1 begins at index 100: cell (3, 4) is 100 + 3 * 10 + 4 = 134.
    std::vector<uint8_t> expected = WholeStore(s.dlg);
    for (auto [r, col] : c.wrecks) {
        expected[static_cast<size_t>(100 + r * 10 + col)] = CELL_WRECK;
    }
    s.platform.log.clear();
    const int scrolls = s.platform.logScrolls;
    s.Receive("Bob", c.payload);

    EXPECT_EQ(WholeStore(s.dlg), expected);
    EXPECT_EQ(s.platform.sounds, std::vector<int>{IDW_SUNK});
    const auto posts = s.platform.posts;
    // Both outputs need a length that names a ship, but the log also needs a battle and the
    // announcement an owner. An owner before the battle therefore announces a line that is not
    // logged.
    if (c.line != nullptr && c.battle) {
        // The sentence and the line end are two insertions, scrolled once.
        EXPECT_EQ(s.platform.log,
                  (std::vector<LogInsertion>{{LOG_EVENT, c.line}, {LOG_EVENT, "\r\n"}}));
        EXPECT_EQ(s.platform.logScrolls, scrolls + 1);
    } else {
        EXPECT_TRUE(s.platform.log.empty());
    }
    if (c.line != nullptr && c.owner) {
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].text, "G" + FF + "t" + FF + "A" + FF + "Ironwake" + FF + c.line);
    } else {
        EXPECT_TRUE(posts.empty());
    }
}

// The length picks the ship's name: 2 is the Destroyer, 3 the Submarine, while 1 and 7 name none,
// so their cells are wrecked without a line. It also bounds the pairs read: a negative one marks
// nothing, and a huge one stops at the pairs carried. Position 60 has no player, which leaves the
// name in the line empty.
INSTANTIATE_TEST_SUITE_P(
    Battle, SunkReceipt,
    ::testing::Values(
        SunkCase{"destroyer",
                 false,
                 true,
                 Sunk("1", "2", {{3, 4}, {3, 5}}),
                 {{3, 4}, {3, 5}},
                 "Bob's Destroyer was destroyed."},
        SunkCase{"owner_announces",
                 true,
                 true,
                 Sunk("1", "3", {{0, 0}, {1, 0}, {2, 0}}),
                 {{0, 0}, {1, 0}, {2, 0}},
                 "Bob's Submarine was destroyed."},
        SunkCase{"before_the_battle_not_logged",
                 true,
                 false,
                 Sunk("1", "2", {{3, 4}, {3, 5}}),
                 {{3, 4}, {3, 5}},
                 "Bob's Destroyer was destroyed."},
        SunkCase{"unknown_length", true, true, Sunk("1", "1", {{5, 5}}), {{5, 5}}, nullptr},
        SunkCase{"length_seven",
                 true,
                 true,
                 Sunk("1", "7", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}),
                 {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}},
                 nullptr},
        SunkCase{"huge_length_marks_only_the_pairs_carried",
                 false,
                 true,
                 Sunk("1", "2000000000", {{7, 7}, {7, 8}}),
                 {{7, 7}, {7, 8}},
                 nullptr},
        SunkCase{"negative_length", false, true, Sunk("1", "-3", {{7, 7}}), {}, nullptr},
        SunkCase{"missing_pairs_are_not_invented",
                 false,
                 true,
                 Sunk("1", "2", {{7, 7}}),
                 {{7, 7}},
                 "Bob's Destroyer was destroyed."},
        SunkCase{"cells_outside_the_board",
                 false,
                 true,
                 Sunk("1", "2", {{10, 0}, {-1, 3}}),
                 {},
                 "Bob's Destroyer was destroyed."},
        SunkCase{"position_past_the_store",
                 false,
                 true,
                 Sunk("60", "2", {{0, 0}, {0, 1}}),
                 {},
                 "'s Destroyer was destroyed."}),
    [](const auto& info) { return std::string(info.param.name); });

// A "sunk" message cannot wreck Bob's own cells unless his own judgement sank the ship there. The
// Submarine has taken one hit of three and is left alone; the Destroyer has taken both of its
// hits, so the message that names it is obeyed.
TEST_F(Defender, WrecksTheOwnBoardOnlyWhereAnOwnShipSank) {
    ShotAt(2, 0);  // the Submarine is hit and stays afloat
    const auto before = WholeStore(bob.dlg);
    // Water, an unhit cell and a hit one, in a "sunk" Bob's judgement never sent.
    bob.Receive("Cy", Sunk("1", "3", {{9, 9}, {4, 0}, {2, 0}}));
    EXPECT_EQ(WholeStore(bob.dlg), before);

    ShotAt(0, 0);
    ShotAt(0, 1);
    bob.Receive("Bob", Sunk("1", "2", {{0, 0}, {0, 1}}));
    EXPECT_EQ(bob.dlg.m_boards.Cell(1, 0, 0), CELL_WRECK);
    EXPECT_EQ(bob.dlg.m_boards.Cell(1, 0, 1), CELL_WRECK);
    EXPECT_EQ(bob.dlg.m_boards.Cell(1, 2, 0), CELL_HIT);
}

struct OutCase {
    const char* name;
    int turn;
    std::vector<int> outBefore;
    std::string payload;
    int turnAfter;
    bool winner;
    std::string status;  // empty: as before
};

void PrintTo(const OutCase& c, std::ostream* os) {
    *os << c.name;
}

class OutReceipt : public ::testing::TestWithParam<OutCase> {};

TEST_P(OutReceipt, MovesTheTurnBeforeMarking) {
    const OutCase& c = GetParam();
    Solo ann("Ann");
    ann.Battle(kABC);
    // These earlier messages may move the turn and write to the log, which is why the turn, status
    // line and log are set after them.
    for (int p : c.outBefore) {
        ann.Receive(kABC[static_cast<size_t>(p)], "out" + std::to_string(p));
    }
    ann.dlg.m_nTurn = static_cast<uint8_t>(c.turn);
    ann.dlg.m_strStatus = "before";
    ann.platform.log.clear();
    const int outs = ann.dlg.m_nOutCount;
    // The log line takes its name from the sender, while the position comes from the payload, so
    // the two need not belong together.
    ann.Receive("Sender", c.payload);

    EXPECT_EQ(ann.dlg.m_nTurn, c.turnAfter);
    EXPECT_EQ(ann.dlg.m_nOutCount, outs + 1);
    EXPECT_EQ(ann.dlg.m_bGameOver, c.winner);
    EXPECT_EQ(ann.dlg.m_strStatus, c.status.empty() ? "before" : c.status);
    std::vector<LogInsertion> lines = {{LOG_OUT, "*** Sender is out of the game. ***"}};
    if (c.winner) {
        lines.push_back({LOG_WIN, "*** Ann wins the game!! ***"});
    }
    EXPECT_EQ(ann.platform.LogLines(), lines);
}

// With three players the game ends once two are out. In "holder_passes_to_the_winner" the turn
// leaves 1, skips 2, already out, and comes to Ann at 0. An "out" from a player who does not hold
// the turn leaves the turn alone, though a win still replaces the status line. A bare "out" reads
// as position 0, so the turn passes from Ann to Bob.
INSTANTIATE_TEST_SUITE_P(
    Battle, OutReceipt,
    ::testing::Values(
        OutCase{"holder_passes_to_next", 1, {}, "out1", 2, false, "Cy's Turn."},
        OutCase{
            "holder_passes_to_the_winner", 1, {2}, "out1", 0, true, "*** Ann wins the game!! ***"},
        OutCase{"not_the_holder", 0, {}, "out2", 0, false, ""},
        OutCase{"last_but_not_holder", 0, {1}, "out2", 0, true, "*** Ann wins the game!! ***"},
        OutCase{"bare_keyword_is_position_zero", 0, {}, "out", 1, false, "Bob's Turn."},
        OutCase{"position_past_the_store", 0, {}, "out77", 0, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A shot fired at Bob just before his "out" arrived is judged by Bob, who
// then says "out" once more: it changes nothing.
TEST(OutReceipt, ASecondOutOfTheSamePlayerCountsOnce) {
    // Counting messages instead of players would reach two outs of three here and give Ann the win
    // while Cy still plays.
    Solo ann("Ann");
    ann.Battle(kABC);
    ann.Receive("Bob", "out1");
    ann.platform.log.clear();
    ann.Receive("Bob", "out1");
    EXPECT_EQ(ann.dlg.m_nOutCount, 1);
    EXPECT_FALSE(ann.dlg.m_bGameOver) << "Ann and Cy are both still in";
    EXPECT_TRUE(ann.platform.LogLines().empty());
    ann.Receive("Cy", "out2");
    EXPECT_TRUE(ann.dlg.m_bGameOver);
    EXPECT_EQ(ann.platform.LogLines().back(),
              (LogInsertion{LOG_WIN, "*** Ann wins the game!! ***"}));
}

// The flag is refreshed as the "out" arrives, without a new selection by the user; otherwise Ann
// could go on firing at a player who has left the game.
TEST(OutReceipt, BlocksTheSelectedTarget) {
    Solo ann("Ann");
    ann.Battle(kABC);
    Aim(ann.dlg, 2);
    ASSERT_FALSE(ann.dlg.m_bTargetBlocked);
    ann.Receive("Cy", "out2");
    EXPECT_TRUE(ann.dlg.m_bTargetBlocked);
    EXPECT_EQ(ann.dlg.m_listPlayers.Mark(2), 1u);
}

// --- Turns ------------------------------------------------------------------

struct TurnCase {
    const char* name;
    // One number per list entry, 1 for a player who is out. There may be more or fewer of them
    // than players.
    std::vector<uint32_t> marks;
    int players;
    int from;
    int to;
};

void PrintTo(const TurnCase& c, std::ostream* os) {
    *os << c.name;
}

class Turn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(Turn, SkipsMarkedPositionsAndAlwaysEnds) {
    const TurnCase& c = GetParam();
    Solo s("Zed");  // not on any roster: never flashed
    for (uint32_t mark : c.marks) {
        s.dlg.m_listPlayers.Append("p", mark);
    }
    s.dlg.m_nPlayers = c.players;
    // No case brings the turn to 49, so the flash count must stay 0.
    s.dlg.m_nOwnIndex = 49;
    s.dlg.m_nTurn = static_cast<uint8_t>(c.from);
    s.dlg.AdvanceTurn();
    EXPECT_EQ(s.dlg.m_nTurn, c.to);
    EXPECT_EQ(s.platform.flashes, 0);
}

// In "skips_the_one_out" the turn goes from 0 past 1 to 2. With all three out it tries 2, 0 and 1
// and stops where it began, so the search ends after one round. With 0 players it stays at 0,
// although the list has an entry.
INSTANTIATE_TEST_SUITE_P(Battle, Turn,
                         ::testing::Values(TurnCase{"skips_the_one_out", {0, 1, 0}, 3, 0, 2},
                                           TurnCase{"wraps", {0, 1, 0}, 3, 2, 0},
                                           TurnCase{"missing_entry_counts_as_in", {0, 1}, 3, 0, 2},
                                           TurnCase{"all_out_stays", {1, 1, 1}, 3, 1, 1},
                                           TurnCase{"empty_roster_with_marked_entry", {1}, 0, 0, 0},
                                           TurnCase{"holder_alone_comes_back", {1, 0, 1}, 3, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Bob's "out1" marks him but leaves the turn with Ann. The first advance passes 1 and reaches 2,
// Cy's own position, so it flashes; the second wraps to 0 and does not.
TEST(Turn, FlashesOnlyWhereItReachesTheOwnPosition) {
    Solo cy("Cy");
    cy.Battle(kABC);
    cy.Receive("Bob", "out1");
    cy.dlg.AdvanceTurn();  // Ann to Cy, past Bob
    EXPECT_EQ(cy.dlg.m_nTurn, 2);
    EXPECT_EQ(cy.platform.flashes, 1);
    cy.dlg.AdvanceTurn();  // back to Ann
    EXPECT_EQ(cy.dlg.m_nTurn, 0);
    EXPECT_EQ(cy.platform.flashes, 1);
}

}  // namespace
}  // namespace ironwake
