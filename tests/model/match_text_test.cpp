/*
 * Checks how ReadMatchText turns a match written as text into a MatchSetup, and how it refuses a
 * text that breaks a rule. The reader returns either a setup or an error with a line and a reason;
 * the Read helper unwraps the setup for the tests that expect one. The battle tests build their
 * texts in loops, so turns, sinkings and the winner come from the shots replayed, not from results
 * stated in the text. Semicolons end a line just as line breaks do, so a one-line string still
 * gives line numbers to check.
 */
#include "model/match_text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ironwake {
namespace {

// A battle of three, the own player Bob, two shots so far.
constexpr const char* kBattle =
    "members Ann Bob Cat\n"
    "owner Ann\n"
    "own Bob\n"
    "roster Ann Bob Cat\n"
    "fleet Bob 01h 27v 80h 64h 12v   # the own fleet\n"
    "ready Cat Ann Bob\n"
    "shot Ann Bob 01\n"
    "shot Bob Cat 99\n"
    "turn Cat\n";

// Hands back the setup, or records a failure with the reader's own line and reason and hands back
// an empty setup. ADD_FAILURE is used because FAIL leaves the function without a value, which does
// not compile in a function that returns one.
MatchSetup Read(const std::string& text) {
    MatchTextResult result = ReadMatchText(text);
    if (const auto* error = std::get_if<MatchTextError>(&result)) {
        ADD_FAILURE() << "line " << error->line << ": " << error->reason;
        return {};
    }
    return std::get<MatchSetup>(result);
}

TEST(MatchText, ReadsABattleAndFollowsItsShots) {
    const MatchSetup setup = Read(kBattle);
    EXPECT_EQ(setup.members, (std::vector<std::string>{"Ann", "Bob", "Cat"}));
    EXPECT_EQ(setup.owner, 0);
    // Players are known by their place in the members line: Ann 0, Bob 1, Cat 2. The owner, the
    // turn, the ready list and the first index of the fleets use the same numbers.
    EXPECT_EQ(setup.own, 1);
    EXPECT_EQ(setup.rosterSize, 3);
    // Bob's second ship, written 27v: row 2, column 7, vertical.
    EXPECT_EQ(setup.fleets[1][1], (ShipLay{{2, 7}, false}));
    EXPECT_EQ(setup.fleets[0], StandardFleetLay());  // ready with no fleet line
    EXPECT_EQ(setup.ready, (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(setup.battleOn);
    ASSERT_EQ(setup.shots.size(), 2u);
    EXPECT_EQ(setup.shots[0].result, CELL_HIT);  // Bob's Destroyer at 01
    // The Destroyer lies at 01 and 02, so one hit leaves it afloat; -1 means that the shot sank no
    // ship.
    EXPECT_EQ(setup.shots[0].sunk, -1);
    // Cat has no fleet line and so gets the standard fleet, whose ships lie on the even rows; 99
    // is in row 9.
    EXPECT_EQ(setup.shots[1].result, CELL_MISS);
    EXPECT_EQ(setup.turn, 2);
    EXPECT_EQ(setup.winner, -1);
}

TEST(MatchText, ABoardOfDigitsIsTheSameFleetAsItsShips) {
    std::string board(100, '0');
    const FleetLay ships =
        Read("members A B; roster A B; own A; fleet A 01h 27v 80h 64h 12v").fleets[0];
    for (int ship = 0; ship < kShipCount; ++ship) {
        for (const Cell& cell : ShipLayCells(ship, *ships[static_cast<size_t>(ship)])) {
            // A cell's place in the string is row * 10 + column, and its digit is 3 plus the
            // ship's index. The Destroyer at 01h puts '3' at places 1 and 2; ship 4 at 12v puts
            // '7' at 12, 22 and on down the column.
            board[static_cast<size_t>(cell.row * 10 + cell.column)] = static_cast<char>('3' + ship);
        }
    }
    EXPECT_EQ(Read("members A B; roster A B; own A; fleet A " + board).fleets[0], ships);
    // A ship still in the dock is one that the board leaves out.
    std::replace(board.begin(), board.end(), '7', '0');
    // '7' belongs to ship 4. With its digits gone the text is still accepted, and that ship's slot
    // is empty.
    EXPECT_FALSE(Read("members A B; roster A B; own A; fleet A " + board).fleets[0][4]);
}

TEST(MatchText, SinkingEveryShipPutsAPlayerOutAndTheLastOneWins) {
    std::string text = "members A B; own A; roster A B; ready A B";
    // A shoots B's standard fleet row by row; B shoots A's water in rows 1, 3.
    int water = 0;
    // The standard fleet has ship n on row 2 * n from column 0 on, so the pairs (2 * ship, k) run
    // through its cells ship by ship.
    for (int ship = 0; ship < kShipCount; ++ship) {
        for (int k = 0; k < ShipLength(ship); ++k) {
            text += "; shot A B " + CellText({2 * ship, k});
            // B answers each shot but the last. That one sinks B's last ship and ends the match,
            // and a further shot would make the reader refuse the text.
            if (ship < kShipCount - 1 || k < ShipLength(ship) - 1) {
                // Ten misses fill one odd row before the next is used, so no cell is shot twice:
                // water 9 gives row 1, column 9, and water 10 gives row 3, column 0.
                text += "; shot B A " + CellText({1 + 2 * (water / 10), water % 10});
                ++water;
            }
        }
    }
    const MatchSetup setup = Read(text);
    // B's answers take the odd places, so shots 0 and 2 are A's at 00 and 01.
    EXPECT_EQ(setup.shots[2].sunk, 0);  // the Destroyer's second cell
    EXPECT_TRUE(setup.shots.back().out);
    EXPECT_EQ(setup.winner, 0);
    EXPECT_EQ(std::get<MatchTextError>(ReadMatchText(text + "; shot A B 99")).reason,
              "a shot after A won");
}

TEST(MatchText, TheTurnSkipsPlayersWhoAreOut) {
    // A and B take turns at C's standard fleet, C shooting A's water between.
    std::string text = "members A B C; own A; roster A B C; ready A B C";
    int water = 0;
    for (int ship = 0, hits = 0; ship < kShipCount; ++ship) {
        for (int k = 0; k < ShipLength(ship); ++k, ++hits) {
            text += std::string("; shot ") + (hits % 2 == 0 ? "A" : "B") + " C " +
                    CellText({2 * ship, k});
            // The turn goes round A, B, C, so C shoots after each of B's shots, which are the odd
            // hits. After the last hit C is out and must not shoot.
            if (hits % 2 == 1 && hits < kFleetCells - 1) {
                text += "; shot C A " + CellText({1 + 2 * (water / 10), water % 10});
                ++water;
            }
        }
    }
    const MatchSetup setup = Read(text);
    EXPECT_EQ(setup.out, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(setup.winner, -1);
    // B makes the last hit only because kFleetCells is even. With an odd number of cells A would
    // shoot last, and the turn would be B's.
    EXPECT_EQ(setup.turn, 0);  // after B's last shot, past C
    EXPECT_EQ(std::get<MatchTextError>(ReadMatchText(text + "; shot A C 99")).reason,
              "C is out already");
}

// One text that must be refused. The name becomes part of the test's name, so it has to be unique
// and made of letters, digits and underscores.
struct RefusalCase {
    const char* name;
    std::string text;
    // Counted from 1 over line breaks and semicolons alike. A line that is missing at the end is
    // reported one past the last: "members A B" without an own line gives 2.
    int line;
    const char* reason;
};

class Refused : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Refused, WithItsLineAndReason) {
    const RefusalCase& c = GetParam();
    MatchTextResult result = ReadMatchText(c.text);
    // Stops the test when the text was accepted; std::get would otherwise throw on the setup.
    ASSERT_TRUE(std::holds_alternative<MatchTextError>(result));
    EXPECT_EQ(std::get<MatchTextError>(result).line, c.line);
    EXPECT_EQ(std::get<MatchTextError>(result).reason, c.reason);
}

// Each text is valid up to the line that is to be refused, so that no earlier rule answers in its
// place. In ShotTwice, B's shot at 55 between A's two is fine, because the cells already shot are
// kept per board.
INSTANTIATE_TEST_SUITE_P(
    MatchText, Refused,
    ::testing::Values(
        RefusalCase{"Empty", "  # nothing\n", 1, "an empty text"},
        RefusalCase{"UnknownLine", "members A\nown A\nwinner A", 3, "unknown line: winner"},
        RefusalCase{"NoMembers", "own A", 1, "no members line"},
        RefusalCase{"NoOwn", "members A B", 2, "no own line: whose window is it?"},
        RefusalCase{"TwiceInTheRoom", "members A b B; own A", 1, "B is in the room twice"},
        RefusalCase{"HostReport", "members [ENTER]; own A", 1, "not a member's name: [ENTER]"},
        RefusalCase{"OwnerAbsent", "members A; owner Z; own A", 2, "Z is not in the room"},
        RefusalCase{"SecondOwn", "members A B; own A; own B", 3, "a second own line"},
        RefusalCase{"RosterOutOfOrder", "members A B; own A; roster B A", 3,
                    "the start names the members then present, in the order they came"},
        RefusalCase{"RosterOfFiftyOne",
                    [] {
                        std::string names;
                        for (int i = 0; i < 51; ++i) {
                            names += " p" + std::to_string(i);
                        }
                        return "members" + names + "; own p0; roster" + names;
                    }(),
                    3, "at most 50 players take part"},
        RefusalCase{"OwnerCameLate", "members A B; owner B; own A; roster A", 4,
                    "the owner starts the battle, so is on the roster"},
        RefusalCase{"FleetInTheLobby", "members A B; own A; fleet A 00h 20h 40h 60h 80h", 3,
                    "fleet before the battle was started: no roster line"},
        RefusalCase{"FleetOfALateMember", "members A B; own A; roster A; fleet B - - - - -", 4,
                    "B is not on the roster"},
        RefusalCase{"OffTheBoard", "members A; own A; roster A; fleet A 00h 20h 40h 60h 85h", 4,
                    "the Command Ship at 85h runs off the board"},
        RefusalCase{"Overlap", "members A; own A; roster A; fleet A 00h 01v 40h 60h 80h", 4,
                    "two ships share cell 01"},
        RefusalCase{"NotAShip", "members A; own A; roster A; fleet A 00x - - - -", 4,
                    "not a ship: 00x (row, column, h or v)"},
        RefusalCase{"FourShips", "members A; own A; roster A; fleet A 00h 20h 40h 60h", 4,
                    "a fleet is five ships (row, column, h or v; - in the dock) or 100 digits"},
        RefusalCase{"BentShip",
                    "members A; own A; roster A; fleet A 3" + std::string(10, '0') + "3" +
                        std::string(88, '0'),
                    4, "the Destroyer is not one straight line of 2 cells"},
        RefusalCase{"BoardDigit", "members A; own A; roster A; fleet A 2" + std::string(99, '0'), 4,
                    "a board cell is 0 or 3 to 7, not 2"},
        RefusalCase{"ReadyInTheDock", "members A B; own A; roster A B; fleet A - - - - -; ready A",
                    5, "A is ready with ships still in the dock"},
        RefusalCase{"ReadyTwice", "members A B; own A; roster A B; ready A B A", 4,
                    "A is ready twice"},
        RefusalCase{"ShotBeforeReady", "members A B; own A; roster A B; ready A; shot A B 00", 5,
                    "a shot before every player is ready"},
        RefusalCase{"OutOfTurn", "members A B; own A; roster A B; ready A B; shot B A 00", 5,
                    "it is A's turn, not B's"},
        RefusalCase{"AtItself", "members A B; own A; roster A B; ready A B; shot A A 00", 5,
                    "a player does not shoot at its own board"},
        RefusalCase{"NotACell", "members A B; own A; roster A B; ready A B; shot A B 0a", 5,
                    "not a cell: 0a (row, then column)"},
        RefusalCase{"ShotTwice",
                    "members A B; own A; roster A B; ready A B; shot A B 55; shot B A 55; "
                    "shot A B 55",
                    7, "55 of B was shot already"},
        RefusalCase{"WrongTurn", "members A B; own A; roster A B; ready A B; shot A B 55; turn A",
                    6, "after these shots the turn is B's"},
        RefusalCase{"TurnInPlacement", "members A B; own A; roster A B; turn A", 4,
                    "no turn before every player is ready"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironwake
