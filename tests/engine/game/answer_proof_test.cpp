// Answers proven as they are given: every instance checks each answer's
// opening against the cell commitment, and the lies no opening can show are
// left to the reveal.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "fairplay/cell_commitment.h"
#include "fairplay/fair_play_ledger.h"
#include "fairplay/fleet_commitment.h"
#include "platform/sodium/sodium_fair_play.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/match_fixture.h"

namespace ironwake::answer_proof_test {

using namespace ironwake::testing;

using Cells = std::vector<Cell>;

// One ship as a player commits to it: the ship it claims to be, and its
// cells part by part.
struct Laid {
    // The claim that goes into the cell leaves. It may differ from the entry's place in the
    // Layout, which is how a test commits one ship's cells under another ship's number.
    int ship;
    Cells cells;
};
using Layout = std::vector<Laid>;

RevealedFleet FleetOf(const Fleet& fleet) {
    RevealedFleet revealed{};
    for (size_t i = 0; i < fleet.size(); ++i) {
        revealed[i] = {fleet[i].row, fleet[i].column, fleet[i].horizontal ? 0 : 1};
    }
    return revealed;
}

// The honest layout: entry i claims to be ship i and holds the cells that ship covers. Cheats
// start from this and alter one entry.
Layout LayoutOf(const Fleet& fleet) {
    Layout layout;
    const auto ships = ShipCells(fleet);
    for (int i = 0; i < kShipCount; ++i) {
        layout.push_back({i, ships[static_cast<size_t>(i)]});
    }
    return layout;
}

// Here `ship` picks the entry to replace, while `laid.ship` is what the new entry claims to be.
// Changed(0, {1, ...}) puts cells committed as ship 1 where ship 0 would be and leaves the other
// four honest.
Layout Changed(int ship, Laid laid) {
    Layout layout = LayoutOf(StandardFleet());
    layout[static_cast<size_t>(ship)] = std::move(laid);
    return layout;
}

// Keeps fields 1 to 3 of the status (position, row, column), puts `result` in field 4 and drops
// everything from field 5 on: the salt, the part digest and the key. Callers append whatever
// opening their lie needs.
std::string StripOpening(const std::string& status, int result) {
    std::string plain = "status";
    for (int k = 1; k <= 3; ++k) {
        plain += FE + Field(status, k);
    }
    return plain + FE + std::to_string(result);
}

// A room member the test plays: it commits to `layout` behind the digest of
// the fleet it will reveal, and answers from the layout.
class Scripted {
public:
    // The digest covers `revealed` while the leaves are built from `layout`. The two are separate
    // arguments so that a test can make them disagree, which only the reveal can show.
    Scripted(std::string name, int position, RevealedFleet revealed, Layout layout)
        : m_name(std::move(name)), m_position(position), m_layout(std::move(layout)) {
        const FleetSalt salt = m_crypto.NewSalt();
        m_reveal = {LowerHex(salt.data(), salt.size()), revealed};
        // The digest has to exist before the leaves, since CommitCellContents takes it as an input
        // along with the name.
        digest = CommitmentDigest(m_crypto, m_reveal);
        std::array<int, kBoardCells> ship{};
        std::array<int, kBoardCells> part{};
        // -1 marks water. A later layout entry overwrites an earlier one on a shared cell, so a
        // Carrier laid over the Ironwake owns all the cells they share.
        ship.fill(-1);
        m_owner.fill(-1);
        for (size_t e = 0; e < m_layout.size(); ++e) {
            for (size_t j = 0; j < m_layout[e].cells.size(); ++j) {
                const auto [row, column] = m_layout[e].cells[j];
                const size_t k = static_cast<size_t>(row * 10 + column);
                ship[k] = m_layout[e].ship;
                part[k] = static_cast<int>(j);
                // Keeps the entry's index, not the ship it claims to be, because Answer looks up
                // the entry's cells with it.
                m_owner[k] = static_cast<int>(e);
            }
        }
        cells = CommitCellContents(m_crypto, digest, m_name, ship, part);
    }

