// Firing, judging and the receipts of results on one instance.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <optional>

#include "protocol/cp1252.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// A name's index here is its position in the match: Ann is 0, Bob 1 and Cy 2. The bare numbers
// passed to Aim, Cell, Mark, PassTurnTo and Status below rely on this order.
const std::vector<std::string> kABC = {"Ann", "Bob", "Cy"};

// Carries the target by name, whereas Status carries a position number. The numbers are written
// unchecked, so the tests can also build shots that lie off the board.
std::string Fire(const std::string& target, int row, int column) {
    return "fire" + FE + target + FE + std::to_string(row) + FE + std::to_string(column);
}

// In the tests below a result of 1 stands for a miss and 2 for a hit. Other values can be passed
// as well, which BadStatus uses to build answers that must be refused.
std::string Status(int p, int row, int column, int result) {
    return "status" + FE + std::to_string(p) + FE + std::to_string(row) + FE +
           std::to_string(column) + FE + std::to_string(result);
}

// --- Firing -----------------------------------------------------------------

struct ClickCase {
    const char* name;
    // May be null, for a click on a fresh battle with Bob already aimed at. Otherwise it runs
    // after that aiming and can undo it, as "blocked" and "no_selection" do.
    std::function<void(Solo&)> setUp;
    int32_t x;
    int32_t y;
    // Empty when the click must be refused. Row comes first although x comes before y in the
    // click, so a larger x raises the second number.
    std::optional<Cell> fired;  // (row, column)
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// message instead of the struct's raw bytes.
void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class Click : public ::testing::TestWithParam<ClickCase> {};

// Each refused case breaks one condition and leaves the click itself on a good cell, or keeps the
// battle as it is and moves the click off the grid. A refusal must leave no trace except the
// repaint.
TEST_P(Click, FiresOnlyWhenEveryTestHolds) {
    Solo ann("Ann");
    ann.Battle(kABC);
    // Needed because a three-player battle starts with the own entry selected, which blocks the
    // target; without it each case would be refused for that reason.
    Aim(ann.dlg, 1);
    if (GetParam().setUp) {
        GetParam().setUp(ann);
        // Drops what the set-up itself sent and played, so that the checks below see nothing but
        // the click's effects.
        ann.TakeCommands();
        ann.platform.sounds.clear();
    }
    // Remembered rather than taken as false: in the "pending" case a shot is already under way,
    // and the refused click must not clear it.
    const bool pendingBefore = ann.dlg.ShotPending();
    const int invalidations = ann.platform.invalidations;
    ann.dlg.OnLButtonDown(0, GetParam().x, GetParam().y);

    EXPECT_GT(ann.platform.invalidations, invalidations);  // repainted either way
    const auto commands = ann.TakeCommands();
    if (!GetParam().fired) {
        EXPECT_TRUE(commands.empty());
        EXPECT_EQ(ann.dlg.ShotPending(), pendingBefore);
        EXPECT_TRUE(ann.platform.sounds.empty());
        return;
    }
    // A shot that goes out does three things together: one "fire" command, the pending flag and
    // one sound. The comparisons are of whole lists, so a second command or sound fails too.
    auto [row, column] = *GetParam().fired;
    EXPECT_EQ(commands, std::vector<std::string>{Fire("Bob", row, column)});
    EXPECT_TRUE(ann.dlg.ShotPending());
    EXPECT_EQ(ann.platform.sounds, std::vector<int>{IDW_SHOT});
}

// Ann's shot at (0, 0) of Bob's board leaves `code` there, and the turn comes
// round to her again. Bob's destroyer lies on (0, 0) and (0, 1) unless the
// result is a miss.
void ShootBobAtFirstCell(Solo& s, uint8_t code) {
    // Replaces Bob's fleet before the first shot, with ships that leave (0, 0) as water.
    if (code == CELL_MISS) {
        s.fleets["Bob"] = {ShipPlacement{1, 0, true}, ShipPlacement{3, 0, true},
                           ShipPlacement{5, 0, true}, ShipPlacement{7, 0, true},
                           ShipPlacement{9, 0, true}};
    }
    s.Shot("Bob", 0, 0);
    // The first shot only hits. The Destroyer has two cells, so the second one, at (0, 1), sinks
    // it and turns (0, 0) from a hit into a wreck. Each shot hands the turn on, so it has to come
    // back to position 0 in between.
    if (code == CELL_WRECK) {
        s.PassTurnTo(0);
        s.Shot("Bob", 0, 1);
    }
    s.PassTurnTo(0);
    // Confirms that the cell holds the wanted code before the click is tried; otherwise the click
    // could be refused for another reason. ASSERT_EQ needs a function that returns void, which
    // this one does.
    ASSERT_EQ(s.dlg.Boards().Cell(1, 0, 0), code);
}

// Cells are 16 pixels wide, and the grid of the target board takes clicks from 317 to 475 across
// and from 17 to 175 down; the pixel on either side is border. In "middle", x is 367, three past
// column 3's left line at 364, and y is 143, the last pixel before row 8 starts at 144, which
// gives row 7, column 3.
INSTANTIATE_TEST_SUITE_P(
    Battle, Click,
    ::testing::Values(
        ClickCase{"first_cell", nullptr, 317, 17, Cell{0, 0}},
        ClickCase{"last_cell", nullptr, 475, 175, Cell{9, 9}},
        ClickCase{"middle", nullptr, 300 + 16 * 4 + 3, 16 * 8 + 15, Cell{7, 3}},
        ClickCase{"left_border", nullptr, 316, 17, std::nullopt},
        ClickCase{"top_border", nullptr, 317, 16, std::nullopt},
        ClickCase{"right_of_grid", nullptr, 476, 17, std::nullopt},
        ClickCase{"below_grid", nullptr, 317, 176, std::nullopt},
        ClickCase{"own_board", nullptr, 20, 20, std::nullopt},
        ClickCase{"pending",
                  [](Solo& s) {
                      // Fires without the mouse, and no answer is delivered, so the shot is still
                      // pending when the click comes.
                      s.dlg.FireAtCell(Cell{5, 5});
                  },
                  317, 17, std::nullopt},
        ClickCase{"not_own_turn", [](Solo& s) { s.Shot("Bob", 9, 9); }, 317, 17, std::nullopt},
        ClickCase{"blocked", [](Solo& s) { s.dlg.SelectPlayer(0); }, 317, 17, std::nullopt},
        // Ann sinks both fleets and wins; Bob, still aimed at, is out too.
        ClickCase{"game_over",
                  [](Solo& s) {
                      // Sinking a fleet also puts its player out, so after the second one Ann is
                      // the last player left.
                      s.SinkFleetOf("Bob");
                      s.SinkFleetOf("Cy");
                      ASSERT_TRUE(s.dlg.GameOver());
                  },
                  317, 17, std::nullopt},
        ClickCase{"no_selection", [](Solo& s) { s.dlg.SelectPlayer(-1); }, 317, 17, std::nullopt},
        ClickCase{"battle_off", [](Solo& s) { s.dlg.ResetGame(); }, 317, 17, std::nullopt},
        ClickCase{"already_missed", [](Solo& s) { ShootBobAtFirstCell(s, CELL_MISS); }, 317, 17,
                  std::nullopt},
        ClickCase{"already_hit", [](Solo& s) { ShootBobAtFirstCell(s, CELL_HIT); }, 317, 17,
                  std::nullopt},
        ClickCase{"already_wrecked", [](Solo& s) { ShootBobAtFirstCell(s, CELL_WRECK); }, 317, 17,
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Judging a shot at the own fleet ----------------------------------------

class Defender : public ::testing::Test {
protected:
    // Bob sits at position 1, and nothing is sent or heard by the time a test body starts. The
    // lists compared below therefore hold just what the shots cause.
    void SetUp() override {
        bob.Battle(kABC, StandardFleet());  // ship i along row 2i from column 0
        bob.TakeCommands();
        bob.platform.sounds.clear();  // the drops'
    }
    // Whoever holds the turn fires; on Bob's own turn he first shoots Cy's
    // water. What Bob answers is returned, and comes back to him as relayed.
    std::vector<std::string> ShotAt(int row, int column, const std::string& name = "Bob") {
        // Bob cannot be shot at while he holds the turn, so he spends it first. Cy is the usual
        // victim; Ann takes over once Cy is marked, as after the false "sunk" in
        // WrecksTheOwnBoardOnlyWhereAnOwnShipSank.
        while (bob.dlg.Turn() == 1) {
            bob.Shot(bob.dlg.Players().Mark(2) == 0 ? "Cy" : "Ann", 9, spare++);
        }
        // For another target the fixture plays the shot together with its answer. What is returned
        // is then whatever Bob sent of his own accord, which should be nothing.
        if (!EqualsNoCase(name, "Bob")) {
            bob.Shot(name, row, column);
            return bob.TakeCommands();
        }
        // The sender has to be the player who holds the turn, so the name is looked up from the
        // turn instead of being fixed.
        bob.Receive(bob.dlg.Players().Text(bob.dlg.Turn()), Fire(name, row, column));
        const std::vector<std::string> sent = bob.TakeCommands();
        // Bob's own answers take effect when they come back to him: the turn moves on with the
        // "status", and the wrecks and the mark follow the "sunk" and the "out". Without this loop
        // the next call would start from a stale turn.
        for (const std::string& command : sent) {
            bob.Receive("Bob", command);
        }
        return sent;
    }
    Solo bob{"Bob"};
    // Next column of row 9 for Bob's filler shots, so that no cell is shot at twice. It must stay
    // below 10. Bob gets a turn after each second shot at him, so the twenty shots of the longest
    // test use columns 0 to 9 and no more.
    int spare = 0;
};

// The incoming sound comes before the result's. Bob both judges the shot and gets his own "status"
// back, yet the miss must sound once and the pause must happen once.
TEST_F(Defender, MissesOnWaterAfterThePause) {
    EXPECT_EQ(ShotAt(9, 9), std::vector<std::string>{Status(1, 9, 9, 1)});
    EXPECT_EQ(bob.dlg.Boards().Cell(1, 9, 9), CELL_MISS);
    EXPECT_EQ(bob.platform.sounds, (std::vector<int>{IDW_INCOMING, IDW_MISS}));
    EXPECT_EQ(bob.platform.pumps, std::vector<int>{2000});
}

// Hits the far cell first, so the order in the "sunk" can be told apart from the order of the
// hits: (0, 1) then (0, 0) were shot, but 0 0 0 1 is sent.
TEST_F(Defender, SinksTheDestroyerOnItsSecondHit) {
    EXPECT_EQ(ShotAt(0, 1), std::vector<std::string>{Status(1, 0, 1, 2)});
    EXPECT_EQ(bob.dlg.Boards().Cell(1, 0, 1), CELL_HIT);
    // The ship's cells go out row first, in the ship's own order.
    EXPECT_EQ(ShotAt(0, 0), (std::vector<std::string>{Status(1, 0, 0, 2),
                                                      "sunk" + FE + "1" + FE + "2" + FE + "0" + FE +
                                                          "0" + FE + "0" + FE + "1"}));
    // The counter matches the ship's two cells. The repeated shot below must not raise it to 3.
    EXPECT_EQ(bob.dlg.Ships()[0].nHits, 2);
    // A cell shot before gets the error, and changes nothing.
    EXPECT_EQ(ShotAt(0, 0), std::vector<std::string>{"Error in CheckStatus"});
    EXPECT_EQ(bob.dlg.Ships()[0].nHits, 2);
}

TEST_F(Defender, TwentiethHitSendsStatusSunkAndOutInThatOrder) {
    // Overwritten by each shot, so after the loops it holds the replies to the final hit alone.
    std::vector<std::string> last;
    for (int i = 0; i < kShipCount; ++i) {
        for (int j = 0; j < ShipLength(i); ++j) {
            last = ShotAt(2 * i, j);
        }
    }
    ASSERT_EQ(last.size(), 3u);
    // The last ship, number 4, lies along row 8 and has six cells, so the twentieth hit falls on
    // column 5.
    EXPECT_EQ(last[0], Status(1, 8, 5, 2));
    // The first nine characters are the keyword, the position and the length with their
    // separators: 4 + 1 + 1 + 1 + 1 + 1. The cells that follow are left unchecked here.
    EXPECT_EQ(last[1].substr(0, 9), "sunk" + FE + "1" + FE + "6" + FE);
    EXPECT_EQ(last[2], "out1");
    // A mark of 1 means out of the game. It is set by now because ShotAt has already relayed the
    // "out" to Bob.
    EXPECT_EQ(bob.dlg.Players().Mark(1), 1u);
}

// A shot at Cy gets neither a reply nor a pause from Bob. Names are compared without regard to
// case, so "BOB" is still him.
TEST_F(Defender, JudgesOnlyShotsAtItsOwnName) {
    EXPECT_TRUE(ShotAt(0, 0, "Cy").empty());
    EXPECT_TRUE(bob.platform.pumps.empty());
    EXPECT_EQ(ShotAt(0, 0, "BOB"), std::vector<std::string>{Status(1, 0, 0, 2)});
}

// A refused shot also leaves the turn where it was, so both shots come from Ann. The last log line
// is still the notice about row 12 although row 300 was refused after it.
TEST_F(Defender, ShotOutsideTheBoardNeverReachesItAndTouchesNothing) {
    const auto before = WholeStore(bob.dlg);
    EXPECT_TRUE(ShotAt(12, 3).empty());
    EXPECT_TRUE(ShotAt(300, 7).empty());  // as a byte it would wrap onto the board
    EXPECT_EQ(WholeStore(bob.dlg), before);
    EXPECT_TRUE(bob.platform.pumps.empty());
    EXPECT_EQ(bob.platform.LogLines().back(),
              (LogInsertion{LOG_NOTICE,
                            "Ignored \"fire\" from Ann: row 12, column 3 is not on the board."}));
}

// The roster is known and the fleet is on the board, but no battle has begun. The "fire" is
// dropped without pause or reply, and the cell keeps its ship code.
TEST(DefenderBeforeTheBattle, IsNeverShotAt) {
    Solo bob("Bob");
    bob.Roster(kABC);
    PlaceFleet(bob.dlg, StandardFleet());
    bob.Receive("Ann", Fire("Bob", 0, 0));
    EXPECT_TRUE(bob.platform.pumps.empty());
    EXPECT_TRUE(bob.TakeCommands().empty());
    EXPECT_EQ(bob.dlg.Boards().Cell(1, 0, 0), CELL_DESTROYER);
}

// --- Receipts of results ----------------------------------------------------

TEST(StatusReceipt, WritesMovesTheTurnAndClearsThePendingShot) {
    Solo cy("Cy");
    cy.Battle(kABC);
    cy.Receive("Ann", Fire("Bob", 4, 5));
    cy.Receive("Bob", Status(1, 4, 5, 2));
    EXPECT_EQ(cy.dlg.Boards().Cell(1, 4, 5), CELL_HIT);
    EXPECT_EQ(cy.dlg.Turn(), 1);
    EXPECT_EQ(cy.dlg.Status(), "Bob's Turn.");
    EXPECT_EQ(cy.platform.sounds, std::vector<int>{IDW_HIT});
    cy.Receive("Bob", Fire("Ann", 0, 0));
    cy.Receive("Ann", Status(0, 0, 0, 1));
    EXPECT_EQ(cy.platform.sounds, (std::vector<int>{IDW_HIT, IDW_MISS}));
    // Ann's shot moved the turn to Bob and Bob's moved it to Cy, so just the second move flashes.
    EXPECT_EQ(cy.platform.flashes, 1);  // the turn reached Cy's own position

    Aim(cy.dlg, 0);
    ClickTargetCell(cy.dlg, 3, 3);
    ASSERT_TRUE(cy.dlg.ShotPending());
    // Cy's own "fire" comes back to him like anyone else's. It makes the shot the one waiting for
    // an answer, and the "status" then clears the pending flag.
    cy.Receive("Cy", Fire("Ann", 3, 3));
    cy.Receive("Ann", Status(0, 3, 3, 1));
    EXPECT_FALSE(cy.dlg.ShotPending());
}

struct BadStatusCase {
    const char* name;
    std::string sender;
    std::string payload;
    // When true, the cell of Ann's shot becomes a hit and the turn passes to Bob; when false, the
    // board and the turn stay as they were and one notice is logged.
    bool applied;  // to Bob's board, whose number it carries or not
};

void PrintTo(const BadStatusCase& c, std::ostream* os) {
    *os << c.name;
}

class BadStatus : public ::testing::TestWithParam<BadStatusCase> {};

// Only the player shot at answers, only for the cell shot at, only with a
// miss or a hit; its own number is not trusted, as a departure may move it.
TEST_P(BadStatus, AnswersOnlyTheShotWaiting) {
    const BadStatusCase& c = GetParam();
    Solo cy("Cy");
    cy.Battle(kABC);
    cy.Receive("Ann", Fire("Bob", 0, 0));
    // Taken once the shot is waiting, as the state that a refused answer must leave alone.
    auto expected = WholeStore(cy.dlg);
    cy.platform.log.clear();
    cy.Receive(c.sender, c.payload);
    if (c.applied) {
        // The store holds 100 cells for each position, row by row, so Bob's (0, 0) is 1 * 100 + 0
        // * 10 + 0 = 100.
        expected[100] = CELL_HIT;
    }
    EXPECT_EQ(WholeStore(cy.dlg), expected);
    EXPECT_EQ(cy.dlg.Turn(), c.applied ? 1 : 0);
    if (!c.applied) {
        ASSERT_EQ(cy.platform.LogLines().size(), 1u);
        EXPECT_EQ(cy.platform.LogLines()[0].colour, LOG_NOTICE);
        // Searching backwards from position 0 can match at the very start or not at all, so this
        // is a test for a prefix. The reason that follows in the notice is left open.
        EXPECT_EQ(cy.platform.LogLines()[0].text.rfind("Ignored \"status\" from " + c.sender, 0),
                  0u)
            << cy.platform.LogLines()[0].text;
    }
}

// The first three cases carry a wrong position and still apply to Bob, because the sender decides
// whose board is meant. The others name a different cell, a result that is neither miss nor hit,
// no fields at all, or come from someone who was not shot at.
INSTANTIATE_TEST_SUITE_P(
    Battle, BadStatus,
    ::testing::Values(BadStatusCase{"position_past_the_store", "Bob", Status(60, 0, 0, 2), true},
                      BadStatusCase{"negative_position", "Bob", Status(-1, 0, 0, 2), true},
                      BadStatusCase{"another_players_position", "Bob", Status(2, 0, 0, 2), true},
                      BadStatusCase{"row_ten", "Bob", Status(1, 10, 0, 2), false},
                      BadStatusCase{"column_255", "Bob", Status(1, 0, 255, 2), false},
                      BadStatusCase{"another_cell", "Bob", Status(1, 5, 5, 1), false},
                      BadStatusCase{"ship_code_result", "Bob", Status(1, 0, 0, CELL_CARRIER),
                                    false},
                      BadStatusCase{"water_result", "Bob", Status(1, 0, 0, 0), false},
                      BadStatusCase{"wreck_result", "Bob", Status(1, 0, 0, CELL_WRECK), false},
                      BadStatusCase{"fields_missing", "Bob", "status", false},
                      BadStatusCase{"not_the_player_shot_at", "Cy", Status(1, 0, 0, 1), false},
                      BadStatusCase{"the_shooter", "Ann", Status(1, 0, 0, 1), false}),
    [](const auto& info) { return std::string(info.param.name); });

// The same answer comes twice, before the battle and in a battle where nobody has fired. The
// snapshot predates both, so starting this battle must leave the cells alone as well.
TEST(StatusReceipt, WithNoShotWaitingChangesNothing) {
    Solo cy("Cy");
    cy.Roster(kABC);
    const auto before = WholeStore(cy.dlg);
    cy.Receive("Bob", Status(1, 4, 5, 2));
    cy.Battle(kABC);
    cy.Receive("Bob", Status(1, 4, 5, 2));
    EXPECT_EQ(WholeStore(cy.dlg), before);
    EXPECT_EQ(cy.dlg.Turn(), 0);
    EXPECT_TRUE(cy.platform.sounds.empty());
}

struct SunkCase {
    const char* name;
    // Whether Cy owns the room. The owner posts the line to the room, while other players just log
    // it.
    bool owner;
    std::string payload;
    bool sinks;        // the Destroyer's two cells become wrecks
    const char* line;  // in the log and, on the owner, announced
};

void PrintTo(const SunkCase& c, std::ostream* os) {
    *os << c.name;
}

class SunkReceipt : public ::testing::TestWithParam<SunkCase> {};

// The position and the length are free text, and the length need not agree with the number of
// cells, so a payload can contradict itself in ways an honest player's would not.
std::string Sunk(const std::string& p, const std::string& length, const std::vector<Cell>& cells) {
    std::string payload = "sunk" + FE + p + FE + length;
    for (auto [r, c] : cells) {
        payload += FE + std::to_string(r) + FE + std::to_string(c);
    }
    return payload;
}

// Bob's Destroyer, (0, 0) and (0, 1), has just taken its last hit. What the
// room has seen disproves any other "sunk" at once.
TEST_P(SunkReceipt, WrecksTheShipOrJudgesTheLie) {
    const SunkCase& c = GetParam();
    Solo s("Cy", c.owner);
    s.Battle(kABC);
    if (c.owner) {
        s.Receive("[OWNER]", "Cy");
    }
    // Stops the fixture from sending Bob's "sunk" on its own, so that the payload under test is
    // the first one to arrive.
    s.scriptedSinkings = false;
    s.Shot("Bob", 0, 0);  // Ann
    // Bob's turn lies between the two shots at him and has to be used up. It goes to (9, 9) of
    // Ann's board, so the same cell on Bob's board stays unshot, which "not_in_one_line" relies
    // on.
    s.Shot("Ann", 9, 9);  // Bob
    s.Shot("Bob", 0, 1);  // Cy
    // Both cells of the Destroyer are plain hits at this point. A true "sunk" turns entries 100
    // and 101 into wrecks, and a false one changes no cell.
    std::vector<uint8_t> expected = WholeStore(s.dlg);
    if (c.sinks) {
        expected[100] = expected[101] = CELL_WRECK;
    }
    s.platform.log.clear();
    s.platform.sounds.clear();
    s.platform.posts.clear();
    s.Receive("Bob", c.payload);

    EXPECT_EQ(WholeStore(s.dlg), expected);
    EXPECT_EQ(s.platform.sounds, c.sinks ? std::vector<int>{IDW_SUNK} : std::vector<int>{});
    // A liar is out at once, as if it had said so.
    std::vector<LogInsertion> lines{{LOG_EVENT, c.line}};
    if (!c.sinks) {
        lines.push_back({LOG_OUT, "*** Bob is out of the game. ***"});
    }
    EXPECT_EQ(s.platform.LogLines(), lines);
    // A false "sunk" marks Bob as out without waiting for an "out" from him.
    EXPECT_EQ(s.dlg.Players().Mark(1), c.sinks ? 0u : 1u);
    const auto posts = s.platform.posts;
    if (c.owner) {
        // Exactly one post, even for a lie: the owner announces the judgement but not the "out of
        // the game" line that follows it in the log.
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].text, "G" + FF + "t" + FF + "A" + FF + "Ironwake" + FF + c.line);
    } else {
        EXPECT_TRUE(posts.empty());
    }
}

// The order of the cells does not matter, as "owner_announces" names them backwards. A claim is
// refused for its length first, then for the number of cells, then for the first cell not yet hit.
// With (0, 0), (0, 1) and (0, 2) claimed for the Submarine, the first two were hit, so the line
// names row 0, column 2.
INSTANTIATE_TEST_SUITE_P(
    Battle, SunkReceipt,
    ::testing::Values(
        SunkCase{"destroyer", false, Sunk("1", "2", {{0, 0}, {0, 1}}), true,
                 "Bob's Destroyer was destroyed."},
        SunkCase{"owner_announces", true, Sunk("1", "2", {{0, 1}, {0, 0}}), true,
                 "Bob's Destroyer was destroyed."},
        SunkCase{"position_is_its_senders", false, Sunk("60", "2", {{0, 0}, {0, 1}}), true,
                 "Bob's Destroyer was destroyed."},
        SunkCase{"unknown_length", true, Sunk("1", "1", {{0, 1}}), false,
                 "Bob's answers do not match its fleet: a \"sunk\" of length 1, which no ship "
                 "has."},
        SunkCase{"huge_length", false, Sunk("1", "2000000000", {{0, 0}, {0, 1}}), false,
                 "Bob's answers do not match its fleet: a \"sunk\" of length 2000000000, which "
                 "no ship has."},
        SunkCase{"missing_pairs", false, Sunk("1", "2", {{0, 1}}), false,
                 "Bob's answers do not match its fleet: a \"sunk\" for its Destroyer that does "
                 "not name its 2 cells."},
        SunkCase{"cells_outside_the_board", false, Sunk("1", "2", {{10, 0}, {-1, 3}}), false,
                 "Bob's answers do not match its fleet: a \"sunk\" for its Destroyer before row "
                 "10, column 0 was hit."},
        SunkCase{"before_every_cell_was_hit", true, Sunk("1", "3", {{0, 0}, {0, 1}, {0, 2}}), false,
                 "Bob's answers do not match its fleet: a \"sunk\" for its Submarine before row "
                 "0, column 2 was hit."},
        SunkCase{"not_in_one_line", false, Sunk("1", "2", {{0, 0}, {9, 9}}), false,
                 "Bob's answers do not match its fleet: a \"sunk\" for its Destroyer before row "
                 "9, column 9 was hit."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SunkReceipt, LaterThanTheHitThatCompletedItIsAFault) {
    Solo s("Cy");
    s.Battle(kABC);
    s.scriptedSinkings = false;
    s.Shot("Bob", 0, 0);
    s.Shot("Ann", 9, 9);
    s.Shot("Bob", 0, 1);
    // The Destroyer was complete with the answer for (0, 1). This further shot is answered before
    // the "sunk" comes, which makes a claim with the right cells too late.
    s.Shot("Bob", 5, 5);  // Ann fires again before Bob's "sunk"
    s.Receive("Bob", Sunk("1", "2", {{0, 0}, {0, 1}}));
    EXPECT_EQ(s.dlg.Boards().Cell(1, 0, 0), CELL_HIT);
    const auto lines = s.platform.LogLines();
    // Guards the index below: size() is unsigned, and with fewer than two lines size() - 2 would
    // wrap round to a huge number.
    ASSERT_GE(lines.size(), 2u);
    // Counted from the end because the log was not cleared and still holds the lines of the
    // earlier shots.
    EXPECT_EQ(lines[lines.size() - 2],
              (LogInsertion{LOG_EVENT,
                            "Bob's answers do not match its fleet: a \"sunk\" for its Destroyer "
                            "later than the answer that completed it."}));
    EXPECT_EQ(lines.back(), (LogInsertion{LOG_OUT, "*** Bob is out of the game. ***"}));
}

// The false "sunk" names (2, 0), a cell that really is hit on Bob's board, so using the cells
// without regard to the sender would wreck it.
TEST_F(Defender, WrecksTheOwnBoardOnlyWhereAnOwnShipSank) {
    ShotAt(2, 0);  // the Submarine is hit and stays afloat
    const auto before = WholeStore(bob.dlg);
    // A "sunk" from Cy speaks of Cy's fleet, never of Bob's board.
    bob.Receive("Cy", Sunk("1", "3", {{9, 9}, {4, 0}, {2, 0}}));
    EXPECT_EQ(WholeStore(bob.dlg), before);

    ShotAt(0, 0);
    ShotAt(0, 1);  // Bob's own "sunk" comes back to him
    EXPECT_EQ(bob.dlg.Boards().Cell(1, 0, 0), CELL_WRECK);
    EXPECT_EQ(bob.dlg.Boards().Cell(1, 0, 1), CELL_WRECK);
    // Sinking the Destroyer must leave the hit on another ship as it is.
    EXPECT_EQ(bob.dlg.Boards().Cell(1, 2, 0), CELL_HIT);
}

struct OutCase {
    const char* name;
    // Players put out beforehand, so that the leaver's "out" can be the one that decides the game.
    std::vector<std::string> outBefore;
    std::string leaver;
    int lastShooter;  // who sinks the leaver's last ship
    std::string payload;
    // The holder expected after the "out". It moves on when the leaver held the turn and stays put
    // otherwise.
    int turnAfter;
    bool winner;
    std::string status;  // empty: as before
};

void PrintTo(const OutCase& c, std::ostream* os) {
    *os << c.name;
}

// Sinks the standard fleet of `target`, the last shot by the player at
// `shooter`, with no "out" said: the turn lies past that shooter.
void SinkWithLastShotBy(Solo& s, const std::string& target, int shooter) {
    std::vector<Cell> cells;
    for (const auto& ship : ShipCells(StandardFleet())) {
        cells.insert(cells.end(), ship.begin(), ship.end());
    }
    for (size_t i = 0; i < cells.size(); ++i) {
        const bool last = i + 1 == cells.size();
        // The earlier shots may come from anyone, but the last one fixes where the turn ends up,
        // so the turn is brought to the chosen shooter first.
        if (last) {
            s.PassTurnTo(shooter);
        }
        // The target does not fire at its own fleet, so its turns are passed on. A shooter equal
        // to the target would be passed over here too.
        while (EqualsNoCase(s.dlg.Players().Text(s.dlg.Turn()), target)) {
            s.PassTurn();
        }
        // The last argument is false for the final cell and holds back the "out" that the fixture
        // would otherwise say, since the test sends its own.
        s.Shot(target, cells[i].row, cells[i].column, !last);
    }
}

class OutReceipt : public ::testing::TestWithParam<OutCase> {};

TEST_P(OutReceipt, MovesTheTurnBeforeMarking) {
    const OutCase& c = GetParam();
    Solo ann("Ann");
    ann.Battle(kABC);
    for (const std::string& name : c.outBefore) {
        ann.SinkFleetOf(name);
    }
    SinkWithLastShotBy(ann, c.leaver, c.lastShooter);
    // Read after the fleet is sunk but before the "out", for the cases where the status line must
    // not change.
    const std::string status = ann.dlg.Status();
    ann.platform.log.clear();
    const int outs = ann.dlg.OutCount();
    ann.Receive(c.leaver, c.payload);

    EXPECT_EQ(ann.dlg.Turn(), c.turnAfter);
    EXPECT_EQ(ann.dlg.OutCount(), outs + 1);
    // Looked up by name, because the number in the payload may belong to somebody else or to
    // nobody.
    EXPECT_EQ(ann.dlg.Players().Mark(ann.dlg.Players().Find(c.leaver)), 1u);
    EXPECT_EQ(ann.dlg.GameOver(), c.winner);
    EXPECT_EQ(ann.dlg.Status(), c.status.empty() ? status : c.status);
    std::vector<LogInsertion> lines = {{LOG_OUT, "*** " + c.leaver + " is out of the game. ***"}};
    // The winner's line comes after the leaver's, in the same receipt.
    if (c.winner) {
        lines.push_back({LOG_WIN, "*** Ann wins the game!! ***"});
    }
    EXPECT_EQ(ann.platform.LogLines(), lines);
}

// Ann's last shot at a fleet hands the turn to the next player still in,
// the leaver itself when it sits next.
INSTANTIATE_TEST_SUITE_P(
    Battle, OutReceipt,
    ::testing::Values(
        OutCase{"holder_passes_to_next", {}, "Bob", 0, "out1", 2, false, "Cy's Turn."},
        OutCase{"holder_passes_to_the_winner",
                {"Cy"},
                "Bob",
                0,
                "out1",
                0,
                true,
                "*** Ann wins the game!! ***"},
        OutCase{"not_the_holder", {}, "Cy", 0, "out2", 1, false, ""},
        // Only ever for its sender's own position, whatever number it carries.
        OutCase{"bare_keyword_is_its_senders", {}, "Bob", 0, "out", 2, false, "Cy's Turn."},
        OutCase{"another_position_is_its_senders", {}, "Cy", 0, "out0", 1, false, ""},
        OutCase{"position_past_the_store", {}, "Cy", 0, "out77", 1, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A shot fired at Bob just before his "out" arrived is refused; an "out" said
// twice counts once.
TEST(OutReceipt, ASecondOutOfTheSamePlayerCountsOnce) {
    Solo ann("Ann");
    ann.Battle(kABC);
    ann.SinkFleetOf("Bob");
    ann.platform.log.clear();
    // Bob is already out, so this one is refused with a notice. Were it counted, two of the three
    // would be out and the game would end with Cy still afloat.
    ann.Receive("Bob", "out1");
    EXPECT_EQ(ann.dlg.OutCount(), 1);
    EXPECT_FALSE(ann.dlg.GameOver()) << "Ann and Cy are both still in";
    EXPECT_EQ(ann.platform.LogLines(),
              (std::vector<LogInsertion>{
                  {LOG_NOTICE, "Ignored \"out\" from Bob: it is not in the battle."}}));
    ann.SinkFleetOf("Cy");
    EXPECT_TRUE(ann.dlg.GameOver());
    EXPECT_EQ(ann.platform.LogLines().back(),
              (LogInsertion{LOG_WIN, "*** Ann wins the game!! ***"}));
}

TEST(OutReceipt, BlocksTheSelectedTargetWhileOthersAreLeftToChoose) {
    Solo ann("Ann");
    // Four players, so that Bob and Dee remain after Cy goes. With three, the single opponent left
    // would be selected by itself and nothing would be blocked.
    ann.Battle({"Ann", "Bob", "Cy", "Dee"});
    Aim(ann.dlg, 2);
    ASSERT_FALSE(ann.dlg.TargetBlocked());
    ann.SinkFleetOf("Cy");
    EXPECT_TRUE(ann.dlg.TargetBlocked());
    EXPECT_EQ(ann.dlg.Players().Mark(2), 1u);
}

// With one opponent left there is nobody to choose: it is the target, and
// what the list shows selected is what a click fires at.
TEST(Target, TheOneOpponentLeftIsTheTarget) {
    Solo two("Ann");
    two.Battle({"Ann", "Bob"});
    // No Aim was called: the battle itself selected Bob.
    EXPECT_EQ(two.dlg.Players().Selection(), 1);
    EXPECT_FALSE(two.dlg.TargetBlocked());
    ClickTargetCell(two.dlg, 4, 2);
    EXPECT_EQ(two.TakeCommands(), std::vector<std::string>{Fire("Bob", 4, 2)});

    // The other two leave the match by going out, or by leaving the room.
    for (bool leaves : {false, true}) {
        Solo three("Ann");
        three.Battle(kABC);
        // Aims at the player about to go, so the selection has to move to Bob in both rounds. The
        // value streamed into the checks tells which way of leaving failed.
        Aim(three.dlg, 2);
        if (leaves) {
            three.Receive("[EXIT]", "Cy");
        } else {
            three.SinkFleetOf("Cy");
        }
        EXPECT_EQ(three.dlg.Players().Text(three.dlg.Players().Selection()), "Bob") << leaves;
        EXPECT_FALSE(three.dlg.TargetBlocked()) << leaves;
    }
}

TEST(Target, AClickWithNobodyChosenSaysWhatToDoOnce) {
    Solo ann("Ann");
    ann.Battle(kABC);
    ASSERT_TRUE(ann.dlg.TargetBlocked()) << "the own entry is selected at the start";
    ann.platform.log.clear();
    ClickTargetCell(ann.dlg, 4, 2);
    // The second click goes to a different cell and still adds no line, so the hint is tied to the
    // choice of target and not to the cell.
    ClickTargetCell(ann.dlg, 5, 2);
    const LogInsertion hint{
        LOG_HINT, "Pick whom to fire at in the player list first (click a name, or Enter on it)."};
    EXPECT_EQ(ann.platform.LogLines(), std::vector<LogInsertion>{hint});
    EXPECT_TRUE(ann.TakeCommands().empty());
    // Told again after a choice that cannot be fired at either.
    ann.dlg.SelectPlayer(0);
    ClickTargetCell(ann.dlg, 4, 2);
    EXPECT_EQ(ann.platform.LogLines(), (std::vector<LogInsertion>{hint, hint}));
}

TEST(ShotLog, EveryResultGetsALineUnlessTurnedOff) {
    Room room({"hal", "root"});
    room.Begin({StandardFleet()});
    room.Shoot(0, 1, 0, 0);
    room.Shoot(1, 0, 9, 9);
    // Both members must log the same two lines, the shooter as well as the player shot at. Other
    // lines are filtered out by their text.
    for (int m : {0, 1}) {
        const auto lines = room.host.Platform(m).LogLines();
        std::vector<std::string> shots;
        for (const LogInsertion& line : lines) {
            if (line.text.find(" fired at ") != std::string::npos) {
                EXPECT_EQ(line.colour, LOG_EVENT);
                shots.push_back(line.text);
            }
        }
        // Cells are written with a letter and a number counted from 1: (0, 0) is A1 and (9, 9) is
        // J10.
        EXPECT_EQ(shots, (std::vector<std::string>{"hal fired at root: A1, hit.",
                                                   "root fired at hal: J10, miss."}));
    }
    // The shot log was on, as the lines above show, so this call switches it off and clears the
    // menu's check mark.
    room.host.Dlg(0).OnShotLogOn();
    EXPECT_FALSE(room.host.Platform(0).menuChecked[ID_OPTIONS_SHOT_LOG]);
    // The whole log is counted, not just shot lines, so the next shot may add nothing at all for
    // this player.
    const size_t before = room.host.Platform(0).LogLines().size();
    room.Shoot(0, 1, 5, 5);
    EXPECT_EQ(room.host.Platform(0).LogLines().size(), before);
}

// --- Turns ------------------------------------------------------------------

struct TurnCase {
    const char* name;
    std::vector<std::string> roster;
    std::vector<std::string> out;  // their fleets sunk, in this order
    // Where the turn stands before the single AdvanceTurn under test; `to` is where it must stand
    // afterwards.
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
    s.Battle(c.roster);
    s.Receive("[ENTER]", "Zed");
    for (const std::string& name : c.out) {
        s.SinkFleetOf(name);
    }
    // Turns are passed only while the game runs. Once it is won the turn must already lie at
    // `from`, which the assertion below checks.
    if (!s.dlg.GameOver()) {
        s.PassTurnTo(c.from);
    }
    ASSERT_EQ(s.dlg.Turn(), c.from);
    const int flashes = s.platform.flashes;
    // Called directly, with no shot involved. With p1 out the turn goes from 0 to 2, and from 2
    // round to 0. With p0 and p2 out the search comes back to 1, where it started, and has to stop
    // there.
    s.dlg.AdvanceTurn();
    EXPECT_EQ(s.dlg.Turn(), c.to);
    EXPECT_EQ(s.platform.flashes, flashes);
}

const std::vector<std::string> kPs = {"p0", "p1", "p2"};

INSTANTIATE_TEST_SUITE_P(Battle, Turn,
                         ::testing::Values(TurnCase{"skips_the_one_out", kPs, {"p1"}, 0, 2},
                                           TurnCase{"wraps", kPs, {"p1"}, 2, 0},
                                           // A start that names nobody, and Zed, who came after it.
                                           TurnCase{"empty_roster_with_marked_entry", {}, {}, 0, 0},
                                           // p1 won: every other position is marked.
                                           TurnCase{
                                               "holder_alone_comes_back", kPs, {"p0", "p2"}, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Turn, FlashesOnlyWhereItReachesTheOwnPosition) {
    Solo cy("Cy");
    cy.Battle(kABC);
    cy.SinkFleetOf("Bob");
    cy.PassTurnTo(0);
    // Earlier turns may already have flashed, so the checks compare with this count and not with
    // zero.
    const int flashes = cy.platform.flashes;
    cy.dlg.AdvanceTurn();  // Ann to Cy, past Bob
    EXPECT_EQ(cy.dlg.Turn(), 2);
    EXPECT_EQ(cy.platform.flashes, flashes + 1);
    cy.dlg.AdvanceTurn();  // back to Ann
    EXPECT_EQ(cy.dlg.Turn(), 0);
    EXPECT_EQ(cy.platform.flashes, flashes + 1);
}

}  // namespace
}  // namespace ironwake
