/*
 * Checks the fair play scheme, in which a player commits to the digest of its fleet and shows the
 * fleet when the match is over, from the byte format up to the painted board. The first tests fix
 * the texts and drive a FairPlayLedger directly: a commitment goes in, then answers, then the
 * reveal, which yields one verdict. The room tests play whole matches among several instances and
 * compare their logs. The last ones feed a single instance scripted texts and compare snapshots
 * taken before and after. The order commit, answers, end of match, reveal matters throughout, and
 * the tests that break it expect a refusal.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "fairplay/fair_play_ledger.h"
#include "fairplay/fleet_commitment.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/engine/ui/recording_canvas.h"
#include "tests/support/fixed_salt_crypto.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// Thirty-two lowercase hex digits. The malformed reveals further down find this exact text in the
// payload and replace it with a shorter, an upper-case and a non-hex salt, each of which must be
// refused.
const std::string kSalt = "5d2f8a41c09b7e3614f0aa28c3d9e751";
// Destroyer down from (0,0), Submarine along row 2, Ironwake down column 9,
// Carrier along the bottom row, Command Ship along row 4.
const RevealedFleet kFleet = {{{0, 0, 1}, {2, 3, 0}, {5, 9, 1}, {9, 0, 0}, {4, 1, 0}}};

FleetReveal Example() {
    return {kSalt, kFleet};
}

// Fixes the format that every instance has to hash alike: a prefix, the salt, then row, column and
// direction of the five ships, joined by FE. The size adds up as 17 for the prefix, 32 for the
// salt, 15 one-digit numbers and 16 separators, which makes 80.
TEST(FleetCommitment, WorkedExampleByteForByte) {
    const std::string hashed = "ironwake-fleet-v1" + FE + kSalt + FE + "0" + FE + "0" + FE + "1" +
                               FE + "2" + FE + "3" + FE + "0" + FE + "5" + FE + "9" + FE + "1" +
                               FE + "9" + FE + "0" + FE + "0" + FE + "4" + FE + "1" + FE + "0";
    const std::string digest = "b169e6532a62ecb093d38d30627382145d667955eb1c3e3d8e51d959fe600d4b";
    SodiumFairPlayCrypto sodium;
    ASSERT_TRUE(SodiumFairPlayCrypto::Available());

    EXPECT_EQ(HashedFleetBytes(Example()), hashed);
    EXPECT_EQ(hashed.size(), 80u);
    // Cutting 17 characters takes off the prefix and leaves the separator, so the reveal carries
    // the very fields that were hashed, behind another first word. A receiver can therefore
    // rebuild the hashed bytes from the reveal alone.
    EXPECT_EQ(CommandReveal(Example()), "reveal" + hashed.substr(17));
    EXPECT_EQ(CommitmentDigest(sodium, Example()), digest);
    EXPECT_EQ(CommandCommit(digest), "commit" + FE + digest);

    // Reading back what was written must give the same salt and fleet, or an honest reveal would
    // hash to another digest than the one committed to.
    std::optional<FleetReveal> read = ReadReveal(CommandReveal(Example()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->salt, kSalt);
    EXPECT_EQ(read->fleet, kFleet);
    EXPECT_EQ(ReadCommit(CommandCommit(digest)), digest);

    // The document shows the same bytes.
    std::ifstream file(IRONWAKE_SOURCE_DIR "/docs/fair-play.md");
    // The texts are looked for as whole indented lines, so a change of format has to be made in
    // the document too. If the file can't be opened the text stays empty and the three searches
    // fail.
    std::stringstream doc;
    doc << file.rdbuf();
    EXPECT_NE(doc.str().find("    " + VisibleText(hashed) + "\n"), std::string::npos);
    EXPECT_NE(doc.str().find("    " + VisibleText(CommandReveal(Example())) + "\n"),
              std::string::npos);
    EXPECT_NE(doc.str().find("    " + VisibleText(CommandCommit(digest)) + "\n"),
              std::string::npos);
}

// The answers an honest defender gives as its whole fleet is shot away.
void SinkAll(FairPlayLedger& ledger, const RevealedFleet& fleet, bool out = true) {
    // Ships go down one after another in index order: a hit for each cell, then the "sunk"
    // directly after the last hit. That order is what the ledger accepts as honest; the cases
    // below disturb it one step at a time.
    for (int i = 0; i < kShipCount; ++i) {
        const auto cells = FleetShipCells(fleet[static_cast<size_t>(i)], i);
        // The cell list is cut to the ship's own length, so that no entry past its end is reported
        // as hit or sunk.
        std::vector<Cell> sunk(cells.begin(), cells.begin() + ShipLength(i));
        for (const auto& [row, column] : sunk) {
            ledger.Status("Bob", row, column, CELL_HIT);
        }
        ledger.Sunk("Bob", ReadSunk(CommandSunk(1, sunk)));
    }
    // Passing false leaves out the closing "out", for the case in which the defender keeps quiet
    // about its last ship.
    if (out) {
        ledger.Out("Bob");
    }
}

// Goes through the text form and back, so the ledger gets what a received "sunk" would give it.
SunkCommand Sunk(std::vector<Cell> cells) {
    return ReadSunk(CommandSunk(1, cells));
}

// The commitment and the reveal are separate fields so that they can disagree. A case may commit
// to one fleet and show another, or commit to an illegal fleet and show it faithfully, which
// passes the digest check and must still fail on the layout.
struct LedgerCase {
    const char* name;
    std::function<void(FairPlayLedger&)> answers;
    FleetReveal committed;
    std::string reveal;  // the payload that arrives
    std::string fault;   // empty: played fair
};

// The index follows kFleet: 0 Destroyer, 1 Submarine, 2 Ironwake, 3 Carrier, 4 Command Ship.
// With(3, {4, 0, 0}) lays the Carrier along row 4 from column 0, over the Command Ship that starts
// at column 1, hence the shared cell (4, 1) in the expected verdict.
FleetReveal With(int ship, FleetShip placed, std::string salt = kSalt) {
    FleetReveal reveal{std::move(salt), kFleet};
    reveal.fleet[static_cast<size_t>(ship)] = placed;
    return reveal;
}

class Ledger : public ::testing::TestWithParam<LedgerCase> {};

TEST_P(Ledger, JudgesTheAnswersAgainstTheRevealedFleet) {
    const LedgerCase& c = GetParam();
    SodiumFairPlayCrypto sodium;
    FairPlayLedger ledger;
    // The commitment has to come before the answers, since one that follows an answer is refused.
    ASSERT_TRUE(ledger.Commit("Bob", CommandCommit(CommitmentDigest(sodium, c.committed))));
    c.answers(ledger);
    // The name is in lower case on purpose: it must still find the commitment made as "Bob", and
    // the verdict line keeps the spelling "Bob".
    std::optional<FairPlayVerdict> verdict = ledger.Reveal("bob", c.reveal, sodium);
    ASSERT_TRUE(verdict);
    // Bob committed to no cells: nothing was checked before the reveal.
    if (c.fault.empty()) {
        EXPECT_TRUE(verdict->fair);
        EXPECT_EQ(verdict->line,
                  "Bob played fair: every answer matches the fleet it committed to (checked at "
                  "the end only).");
    } else {
        EXPECT_FALSE(verdict->fair);
        EXPECT_EQ(verdict->line, "Bob's answers do not match its fleet: " + c.fault +
                                     " (checked at the end only).");
    }
    // One verdict per player and match.
    EXPECT_FALSE(ledger.Reveal("Bob", c.reveal, sodium));
}

// Built at start-up from kSalt and kFleet, so it has to stay below them: globals of one file are
// initialised in the order they are written.
const std::string kHonest = CommandReveal(Example());
// For cases whose fault lies in the commitment or the reveal itself, with no answer needed.
auto kNothing = [](FairPlayLedger&) {};

INSTANTIATE_TEST_SUITE_P(
    Lies, Ledger,
    ::testing::Values(
        LedgerCase{"honest_to_the_last_ship", [](FairPlayLedger& l) { SinkAll(l, kFleet); },
                   Example(), kHonest, ""},
        LedgerCase{"honest_misses_a_repeat_and_a_shot_off_the_board",
                   [](FairPlayLedger& l) {
                       // Cell (3, 3) is water, so the miss is true. The second shot there may be
                       // answered with the CheckStatus error because the cell was already shot at,
                       // and a status for row 12, off the board, is not counted as a lie.
                       l.Status("Bob", 3, 3, CELL_MISS);
                       l.Fire("Bob", 3, 3);
                       l.CheckStatusError("Bob");
                       l.Status("Bob", 12, 3, CELL_MISS);
                   },
                   Example(), kHonest, ""},
        LedgerCase{"false_miss", [](FairPlayLedger& l) { l.Status("Bob", 9, 2, CELL_MISS); },
                   Example(), kHonest, "a miss at row 9, column 2, where its Carrier lay"},
        LedgerCase{"false_hit", [](FairPlayLedger& l) { l.Status("Bob", 3, 3, CELL_HIT); },
                   Example(), kHonest, "a hit at row 3, column 3, where no ship lay"},
        LedgerCase{"sunk_too_early",
                   [](FairPlayLedger& l) {
                       // The Destroyer covers (0, 0) and (1, 0). One hit leaves it afloat, so a
                       // "sunk" with the right cells still comes too soon.
                       l.Status("Bob", 0, 0, CELL_HIT);
                       l.Sunk("Bob", Sunk({{0, 0}, {1, 0}}));
                   },
                   Example(), kHonest,
                   "a \"sunk\" for its Destroyer before every cell of it was hit"},
        LedgerCase{"sunk_too_late",
                   [](FairPlayLedger& l) {
                       // Both cells are hit, but a miss gets in before the "sunk". The verdict
                       // points at the hit that should have been followed by it, (1, 0), and not
                       // at the late "sunk".
                       l.Status("Bob", 0, 0, CELL_HIT);
                       l.Status("Bob", 1, 0, CELL_HIT);
                       l.Status("Bob", 3, 3, CELL_MISS);
                       l.Sunk("Bob", Sunk({{0, 0}, {1, 0}}));
                   },
                   Example(), kHonest,
                   "no \"sunk\" after the last hit on its Destroyer, at row 1, column 0"},
        LedgerCase{"sunk_never",
                   [](FairPlayLedger& l) {
                       // The middle cell is hit last, which shows that the verdict names the last
                       // hit in order of play, column 4, and not the end of the ship, column 5. No
                       // further answer arrives, so the omission has to be found at the reveal.
                       l.Status("Bob", 2, 3, CELL_HIT);
                       l.Status("Bob", 2, 5, CELL_HIT);
                       l.Status("Bob", 2, 4, CELL_HIT);
                   },
                   Example(), kHonest,
                   "no \"sunk\" after the last hit on its Submarine, at row 2, column 4"},
        LedgerCase{"sunk_with_wrong_cells",
                   [](FairPlayLedger& l) {
                       // The Destroyer runs down from (0, 0), so its second cell is (1, 0). The
                       // "sunk" comes at the right moment but claims (0, 1) instead.
                       l.Status("Bob", 0, 0, CELL_HIT);
                       l.Status("Bob", 1, 0, CELL_HIT);
                       l.Sunk("Bob", Sunk({{0, 0}, {0, 1}}));
                   },
                   Example(), kHonest,
                   "a \"sunk\" for its Destroyer with cells that are not the Destroyer's"},
        LedgerCase{"out_too_early", [](FairPlayLedger& l) { l.Out("Bob"); }, Example(), kHonest,
                   "an \"out\" while its Destroyer was still afloat"},
        LedgerCase{"honest_answer_after_the_out",
                   [](FairPlayLedger& l) {
                       // The "out" does not close the record: a true miss given after it must
                       // leave the verdict fair.
                       SinkAll(l, kFleet);
                       l.Status("Bob", 3, 3, CELL_MISS);
                   },
                   Example(), kHonest, ""},
        LedgerCase{"no_out_after_the_last_ship",
                   [](FairPlayLedger& l) {
                       // With all five ships reported sunk, the next answer is an ordinary miss
                       // where the "out" was due.
                       SinkAll(l, kFleet, false);
                       l.Status("Bob", 3, 3, CELL_MISS);
                   },
                   Example(), kHonest, "no \"out\" after its last ship sank"},
        LedgerCase{"error_on_a_fresh_cell",
                   [](FairPlayLedger& l) {
                       // The error names no cell, so the ledger has to take it from the shot
                       // before it. This is the first shot at (3, 3), which makes the error a
                       // false excuse.
                       l.Fire("Bob", 3, 3);
                       l.CheckStatusError("Bob");
                   },
                   Example(), kHonest,
                   "an \"Error in CheckStatus\" for row 3, column 3, which had not been shot at"},
        LedgerCase{"another_salt", kNothing, Example(),
                   CommandReveal({"00000000000000000000000000000000", kFleet}),
                   "the fleet it revealed is not the one it committed to"},
        LedgerCase{"another_fleet", kNothing, Example(), CommandReveal(With(0, {0, 1, 1})),
                   "the fleet it revealed is not the one it committed to"},
        LedgerCase{"overlap", kNothing, With(3, {4, 0, 0}), CommandReveal(With(3, {4, 0, 0})),
                   "its fleet is not a legal one: its Carrier and its Command Ship share row 4, "
                   "column 1"},
        LedgerCase{"off_the_board", kNothing, With(2, {7, 9, 1}), CommandReveal(With(2, {7, 9, 1})),
                   "its fleet is not a legal one: its Ironwake lies off the board"},
        LedgerCase{"off_the_board_to_the_left", kNothing, With(0, {0, -1, 0}),
                   CommandReveal(With(0, {0, -1, 0})),
                   "its fleet is not a legal one: its Destroyer lies off the board"},
        LedgerCase{"bent", kNothing, With(1, {2, 3, 2}), CommandReveal(With(1, {2, 3, 2})),
                   "its fleet is not a legal one: its Submarine is bent: it runs neither along "
                   "a row nor down a column"},
        LedgerCase{"unreadable", kNothing, Example(), kHonest + FE + "7",
                   "its reveal could not be read"}),
    [](const auto& info) { return std::string(info.param.name); });

// Three players show the three outcomes: Ann's first commitment is malformed, Bob's comes after an
// answer, Cy's counts. A reveal gets a verdict for Cy alone.
TEST(LedgerCommitment, CountsOnlyTheFirstWellFormedOneBeforeAnyAnswer) {
    SodiumFairPlayCrypto sodium;
    const std::string commit = CommandCommit(CommitmentDigest(sodium, Example()));
    FairPlayLedger ledger;
    // The malformed text uses up Ann's one commitment, so the well-formed one that follows is
    // turned down as well.
    EXPECT_FALSE(ledger.Commit("Ann", "commit" + FE + "B169"));
    EXPECT_FALSE(ledger.Commit("Ann", commit)) << "a second commitment";
    ledger.Status("Bob", 3, 3, CELL_MISS);
    EXPECT_FALSE(ledger.Commit("Bob", commit)) << "after an answer";
    EXPECT_TRUE(ledger.Commit("Cy", commit));
    EXPECT_FALSE(ledger.Reveal("Ann", kHonest, sodium));
    EXPECT_FALSE(ledger.Reveal("Bob", kHonest, sodium));
    EXPECT_TRUE(ledger.Reveal("Cy", kHonest, sodium));
    // Bob is listed because he answered without a commitment. Ann, who gave no answers here, is
    // not.
    EXPECT_EQ(ledger.UncheckedAtClose(),
              std::vector<std::string>{
                  "Bob was not checked: it made no commitment to a fleet before it answered."});
}

// --- Rooms -----------------------------------------------------------------

std::vector<Fleet> Fleets(int count, uint32_t seed) {
    // One generator feeds all the fleets in turn, so the members get different layouts while the
    // same seed and count give the same set again.
    std::mt19937 rng(seed);
    std::vector<Fleet> fleets;
    for (int i = 0; i < count; ++i) {
        fleets.push_back(RandomFleet(rng));
    }
    return fleets;
}

std::vector<LogInsertion> LinesWith(const FakePlatform& platform, const std::string& part) {
    std::vector<LogInsertion> found;
    for (const LogInsertion& line : platform.LogLines()) {
        if (line.text.find(part) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// The relayed texts without the fair play commands, and every "status" cut
// to the four fields an instance without fair play reads.
std::vector<std::string> WithoutFairPlay(const std::vector<std::string>& relayed) {
    std::vector<std::string> kept;
    for (const std::string& text : relayed) {
        const HostText split = SplitHostText(text);
        const std::string keyword = Field(split.payload, 0);
        if (keyword == "status") {
            std::string plain = "status";
            for (int k = 1; k <= 4; ++k) {
                plain += FE + Field(split.payload, k);
            }
            // The sender is put back in front, so that a shortened "status" can equal, text for
            // text, the one relayed in a room without fair play.
            kept.push_back(split.sender + FF + plain);
        } else if (keyword != "commit" && keyword != "reveal" && keyword != "cells") {
            kept.push_back(text);
        }
    }
    return kept;
}

TEST(FairPlayRoom, HonestMatchOfThreeEndsWithThreeIdenticalFairLinesEverywhere) {
    Room room({"Ann", "Bob", "Cy"});
    std::vector<std::unique_ptr<FixedSaltCrypto>> cryptos;
    for (int m = 0; m < 3; ++m) {
        // The dialogs are given raw pointers, so the vector holds the objects for the length of
        // the match, and unique_ptr keeps their addresses fixed while it grows. The arguments 0,
        // 16 and 32 set the members apart.
        cryptos.push_back(std::make_unique<FixedSaltCrypto>(static_cast<uint8_t>(16 * m)));
        room.host.Dlg(m).SetFairPlayCrypto(cryptos.back().get());
    }
    room.Begin(Fleets(3, 31));
    room.PlayOut(NextOpponent, FirstUnshotCell);
    room.host.Pump();

    const std::vector<LogInsertion> expected = {
        {LOG_WIN, "Ann played fair: every answer matches the fleet it committed to."},
        {LOG_WIN, "Bob played fair: every answer matches the fleet it committed to."},
        {LOG_WIN, "Cy played fair: every answer matches the fleet it committed to."},
    };
    for (int m = 0; m < 3; ++m) {
        std::vector<LogInsertion> lines = LinesWith(room.host.Platform(m), "fair");
        // Sorting by text leaves the order in which the verdicts were logged out of the
        // comparison. The expected lines are therefore listed in alphabetical order.
        std::sort(lines.begin(), lines.end(),
                  [](const auto& a, const auto& b) { return a.text < b.text; });
        EXPECT_EQ(lines, expected) << "member " << m;
        EXPECT_TRUE(LinesWith(room.host.Platform(m), "not checked").empty());
        for (int p = 0; p < 3; ++p) {
            EXPECT_NE(room.host.Dlg(m).RevealedFleetAt(p), nullptr);
        }
    }
    ExpectSameView(room);
    // The count is needed besides the check of the sender, since the loop would also pass if
    // nothing had been announced.
    int announced = 0;
    for (const auto& announcement : room.host.Announcements()) {
        if (announcement.text.find("played fair") != std::string::npos) {
            EXPECT_EQ(announcement.from, 0) << "only the owner announces";
            ++announced;
        }
    }
    EXPECT_EQ(announced, 3);

    // A reset drops the match: nobody is named, the fleets are no longer shown.
    room.host.Dlg(0).OnResetGame();
    room.host.Pump();
    for (int m = 0; m < 3; ++m) {
        EXPECT_TRUE(LinesWith(room.host.Platform(m), "not checked").empty());
        EXPECT_EQ(room.host.Dlg(m).RevealedFleetAt(1), nullptr);
    }
}

TEST(FairPlayRoom, AnAnswerForgedByAnotherMemberIsNotHeldAgainstTheDefender) {
    const std::vector<Fleet> fleets = Fleets(3, 31);
    Room room({"Ann", "Bob", "Cy"});
    std::vector<std::unique_ptr<FixedSaltCrypto>> cryptos;
    for (int m = 0; m < 3; ++m) {
        cryptos.push_back(std::make_unique<FixedSaltCrypto>(static_cast<uint8_t>(16 * m)));
        room.host.Dlg(m).SetFairPlayCrypto(cryptos.back().get());
    }
    room.Begin(fleets);

    // Cy claims a hit on a cell of Bob's board where Bob has water.
    bool ship[10][10] = {};
    // Marks the cells of Bob's fleet, member 1. A horizontal ship grows along the columns, a
    // vertical one along the rows.
    for (int i = 0; i < kShipCount; ++i) {
        const ShipPlacement& at = fleets[1][static_cast<size_t>(i)];
        for (int k = 0; k < ShipLength(i); ++k) {
            ship[at.horizontal ? at.row : at.row + k][at.horizontal ? at.column + k : at.column] =
                true;
        }
    }
    int water = 0;
    // Counts cells row by row, so 37 would stand for row 3, column 7. The search ends because the
    // ships cover far fewer than the 100 cells.
    while (ship[water / 10][water % 10]) {
        ++water;
    }
    // The text speaks for position 1, Bob, but its sender is Cy. A ledger that went by the
    // position and not by the sender would hold a false hit against Bob at every member.
    for (int m = 0; m < 3; ++m) {
        room.host.Deliver(m, "Cy" + FF + CommandStatus(1, water / 10, water % 10, CELL_HIT));
    }
    room.PlayOut(NextOpponent, FirstUnshotCell);
    room.host.Pump();

    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(LinesWith(room.host.Platform(m), "Bob played fair").size(), 1u) << "member " << m;
        EXPECT_TRUE(LinesWith(room.host.Platform(m), "do not match").empty()) << "member " << m;
    }
}

TEST(FairPlayRoom, AnInstanceThatTakesNoPartPlaysAsBeforeAndIsNamedUnchecked) {
    const std::vector<Fleet> fleets = Fleets(3, 47);
    // The room to compare with: nobody in it takes part in fair play. Equal fleets and the same
    // choice of targets and cells make both matches run shot for shot alike.
    Room before({"Ann", "Bob", "Cy"});
    before.Begin(fleets);
    before.PlayOut(NextOpponent, FirstUnshotCell);

    Room mixed({"Ann", "Bob", "Cy"});
    FixedSaltCrypto crypto;
    mixed.host.Dlg(0).SetFairPlayCrypto(&crypto);
    mixed.host.Dlg(2).SetFairPlayCrypto(&crypto);
    mixed.Begin(fleets);
    mixed.PlayOut(NextOpponent, FirstUnshotCell);
    mixed.host.Pump();

    // Once the fair play texts and the extra "status" fields are removed, the relayed texts must
    // match in content and in order, so fair play adds to the match without altering it.
    EXPECT_EQ(WithoutFairPlay(mixed.host.Relayed()), before.host.Relayed());
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(WholeStore(mixed.host.Dlg(m)), WholeStore(before.host.Dlg(m)));
        EXPECT_EQ(mixed.host.Dlg(m).Status(), before.host.Dlg(m).Status());
    }
    // Bob's instance knows nothing of it: its log is the log of before.
    EXPECT_EQ(mixed.host.Platform(1).LogLines(), before.host.Platform(1).LogLines());
    for (int m : {0, 2}) {
        const FakePlatform& platform = mixed.host.Platform(m);
        EXPECT_EQ(LinesWith(platform, "not checked"),
                  (std::vector<LogInsertion>{
                      {0x606060,
                       "Bob was not checked: it made no commitment to a fleet before it "
                       "answered."}}));
        // One line for Ann and one for Cy, in the logs of both. Bob gets the grey note and no
        // verdict.
        EXPECT_EQ(LinesWith(platform, "played fair").size(), 2u);
        EXPECT_TRUE(LinesWith(platform, "Bob played fair").empty());
        // The rest of the log is the log of before.
        std::vector<LogInsertion> rest;
        for (const LogInsertion& line : platform.LogLines()) {
            if (line.text.find("played fair") == std::string::npos &&
                line.text.find("not checked") == std::string::npos) {
                rest.push_back(line);
            }
        }
        EXPECT_EQ(rest, before.host.Platform(m).LogLines());
    }
}

TEST(FairPlayRoom, AResetBeforeTheEndSuspectsNobody) {
    Room room({"Ann", "Bob"});
    FixedSaltCrypto crypto;
    room.host.Dlg(0).SetFairPlayCrypto(&crypto);
    room.host.Dlg(1).SetFairPlayCrypto(&crypto);
    room.Begin(Fleets(2, 3));
    // The limit of 6 stops play well before a fleet can be sunk, so the reset arrives while no
    // fleet has been shown.
    room.PlayOut(NextOpponent, FirstUnshotCell, 6);
    room.host.Dlg(0).OnResetGame();
    room.host.Pump();
    // Nobody was asked to show a fleet: nobody is suspected of hiding one.
    for (int m = 0; m < 2; ++m) {
        // Each of the two logs holds a line for Ann and one for Bob. The wording matters: it
        // blames the early end, where "never revealed" would suggest that a player hid something.
        EXPECT_EQ(LinesWith(room.host.Platform(m),
                            "not checked: the match ended before the "
                            "fleets were shown.")
                      .size(),
                  2u);
        EXPECT_TRUE(LinesWith(room.host.Platform(m), "never revealed").empty());
    }
}

// --- Bad input -------------------------------------------------------------

struct Snapshot {
    std::vector<uint8_t> store;
    int turn, ready, out, players;
    bool battle, over, pending;
    std::vector<int> marks;
    std::string status;
    size_t logLines;
    // Compares every field, so a field added here is checked in all the tests that use snapshots.
    // Take fills the struct by position and has to be extended in the same order.
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const Solo& solo) {
    Snapshot s{WholeStore(solo.dlg),
               solo.dlg.Turn(),
               solo.dlg.ReadyCount(),
               solo.dlg.OutCount(),
               solo.dlg.RosterSize(),
               solo.dlg.BattleOn(),
               solo.dlg.GameOver(),
               solo.dlg.ShotPending(),
               {},
               solo.dlg.Status(),
               solo.platform.LogLines().size()};
    for (int p = 0; p < solo.dlg.Players().Count(); ++p) {
        s.marks.push_back(solo.dlg.Players().Mark(p));
    }
    return s;
}

// The worked example's fleet, as scripted members lay it.
const Fleet kExampleFleet = {ShipPlacement{0, 0, false}, ShipPlacement{2, 3, true},
                             ShipPlacement{5, 9, false}, ShipPlacement{9, 0, true},
                             ShipPlacement{4, 1, true}};

// A battle of ann and bob, whose fleet is the worked example's.
void ExampleMatch(Solo& ann, FixedSaltCrypto& crypto) {
    // The crypto and bob's layout are set before the battle begins. Bob's scripted answers then
    // come from the fleet that kDigest stands for, while ann lays the standard one.
    ann.dlg.SetFairPlayCrypto(&crypto);
    ann.fleets["bob"] = kExampleFleet;
    ann.Battle({"ann", "bob"}, StandardFleet());
}

// The digest that the worked example expects for Example(). A "commit" with it binds bob to
// kExampleFleet, so his honest reveal can be judged fair.
const std::string kDigest = "b169e6532a62ecb093d38d30627382145d667955eb1c3e3d8e51d959fe600d4b";

TEST(FairPlayInput, BadCommitsAndEarlyRevealsChangeNothing) {
    FixedSaltCrypto crypto;
    Solo ann("ann");
    ExampleMatch(ann, crypto);
    ann.Receive("bob", "commit" + FE + kDigest);
    // Drops the commands sent so far, so that the checks in the loop see nothing but replies to
    // the bad input.
    ann.TakeCommands();
    const Snapshot before = Take(ann);

    const std::string upper = "B169E6532A62ECB093D38D30627382145D667955EB1C3E3D8E51D959FE600D4B";
    for (const std::string& payload : std::vector<std::string>{
             std::string("commit"),
             "commit" + FE,
             "commit" + FE + kDigest + FE,
             "commit" + FE + kDigest.substr(1),
             "commit" + FE + kDigest + "0",
             "commit" + FE + upper,
             "commit" + FE + "z" + kDigest.substr(1),
             "commit" + FE + std::string(64, '0'),  // a second commitment
             CommandReveal(Example()),              // before the end
             std::string("reveal"),
             "reveal" + FE + kSalt,
         }) {
        ann.Receive("bob", payload);
        // The same text is also sent under ann's own name, since an instance hears its own member
        // too. The snapshot counts log lines, so even a logged complaint would show up as a
        // change.
        ann.Receive("ann", payload);
        EXPECT_EQ(Take(ann), before) << VisibleText(payload);
        EXPECT_TRUE(ann.TakeCommands().empty()) << VisibleText(payload);
    }

    // The first commitment still stands: the honest reveal at the end is fair.
    ann.SinkFleetOf("bob");
    ASSERT_TRUE(ann.dlg.GameOver());
    // Had one of the refused texts replaced bob's commitment, this reveal would not fit the digest
    // and the verdict would be red.
    ann.Receive("bob", CommandReveal(Example()));
    EXPECT_EQ(LinesWith(ann.platform, "bob played fair").size(), 1u);
}

class MalformedReveal : public ::testing::TestWithParam<std::string> {};

TEST_P(MalformedReveal, GivesTheRedVerdictAndChangesNothing) {
    FixedSaltCrypto crypto;
    Solo ann("ann", true);
    ExampleMatch(ann, crypto);
    ann.Receive("bob", "commit" + FE + kDigest);
    // Ann's own fleet is sunk, which ends the match and makes bob's reveal due. Before the end the
    // same text would be ignored, as the test above shows.
    ann.SinkFleetOf("ann");
    ASSERT_TRUE(ann.dlg.GameOver());
    ann.TakeCommands();
    const size_t lines = ann.platform.LogLines().size();
    Snapshot before = Take(ann);

    ann.Receive("bob", GetParam());
    const std::string red =
        "bob's answers do not match its fleet: its reveal could not be read (checked at the end "
        "only).";
    EXPECT_EQ(ann.platform.LogLines().size(), lines + 1);
    EXPECT_EQ(ann.platform.LogLines().back(), (LogInsertion{LOG_EVENT, red}));
    EXPECT_EQ(ann.TakeCommands(), std::vector<std::string>{}) << "no command";
    // The verdict line is the one change allowed: the old snapshot is raised by it, and everything
    // else must still be equal.
    before.logLines = lines + 1;
    EXPECT_EQ(Take(ann), before);
}

// Changes the first occurrence and expects there to be one: if the text is not found,
// std::string::replace throws on the position npos.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// Cutting two characters takes away the last separator and number, leaving 14 of the 15. The first
// "9, 1" in the payload is the Ironwake's column and direction, so those cases give its column as
// a letter, with a leading zero, with a plus sign, too large for an int, and empty.
INSTANTIATE_TEST_SUITE_P(
    FairPlayInput, MalformedReveal,
    ::testing::Values(std::string("reveal"), CommandReveal(Example()).substr(0, kHonest.size() - 2),
                      kHonest + FE, kHonest + FE + "0", Replace(kHonest, kSalt, kSalt.substr(1)),
                      Replace(kHonest, kSalt, "5D2F8A41C09B7E3614F0AA28C3D9E751"),
                      Replace(kHonest, kSalt, "5d2f8a41c09b7e3614f0aa28c3d9e75g"),
                      Replace(kHonest, FE + "9" + FE + "1" + FE, FE + "x" + FE + "1" + FE),
                      Replace(kHonest, FE + "9" + FE + "1" + FE, FE + "09" + FE + "1" + FE),
                      Replace(kHonest, FE + "9" + FE + "1" + FE, FE + "+9" + FE + "1" + FE),
                      Replace(kHonest, FE + "9" + FE + "1" + FE,
                              FE + "99999999999" + FE + "1" + FE),
                      Replace(kHonest, FE + "9" + FE + "1" + FE, FE + FE + "1" + FE)));

// The owner announces the red verdict as well.
TEST(FairPlayInput, TheOwnerAnnouncesEveryVerdict) {
    FixedSaltCrypto crypto;
    Solo ann("ann", true);
    ExampleMatch(ann, crypto);
    ann.Receive("bob", "commit" + FE + kDigest);
    // The shot comes first so that bob's "status" answers something. His Carrier lies along row 9
    // from column 0, so the miss at column 2 is a lie.
    ann.Receive("ann", CommandFire("bob", 9, 2));
    ann.Receive("bob", CommandStatus(1, 9, 2, CELL_MISS));  // its Carrier lay there
    ann.SinkFleetOf("ann");
    // Clears the posts made during the match, so that the single one expected below can be nothing
    // but the verdict.
    ann.platform.posts.clear();
    ann.Receive("bob", kHonest);
    ASSERT_EQ(ann.platform.posts.size(), 1u);
    EXPECT_EQ(ann.platform.posts[0].text,
              "G" + FF + "t" + FF +
                  BuildAnnouncement("bob's answers do not match its fleet: a miss at row 9, "
                                    "column 2, where its Carrier lay (checked at the end only)."));
}

// --- The revealed fleet on the target grid -----------------------------------

TEST(FairPlayPaint, RevealedShipsThatDidNotSinkShowPaleOverALighterSea) {
    FixedSaltCrypto crypto;
    Solo ann("ann");
    ExampleMatch(ann, crypto);
    ann.Receive("bob", "commit" + FE + kDigest);
    // The shots alternate between the two boards as the turn passes. They leave bob's Destroyer
    // sunk and his Carrier hit once; ann's fleet is then sunk, which ends the match with four of
    // bob's ships afloat.
    ann.Shot("bob", 0, 0);  // by ann
    ann.Shot("ann", 9, 9);
    ann.Shot("bob", 1, 0);  // the Destroyer sinks
    ann.Shot("ann", 9, 8);
    ann.Shot("bob", 9, 1);
    ann.SinkFleetOf("ann");
    ann.Receive("bob", kHonest);
    ann.dlg.SelectPlayer(1);

    RecordingCanvas canvas;
    ann.dlg.OnPaint(canvas, 492, 348, false);
    std::vector<int> ships;
    int lighter = 0;
    size_t lastShip = 0;
    size_t firstHitMark = 0;
    for (size_t k = 0; k < canvas.ops.size(); ++k) {
        const CanvasOp& op = canvas.ops[k];
        if (op.kind == CanvasOp::Fill && op.colour == 0xFFB478) {
            ++lighter;
        }
        // Keeps to pictures drawn right of x = 300, where the target grid lies, so that ann's own
        // ships are not collected.
        if (op.kind == CanvasOp::Picture && op.mode == CopyMode::Or && op.rect.left > 300) {
            ships.push_back(op.picture);
            lastShip = k;
        }
        // Zero means that no mark has been found yet. Should there be none, the index stays 0 and
        // the comparison with lastShip below fails.
        if (op.kind == CanvasOp::Picture && op.picture == 153 && op.rect.left > 300 &&
            firstHitMark == 0) {
            firstHitMark = k;
        }
    }
    // The sunk Destroyer is a wreck; the other four show, the Ironwake upright.
    EXPECT_EQ(ships, (std::vector<int>{140, 134, 142, 143}));
    // One lighter fill for each cell of the four ships afloat, 18 in all. The Carrier's cell that
    // was hit is included, the Destroyer's two cells are not.
    EXPECT_EQ(lighter, 3 + 4 + 5 + 6);
    EXPECT_LT(lastShip, firstHitMark) << "the hit on the Carrier lies over its picture";

    // A new start has to drop the revealed fleet, or bob's old layout would be painted over the
    // next match.
    ann.Receive("ann", StartPayload({"ann", "bob"}));
    RecordingCanvas after;
    ann.dlg.OnPaint(after, 492, 348, false);
    for (const CanvasOp& op : after.Of(CanvasOp::Fill)) {
        EXPECT_NE(op.colour, 0xFFB478u) << "still shown after a new start";
    }
}

}  // namespace
}  // namespace ironwake