    // The fleet digest goes first, then the leaves in batches. Both are read from the public
    // members when this is called, so a test that swaps `digest` or `cells` must do so before
    // View::Begin.
    std::vector<std::string> Commitment() const {
        std::vector<std::string> commands{CommandCommit(digest)};
        for (const std::string& command : CommandsCells(cells.leaves)) {
            commands.push_back(command);
        }
        return commands;
    }

    // Answers truthfully from the layout, then lets `rewrite` falsify the result. Each cell should
    // be shot only once: a repeated shot at a sunk ship would count it in m_sunk again.
    std::vector<std::string> Answer(int row, int column) {
        const size_t k = static_cast<size_t>(row * 10 + column);
        const int e = m_owner[k];
        std::vector<std::string> answers;
        if (e < 0) {
            answers.push_back(CommandStatus(m_position, row, column, CELL_MISS) +
                              OpeningFields(OpenCell(cells, row, column, false)));
        } else {
            // Marked before the check below, so that the shot being answered counts towards the
            // sinking. Only that last hit opens with the ship's key.
            m_hit[k] = true;
            const Laid& laid = m_layout[static_cast<size_t>(e)];
            const bool sinks = std::all_of(laid.cells.begin(), laid.cells.end(), [&](auto cell) {
                return m_hit[static_cast<size_t>(cell.row * 10 + cell.column)];
            });
            answers.push_back(CommandStatus(m_position, row, column, CELL_HIT) +
                              OpeningFields(OpenCell(cells, row, column, sinks)));
            if (sinks) {
                answers.push_back(CommandSunk(m_position, laid.cells));
                // The size test keeps a fleet laid with a ship missing from ever declaring itself
                // out: with four entries, sinking all four sends no "out".
                if (++m_sunk == static_cast<int>(m_layout.size()) && m_layout.size() == 5) {
                    answers.push_back("out" + std::to_string(m_position));
                }
            }
        }
        // Runs last and on the whole list, so it can change, add or remove answers. The hits and
        // sinkings recorded above stay those of the true layout.
        if (rewrite) {
            rewrite(row, column, answers);
        }
        return answers;
    }

    // Asks the layout, not the fleet to be revealed, so a ship left out of the layout reads as
    // water here.
    bool Holds(int row, int column) const {
        return m_owner[static_cast<size_t>(row * 10 + column)] >= 0;
    }
    std::string Reveal() const { return CommandReveal(m_reveal); }

    std::function<void(int row, int column, std::vector<std::string>& answers)> rewrite;
    std::string digest;
    OwnCells cells;

private:
    SodiumFairPlayCrypto m_crypto;
    std::string m_name;
    int m_position;
    Layout m_layout;
    FleetReveal m_reveal;
    std::array<int, kBoardCells> m_owner{};
    std::array<bool, kBoardCells> m_hit{};
    int m_sunk = 0;
};

// The order is the roster's: ann is position 0, bob 1 and cy 2, and turns and board numbers in
// this file use these positions.
const std::vector<std::string> kNames = {"ann", "bob", "cy"};

// One instance's view of a match of ann, bob and cy: a player (ann, whose
// own instance answers for it) or a watcher; every other member scripted.
class View {
public:
    // With "ann" as `own`, bob and cy are scripted. With a name outside kNames, such as "zed",
    // nobody is skipped and all three are scripted, which makes the instance a watcher.
    explicit View(const std::string& own) : solo(own, own == "ann") {
        solo.dlg.SetFairPlayCrypto(&m_sodium);
        for (int p = 0; p < 3; ++p) {
            if (kNames[static_cast<size_t>(p)] != own) {
                members[kNames[static_cast<size_t>(p)]] =
                    std::make_unique<Scripted>(kNames[static_cast<size_t>(p)], p,
                                               FleetOf(StandardFleet()), LayoutOf(StandardFleet()));
            }
        }
    }
    bool Player() const { return members.count("ann") == 0; }

    // Starts the battle and then delivers each scripted member's commitments, before any shot.
    // Whatever a cheat arranges must therefore be in place by now.
    void Begin() {
        if (Player()) {
            solo.Battle(kNames, StandardFleet());
        } else {
            solo.Battle(kNames);
        }
        for (const auto& [name, member] : members) {
            for (const std::string& command : member->Commitment()) {
                solo.Receive(name, command);
            }
        }
    }

    // Delivers a shot and its answers. A scripted target's answers are computed here and received
    // in its name; for a target that is not scripted, the instance under test has to answer.
    void Fire(const std::string& shooter, const std::string& target, int row, int column) {
        const std::string fire = CommandFire(target, row, column);
        if (members.count(target) == 0) {
            solo.Relay(shooter, fire);  // the own instance answers
            return;
        }
        solo.Receive(shooter, fire);
        for (const std::string& answer : members[target]->Answer(row, column)) {
            solo.Receive(target, answer);
        }
    }

    // Ann shoots bob at the cell; bob and cy shoot water, so the turn is ann's again.
    void Round(int row, int column) {
        // A round is three shots in roster order, so it is only valid when the turn is ann's. It
        // ends with the turn back at her.
        ASSERT_EQ(solo.dlg.Turn(), 0);
        Fire("ann", "bob", row, column);
        // Odd rows are water in every standard fleet.
        const int waterRow = 1 + 2 * (m_water / 10);
        // One counter serves both shots since they land on different boards. It walks the odd rows
        // cell by cell: 0 gives row 1, column 0, and 13 gives row 3, column 3. After 50 rounds it
        // would leave the board.
        Fire("bob", "cy", waterRow, m_water % 10);
        Fire("cy", "ann", waterRow, m_water % 10);
        ++m_water;
    }

    // Cy leaves, and bob shoots ann's fleet away while ann shoots bob's water:
    // bob wins and reveals.
    void BobWins() {
        // With cy gone only ann and bob alternate, so sinking ann's fleet ends the match with bob
        // as the winner.
        solo.Receive("[EXIT]", "cy");
        const Cells ann = [] {
            Cells all;
            for (const Cells& ship : ShipCells(StandardFleet())) {
                all.insert(all.end(), ship.begin(), ship.end());
            }
            return all;
        }();
        size_t next = 0;
        int water = 0;
        while (!solo.dlg.GameOver() && next < ann.size()) {
            if (solo.dlg.Turn() == 0) {
                // Skips cells bob's layout holds, cells already shot, and even rows altogether.
                // The last matters when the layout lacks the Carrier: row 6 then passes for water,
                // and further shots there would add misses the test did not ask for. The first
                // candidate is row 1, column 0.
                while (members["bob"]->Holds(water / 10, water % 10) || (water / 10) % 2 == 0 ||
                       solo.dlg.Boards().Cell(1, water / 10, water % 10) != CELL_WATER) {
                    ++water;
                }
                Fire("ann", "bob", water / 10, water % 10);
            } else {
                Fire("bob", "ann", ann[next].row, ann[next].column);
                ++next;
            }
        }
        // The loop also stops when ann's cells run out, so this tells a finished match from one
        // that stalled. The reveal follows only after the match is over.
        ASSERT_TRUE(solo.dlg.GameOver());
        solo.Receive("bob", members["bob"]->Reveal());
    }

    // Filters on the colour as well as the text, so only event lines about this player's answers
    // count, in the order they were logged.
    std::vector<std::string> RedLinesAbout(const std::string& name) const {
        std::vector<std::string> lines;
        for (const LogInsertion& line : solo.platform.LogLines()) {
            if (line.colour == LOG_EVENT && line.text.rfind(name + "'s answers", 0) == 0) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }

    Solo solo;
    std::map<std::string, std::unique_ptr<Scripted>> members;

private:
    SodiumFairPlayCrypto m_sodium;
    int m_water = 0;
};

// AtOnce lies contradict a commitment as soon as the answer arrives. AtTheEnd lies come with good
// openings and show only when the fleet is revealed.
enum class Moment { AtOnce, AtTheEnd };

// One lie of bob's and the verdict expected for it. The name becomes part of the test's name, so
// it must be unique and made of letters, digits and underscores.
struct Cheat {
    const char* name;
    Moment moment;
    Cells shots;  // ann's at bob
    // Called before Begin, because it may replace bob or his commitments.
    std::function<void(View&)> arrange;
    // The tail of the expected red line, without the closing full stop, which the test adds.
    std::string fault;
};

// Replaces bob by a new member with fresh salts and keys. A rewrite set earlier, or a reference
// taken to the old bob, is lost, so Lay comes before either. Unless `revealed` is given he still
// commits to the standard fleet, whatever the layout says.
void Lay(View& view, Layout layout, RevealedFleet revealed = FleetOf(StandardFleet())) {
    view.members["bob"] = std::make_unique<Scripted>("bob", 1, revealed, std::move(layout));
}

void Rewrite(View& view, std::function<void(int, int, std::vector<std::string>&)> rewrite) {
    view.members["bob"]->rewrite = std::move(rewrite);
}

// The Standard fleet lies along rows 0, 2, 4, 6 and 8 from column 0.
const std::vector<Cheat> kCheats = {
    {"hit_as_miss",
     Moment::AtOnce,
     {{0, 0}},
     [](View& v) {
         // Field 5 is the genuine salt of row 0, column 0, but the leaf there was made with a
         // ship's part. Opened as water, the same salt gives a different leaf.
         Rewrite(v, [](int, int, std::vector<std::string>& a) {
             a = {StripOpening(a[0], CELL_MISS) + FE + Field(a[0], 5)};
         });
     },
     "a miss at row 0, column 0 that does not open its commitment to that cell"},
    {"miss_as_hit",
     Moment::AtOnce,
     {{1, 0}},
     [](View& v) {
         // A miss carries only a salt, so the part has to be invented. Its 48 hex digits have the
         // length of a real part, which keeps the answer well formed and leaves the commitment as
         // the only thing that fails.
         Rewrite(v, [](int, int, std::vector<std::string>& a) {
             a = {StripOpening(a[0], CELL_HIT) + FE + Field(a[0], 5) + FE + std::string(48, '0')};
         });
     },
     "a hit at row 1, column 0 that does not open its commitment to that cell"},
    {"answer_without_its_opening",
     Moment::AtOnce,
     {{1, 0}},
     [](View& v) {
         Rewrite(
             v, [](int, int, std::vector<std::string>& a) { a = {StripOpening(a[0], CELL_MISS)}; });
     },
     "a miss at row 1, column 0 without the opening of its commitment to that cell"},
    {"opening_for_another_cell",
     Moment::AtOnce,
     {{1, 0}},
     [](View& v) {
         // The opening is genuine, but for the neighbour at column 1. A leaf is computed over its
         // row and column, so even two water cells cannot exchange openings.
         Scripted& bob = *v.members["bob"];
         Rewrite(v, [&bob](int, int, std::vector<std::string>& a) {
             a = {StripOpening(a[0], CELL_MISS) + OpeningFields(OpenCell(bob.cells, 1, 1, false))};
         });
     },
     "a miss at row 1, column 0 that does not open its commitment to that cell"},
    {"replayed_opening_of_another_player",
     Moment::AtOnce,
     {{1, 0}},
     [](View& v) {
         // Bob takes over another player's digest, leaves and opening whole.
         Scripted& other = *v.members[v.Player() ? "cy" : "ann"];
         Scripted& bob = *v.members["bob"];
         // Both views need a scripted donor: cy when ann is the instance under test, ann for the
         // watcher. Bob then commits to the donor's very leaves, yet the opening fails under his
         // name, since the name is hashed into each leaf.
         bob.digest = other.digest;
         bob.cells = other.cells;
         Rewrite(v, [&other](int, int, std::vector<std::string>& a) {
             a = {StripOpening(a[0], CELL_MISS) +
                  OpeningFields(OpenCell(other.cells, 1, 0, false))};
         });
     },
     "a miss at row 1, column 0 that does not open its commitment to that cell"},
    {"wrong_ship",
     Moment::AtOnce,
     {{0, 0}, {0, 1}},
     // The Destroyer's cells committed as the Submarine's first two.
     [](View& v) {
         // Both hits open correctly. The lie shows at the sinking: two cells make a Destroyer, but
         // the key now shown proves parts of another ship.
         Lay(v, Changed(0, {1, {{0, 0}, {0, 1}}}));
     },
     "a \"sunk\" for its Destroyer on cells it did not commit to as its Destroyer"},
    {"sunk_of_a_ship_not_whole",
     Moment::AtOnce,
     {{2, 0}, {2, 1}},
     [](View& v) {
         Rewrite(v, [](int row, int column, std::vector<std::string>& a) {
             if (row == 2 && column == 1) {
                 // Both hits are true and a third cell is still afloat, so the honest answer holds
                 // no "sunk". This one names row 2, column 2 before anyone has shot at it.
                 a.push_back(CommandSunk(1, {{2, 0}, {2, 1}, {2, 2}}));
             }
         });
     },
     "a \"sunk\" for its Submarine before row 2, column 2 was hit"},
    {"sunk_with_a_row_without_its_column",
     Moment::AtOnce,
     {{0, 0}, {0, 1}},
     [](View& v) {
         Rewrite(v, [](int row, int column, std::vector<std::string>& a) {
             // The true "sunk" is the second answer and exists only on the sinking shot, hence the
             // size test. The extra 3 is a row with no column after it.
             if (row == 0 && column == 1 && a.size() > 1) {
                 a[1] += FE + "3";
             }
         });
     },
     "a \"sunk\" for its Destroyer that does not name its 2 cells"},
    {"sunk_of_a_bent_ship",
     Moment::AtOnce,
     {{2, 0}, {2, 1}, {3, 1}},
     [](View& v) {
         // The leaves agree with every answer here, so no opening fails. The three cells turn a
         // corner, and only the check of the ship's shape when it sinks can object.
         Lay(v, Changed(1, {1, {{2, 0}, {2, 1}, {3, 1}}}));
     },
     "a \"sunk\" for its Submarine with cells that are not in one line"},
    {"sunk_of_the_wrong_length",
     Moment::AtOnce,
     {{2, 0}, {2, 1}, {2, 2}, {2, 3}},
     // A Submarine of four cells: its "sunk" names the Ironwake.
     [](View& v) {
         Lay(v, Changed(1, {1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}}}));
     },
     "a \"sunk\" for its Ironwake on cells it did not commit to as its Ironwake"},
    {"sunk_with_another_ships_key",
     Moment::AtOnce,
     {{0, 0}, {0, 1}},
     [](View& v) {
         Scripted& bob = *v.members["bob"];
         Rewrite(v, [&bob](int row, int column, std::vector<std::string>& a) {
             if (row == 0 && column == 1) {
                 CellOpening opening = OpenCell(bob.cells, 0, 1, true);
                 // Salt and part stay true, so the hit itself still opens its leaf. Keys belong to
                 // ships, and the Submarine's key cannot reproduce the Destroyer's parts.
                 opening.key = bob.cells.keys[1];
                 a[0] = StripOpening(a[0], CELL_HIT) + OpeningFields(opening);
             }
         });
     },
     "a \"sunk\" for its Destroyer on cells it did not commit to as its Destroyer"},
    {"a_ship_never_placed",
     Moment::AtTheEnd,
     {{6, 0}, {6, 1}},
     // No Carrier among the leaves: its cells answer as water, openings and all.
     [](View& v) {
         Layout layout = LayoutOf(StandardFleet());
         // The Command Ship moves from entry 3... to entry 3 of four but keeps its own ship
         // number, so only the Carrier is missing from the leaves.
         layout.erase(layout.begin() + 3);
         Lay(v, layout);
     },
     "a miss at row 6, column 0, where its Carrier lay"},
    {"two_ships_overlapping",
     Moment::AtTheEnd,
     {},
     // The Carrier over the Ironwake, in the leaves and in the fleet revealed.
     [](View& v) {
         RevealedFleet fleet = FleetOf(StandardFleet());
         // Row 4, column 0, horizontal: the same place the layout below gives the Carrier. Leaves
         // and reveal agree, so what is caught is the overlap itself, and no shot at it is needed.
         fleet[3] = {4, 0, 0};
         Lay(v, Changed(3, {3, {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}}}), fleet);
     },
     "its fleet is not a legal one: its Ironwake and its Carrier share row 4, column 0"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Cheat's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const Cheat& cheat, std::ostream* out) {
    *out << cheat.name;
}

class AnswerCheat : public ::testing::TestWithParam<Cheat> {};

// Plays each lie twice, once as seen by a player and once by a watcher, since both must reach the
// same verdict from the same messages.
TEST_P(AnswerCheat, IsCaughtAtItsMomentByEveryInstance) {
    const Cheat& cheat = GetParam();
    ASSERT_TRUE(SodiumFairPlayCrypto::Available());
    const std::string red = "bob's answers do not match its fleet: " + cheat.fault + ".";
    for (const std::string own : {"ann", "zed"}) {
        SCOPED_TRACE(own);
        View view(own);
        cheat.arrange(view);
        view.Begin();
        for (const auto& [row, column] : cheat.shots) {
            view.Round(row, column);
        }
        if (cheat.moment == Moment::AtOnce) {
            // Compares the whole list, so a second accusation for the same lie fails the test just
            // as a missing one does.
            EXPECT_EQ(view.RedLinesAbout("bob"), std::vector<std::string>{red});
            // The match goes on: the turn came round to ann again.
            EXPECT_FALSE(view.solo.dlg.GameOver());
            EXPECT_EQ(view.solo.dlg.Turn(), 0);
        } else {
            EXPECT_TRUE(view.RedLinesAbout("bob").empty()) << "every opening was a good one";
            view.BobWins();
            EXPECT_EQ(view.RedLinesAbout("bob"), std::vector<std::string>{red});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lies, AnswerCheat, ::testing::ValuesIn(kCheats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnswerProof, HonestProvenPlayersAreCheckedAsTheyAnswerAndFairAtTheEnd) {
    for (const std::string own : {"ann", "zed"}) {
        SCOPED_TRACE(own);
        View view(own);
        view.Begin();
        // Every ship of bob's sinks but the Command Ship, one cell of which is hit.
        for (const Cells& ship : ShipCells(StandardFleet())) {
            for (const auto& [row, column] : ship) {
                // Takes every cell of the first four ships but only column 0 of row 8. Sinking the
                // fifth ship too would put bob out, and BobWins needs him alive.
                if (row < 8 || column == 0) {
                    view.Round(row, column);
                }
            }
        }
        EXPECT_TRUE(view.RedLinesAbout("bob").empty());
        EXPECT_TRUE(view.solo.dlg.Boards().Cell(1, 6, 4) == CELL_WRECK);
        view.BobWins();
        EXPECT_TRUE(view.RedLinesAbout("bob").empty());
        bool fair = false;
        for (const LogInsertion& line : view.solo.platform.LogLines()) {
            fair = fair ||
                   line.text == "bob played fair: every answer matches the fleet it committed to.";
        }
        EXPECT_TRUE(fair);
    }
}

// The room turns an honest player's hit into a miss: every
// instance, the defender's own included, judges it on receipt, before the
// match goes on.
TEST(AnswerProof, ARoomThatChangesAnAnswerIsCaughtAtOnceEverywhere) {
    // Here all three members are real instances, so the altered text reaches bob's own instance as
    // well as the others.
    Room room({"Ann", "Bob", "Cy"});
    std::vector<std::unique_ptr<SodiumFairPlayCrypto>> cryptos;
    for (int m = 0; m < 3; ++m) {
        // Each member gets its own crypto on the heap, so the address handed over stays valid
        // while the vector grows.
        cryptos.push_back(std::make_unique<SodiumFairPlayCrypto>());
        room.host.Dlg(m).SetFairPlayCrypto(cryptos.back().get());
    }
    const std::vector<Fleet> fleets(3, StandardFleet());
    room.Begin(fleets);
    bool changed = false;
    room.host.rewrite = [&](std::string& relayed) {
        const HostText text = SplitHostText(relayed);
        // Alters only the first hit bob reports; "2" is the result field of a hit. `changed` lets
        // every later text through untouched.
        if (!changed && text.sender == "Bob" && Field(text.payload, 0) == "status" &&
            Field(text.payload, 4) == "2") {
            changed = true;
            // The same forgery as hit_as_miss, made by the room: the salt is kept and the part
            // dropped, so the cell is opened as water.
            relayed =
                "Bob" + FF + StripOpening(text.payload, CELL_MISS) + FE + Field(text.payload, 5);
        }
    };
    const std::string red =
        "Bob's answers do not match its fleet: a miss at row 0, column 0 that does not open its "
        "commitment to that cell.";
    room.Shoot(0, 1, 0, 0);
    // Without this, a hook that never matched would show up below only as puzzling missing lines.
    ASSERT_TRUE(changed);
    // Judged on that one answer, before anyone shoots again: Bob is out
    // everywhere, and the turn passes over him to Cy.
    for (int m = 0; m < 3; ++m) {
        int judged = 0;
        int out = 0;
        for (const LogInsertion& line : room.host.Platform(m).LogLines()) {
            judged += line.text == red && line.colour == LOG_EVENT ? 1 : 0;
            out += line.text == "*** Bob is out of the game. ***" ? 1 : 0;
        }
        EXPECT_EQ(judged, 1) << "member " << m;
        EXPECT_EQ(out, 1) << "member " << m;
        EXPECT_EQ(room.host.Dlg(m).Turn(), 2) << "the match goes on";
    }
}

// Ties the code to the worked example in the document: each value is computed from fixed inputs
// and looked up there. A change to the hashing or the format must therefore update both.
TEST(AnswerProof, WorkedExampleOfACellByteForByte) {
    SodiumFairPlayCrypto sodium;
    const std::string match = "b169e6532a62ecb093d38d30627382145d667955eb1c3e3d8e51d959fe600d4b";
    FleetSalt salt{};
    FleetSalt key{};
    for (uint8_t i = 0; i < 16; ++i) {
        // The salt is the bytes 0 to 15 and the key 16 to 31, so anyone can repeat the calculation
        // by hand.
        salt[i] = i;
        key[i] = static_cast<uint8_t>(16 + i);
    }
    // The name goes in capitals: a roster may write it in either case.
    const CellDigest part = PartDigest(sodium, match, "Bob", 9, 2, 3, 2, key);
    EXPECT_EQ(part, PartDigest(sodium, match, "bob", 9, 2, 3, 2, key));
    const CellDigest leaf = CellLeaf(sodium, match, "Bob", 9, 2, salt, &part);
    const CellDigest water = CellLeaf(sodium, match, "Bob", 3, 3, salt, nullptr);
    // A hit that does not sink the ship: salt and part are given, but no key.
    const std::string status =
        CommandStatus(1, 9, 2, CELL_HIT) + OpeningFields({salt, part, std::nullopt});

    std::ifstream file(IRONWAKE_SOURCE_DIR "/docs/fair-play.md");
    std::stringstream doc;
    doc << file.rdbuf();
    for (const std::string& shown :
         {LowerHex(part.data(), part.size()), LowerHex(leaf.data(), leaf.size()),
          LowerHex(water.data(), water.size()), VisibleText(status)}) {
        // Each value must end a line of its own after four spaces. If the document cannot be
        // opened, the text is empty and every lookup fails.
        EXPECT_NE(doc.str().find("    " + shown + "\n"), std::string::npos) << shown;
    }
    // Pinned here as well, so that changing code and document together still fails the test.
    EXPECT_EQ(LowerHex(leaf.data(), leaf.size()),
              "28e93b5600b073a4d4677c7150e9f70ffdaffc4f79a591df");
}

// Checks the longest commands against the room left in one host text, 49 + 1 + 205 = 255 bytes,
// and then that reading them is strict.
TEST(AnswerProof, EveryCommandStaysWithinOneHostText) {
    SodiumFairPlayCrypto sodium;
    const std::string digest(64, 'a');
    OwnCells cells = CommitCells(sodium, digest, "bob", FleetOf(StandardFleet()));
    const std::vector<std::string> commands = CommandsCells(cells.leaves);
    EXPECT_EQ(commands.size(), 25u);
    // A sender's name may take 49 bytes and its separator one: the rest
    // must hold the longest command.
    for (const std::string& command : commands) {
        EXPECT_LE(command.size(), 205u);
    }
    // The longest answer there is to give: a two-digit position and a sinking hit, which carries
    // salt, part and key.
    const std::string sinking =
        CommandStatus(49, 9, 9, CELL_HIT) + OpeningFields(OpenCell(cells, 0, 1, true));
    EXPECT_LE(sinking.size(), 205u);
    // Three separators, 32 hex digits of salt, 48 of part and 32 of key: 115 bytes on top of the
    // plain status.
    EXPECT_EQ(sinking.size() - CommandStatus(49, 9, 9, CELL_HIT).size(), 3u + 32 + 48 + 32);

    // Read back as written; anything else reads as no opening at all.
    std::optional<CellOpening> read = ReadOpening(sinking);
    ASSERT_TRUE(read);
    // Row 0, column 1 is cell 1, so salt and part have index 1. The key has index 0 because keys
    // are kept per ship and that cell is the Destroyer's.
    EXPECT_EQ(read->salt, cells.salts[1]);
    EXPECT_EQ(read->part, cells.parts[1]);
    EXPECT_EQ(read->key, cells.keys[0]);
    // In turn: no opening, a field too many, a key one digit short, and a salt of the right length
    // that is not hexadecimal.
    for (const std::string& bad :
         {CommandStatus(1, 0, 0, 1), sinking + FE + "00", sinking.substr(0, sinking.size() - 1),
          Field(sinking, 0) + FE + "1" + FE + "0" + FE + "0" + FE + "1" + FE +
              std::string(32, 'G')}) {
        EXPECT_FALSE(ReadOpening(bad)) << VisibleText(bad);
    }
    std::optional<CellsBatch> batch = ReadCells(commands[3]);
    ASSERT_TRUE(batch);
    // Each batch carries four leaves, so batch 3 starts at leaf 3 * 4 = 12.
    EXPECT_EQ(batch->first, 12);
    EXPECT_EQ(batch->leaves[0], cells.leaves[12]);
    // In turn: one digit too many, a text cut short, a start that is not a multiple of four, and a
    // start written with a leading zero. Each batch thus has a single accepted spelling.
    for (const std::string& bad : {commands[3] + "0", commands[3].substr(0, 200),
                                   "cells" + FE + "13" + FE + Field(commands[3], 2),
                                   "cells" + FE + "012" + FE + Field(commands[3], 2)}) {
        EXPECT_FALSE(ReadCells(bad)) << VisibleText(bad);
    }
}

}  // namespace ironwake::answer_proof_test
