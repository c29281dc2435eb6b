// A member who sends what it likes: every attack in one table, each stating
// what every honest instance must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "protocol/catalogue.h"
#include "tests/support/fixed_salt_crypto.h"
#include "tests/support/hostile_member.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// Ann owns the battle; Bob is honest; Eve is the hostile member, on the
// roster after both, or between them.
class HostileRoom {
public:
    // The order of joining fixes the roster numbers. Ann is 0 in either case; with eveBeforeBob
    // Eve is 1 and Bob 2, otherwise Bob is 1 and Eve 2. Attacks that write a bare position number
    // in a command or a check depend on this.
    explicit HostileRoom(bool eveBeforeBob) : room({"Ann"}) {
        if (eveBeforeBob) {
            eve = std::make_unique<HostileMember>(room.host, "Eve");
        }
        bob = room.host.Join("Bob");
        if (!eveBeforeBob) {
            eve = std::make_unique<HostileMember>(room.host, "Eve");
        }
        // Eve gets neither the crypto nor the pause counter, because she has no window under test
        // here: what she sends is raw command text.
        for (int m : {ann, bob}) {
            room.host.Dlg(m).SetFairPlayCrypto(&crypto);
            // The deepest the shot's pause nests.
            FakePlatform& platform = room.host.Platform(m);
            // Wraps the platform's own onPump and still calls it. A message handled during that
            // inner call may start another pause, which then enters here with depth already 1 and
            // records 2. Ann and Bob share the counter, so a pause of one inside the other's
            // counts too. The lambda holds `this`, so a HostileRoom must stay where it was built.
            platform.onPump = [this, m, inner = platform.onPump](int ms) {
                deepest = std::max(deepest, ++depth);
                inner(ms);
                --depth;
                (void)m;
            };
        }
        room.host.Pump();
    }

    void Start() {
        room.host.Dlg(ann).StartBattle();
        room.host.Pump();
    }
    // The fleet must be laid before ready is declared, and both need the roster that Start sends.
    // Attacks played from the lobby call these steps themselves, in their own order.
    void Ready(int member) {
        PlaceFleet(room.host.Dlg(member), StandardFleet());
        room.host.Dlg(member).DeclareReady();
        room.host.Pump();
    }
    void Begin() {
        Start();
        Ready(ann);
        Ready(bob);
        // A bare "ready", with no commitment to a fleet beside it. That is why the end of the
        // match can report that Eve "made no commitment to a fleet before it answered".
        eve->Say("ready");
        room.host.Pump();
    }
    CGameDlg& Dlg(int member) { return room.host.Dlg(member); }
    // Looked up by name at the time of the call, since a departure renumbers the players behind
    // the one who left.
    int Position(const std::string& name) { return Dlg(ann).Players().Find(name); }
    std::string Holder() { return Dlg(ann).Players().Text(Dlg(ann).Turn()); }
    // The honest holder of the turn shoots at `target`.
    void Shoot(const std::string& target, int row, int column) {
        // Any holder other than Ann is taken to be Bob, so the turn must not be Eve's when this is
        // called. Loops that may reach her turn spend it first with EveShootsWater.
        room.Shoot(Holder() == "Ann" ? ann : bob, Position(target), row, column);
    }
    // Sends one command and has it handled at once. An attack that needs two commands in the room
    // together calls eve->Say twice and pumps afterwards.
    void EveSays(const std::string& command) {
        eve->Say(command);
        room.host.Pump();
    }
    // Eve on her turn shoots at Ann's water, so that the turn goes on.
    void EveShootsWater() { EveSays(CommandFire("Ann", 9, eveShots++)); }
    // Both honest clocks move by the same amount, and the pump afterwards lets what has fallen due
    // on either side reach the other.
    void AdvanceClocks(int ms) {
        for (int m : {ann, bob}) {
            room.host.Platform(m).AdvanceClock(ms);
        }
        room.host.Pump();
    }
    // Keeps the text of the log lines in order and drops their colour.
    std::vector<std::string> Lines(int member) {
        std::vector<std::string> lines;
        for (const LogInsertion& line : room.host.Platform(member).LogLines()) {
            lines.push_back(line.text);
        }
        return lines;
    }
    // Finds `part` anywhere within a single line, so a short phrase also matches inside a longer
    // sentence. A text split over two lines is not found.
    bool Shows(int member, const std::string& part) {
        const auto lines = Lines(member);
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    Room room;
    FixedSaltCrypto crypto;
    std::unique_ptr<HostileMember> eve;
    const int ann = 0;
    // Overwritten in the constructor with the number Join returns, which depends on whether Eve
    // came in first.
    int bob = 1;
    int depth = 0;
    // Stays at 1 when pauses follow one another and reaches 2 as soon as one begins inside
    // another. It is read once, at the end of the match.
    int deepest = 0;
    // The column of Eve's next shot in row 9, so that she does not repeat a cell. Ten shots use up
    // columns 0 to 9; an eleventh would name column 10, which is refused as off the board.
    int eveShots = 0;
};

// One row of the table. `play` is called without a check and must be set, while `after` may be
// nullptr. `shown` is looked for at the end of the match, whereas `after` runs before Eve leaves
// and so can still use her number.
struct Attack {
    const char* name;
    bool eveBeforeBob;
    bool lobby;  // the attack comes before the battle; it starts it itself
    std::function<void(HostileRoom&)> play;
    // Lines every honest instance shows, naming the liar or the forger.
    std::vector<std::string> shown;
    // What must hold right after the attack, on each honest instance.
    std::function<void(HostileRoom&, int member)> after;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of Attack. Without it a failing case would print the struct as raw bytes.
void PrintTo(const Attack& attack, std::ostream* os) {
    *os << attack.name;
}

class Hostile : public ::testing::TestWithParam<Attack> {};

// Runs one row in a fresh room: begin the battle unless the row does so itself, play the attack,
// check its immediate effect, then remove Eve and let Ann and Bob finish. The last part shows that
// the attack left nothing behind that blocks the match or throws suspicion on an honest player.
TEST_P(Hostile, NamesTheAttackerAndTheMatchStillEnds) {
    const Attack& attack = GetParam();
    HostileRoom h(attack.eveBeforeBob);
    // A lobby row has to bring the battle about inside `play`, because the play-out below needs
    // one.
    if (!attack.lobby) {
        h.Begin();
        ASSERT_TRUE(h.Dlg(h.ann).BattleOn());
    }
    attack.play(h);
    if (attack.after) {
        for (int m : {h.ann, h.bob}) {
            SCOPED_TRACE(m == h.ann ? "Ann" : "Bob");
            attack.after(h, m);
        }
    }

    // Without Eve the honest players play to a winner; both are found fair.
    h.room.host.Leave(h.eve->Member());
    h.room.host.Pump();
    // PlayOut is for a battle still going on; if Ann's window already shows an end, there is no
    // shot left to fire.
    if (!h.Dlg(h.ann).GameOver()) {
        h.room.PlayOut(NextOpponent, FirstUnshotCell);
    }
    // Lets the messages that follow the last shot arrive before the logs are read, among them what
    // the fair-play lines are judged from.
    h.room.host.Pump();
    EXPECT_LE(h.deepest, 1) << "a pause nested in another";
    // With Eve gone the two honest players are numbers 0 and 1 whichever order they joined in, so
    // the same two boards are compared for all rows.
    EXPECT_EQ(KnownBoard(h.Dlg(h.ann), 1), KnownBoard(h.Dlg(h.bob), 1));
    EXPECT_EQ(KnownBoard(h.Dlg(h.ann), 0), KnownBoard(h.Dlg(h.bob), 0));
    for (int m : {h.ann, h.bob}) {
        SCOPED_TRACE(m == h.ann ? "Ann" : "Bob");
        for (const std::string& line : attack.shown) {
            EXPECT_TRUE(h.Shows(m, line)) << line;
        }
        EXPECT_TRUE(h.Dlg(m).GameOver());
        // The winner is left unnamed, since an attack may change who shoots when and so who
        // finishes first.
        EXPECT_TRUE(h.Shows(m, " wins the game!! ***"));
        for (const char* honest : {"Ann", "Bob"}) {
            // An honest player must be neither accused nor left unchecked. The positive line below
            // is needed as well, because a check that did not run would also leave the accusing
            // line out.
            EXPECT_FALSE(h.Shows(m, std::string(honest) + "'s answers do not match"));
            EXPECT_FALSE(h.Shows(m, std::string(honest) + " was not checked"));
            EXPECT_TRUE(h.Shows(m, std::string(honest) + " played fair")) << honest;
        }
    }
}

// The room may put the next shooter's fire between a defender's "status"
// and its "sunk" (two messages of one sender, not one): the defender did not
// move on, so its "sunk" is on time.
TEST(HostileRoomOrder, ASunkBehindTheNextShotOfAnotherIsOnTime) {
    HostileRoom h(true);  // Ann, Eve, Bob
    h.Begin();
    // Stops Eve's automatic "sunk", so that the test can send it by hand at the moment it wants.
    h.eve->answers.sunk = false;
    h.Shoot("Eve", 0, 0);  // Ann
    h.EveShootsWater();
    h.Shoot("Eve", 0, 1);  // Bob: the Destroyer is whole, its "sunk" still to come
    // No pump comes between this click and Eve's "sunk" below, so Ann's fire at Bob stands ahead
    // of it in the room. That is the crossing under test.
    Aim(h.Dlg(h.ann), h.Position("Bob"));
    ClickTargetCell(h.Dlg(h.ann), 5, 5);
    h.eve->Say(CommandSunk(2, {{0, 0}, {0, 1}}));
    h.room.host.Pump();
    for (int m : {h.ann, h.bob}) {
        SCOPED_TRACE(m == h.ann ? "Ann" : "Bob");
        EXPECT_FALSE(h.Shows(m, "Eve's answers do not match"));
        EXPECT_TRUE(h.Shows(m, "Eve's Destroyer was destroyed."));
        // The late "sunk" still turns the hits into wreck, and Ann's shot at Bob, which overtook
        // it, is answered as well.
        EXPECT_EQ(h.Dlg(m).Boards().Cell(h.Position("Eve"), 0, 1), CELL_WRECK);
        EXPECT_EQ(h.Dlg(m).Boards().Cell(h.Position("Bob"), 5, 5), CELL_MISS)
            << "Ann's shot was answered";
    }
}

// The separator as a string, so that it can be joined to a command word and its text with +.
const std::string kFE(1, COMMAND_SEP);

// Each row becomes its own test, named by the last lambda from Attack::name. GoogleTest requires
// such names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Attacks, Hostile,
    ::testing::Values(
        Attack{"shot_flood_in_the_lobby",
               false,
               true,
               [](HostileRoom& h) {
                   // The whole flood is queued before anything is handled. The battle begun
                   // afterwards must start as usual, which the play-out then relies on.
                   h.eve->SayTimes(CommandFire("Ann", 0, 0), 5000);
                   h.room.host.Pump();
                   h.Begin();
               },
               {"Ignored \"fire\" from Eve: no battle is on."},
               nullptr},
        Attack{"shot_flood_out_of_turn",
               false,
               false,
               [](HostileRoom& h) {
                   // The battle has just begun and the turn is Ann's, so none of these shots may
                   // reach the point of being judged.
                   h.eve->SayTimes(CommandFire("Bob", 0, 0), 4000);
                   h.room.host.Pump();
               },
               {"Ignored \"fire\" from Eve: it is not Eve's turn."},
               [](HostileRoom& h, int m) {
                   // A shot that is judged makes the platform pause and leaves an entry in
                   // `pumps`; an empty list shows that the refusal came before that.
                   EXPECT_TRUE(h.room.host.Platform(m).pumps.empty()) << "nobody judged a shot";
               }},
        Attack{"second_shot_in_one_turn",
               false,
               false,
               [](HostileRoom& h) {
                   // Two misses bring the turn from Ann (0) over Bob (1) to Eve (2).
                   h.Shoot("Bob", 9, 9);  // Ann
                   h.Shoot("Ann", 9, 9);  // Bob
                   // Both shots are queued before the pump, so the second is handled while the
                   // first still waits for Bob's answer.
                   h.eve->Say(CommandFire("Bob", 9, 8));
                   h.eve->Say(CommandFire("Bob", 9, 7));
                   h.room.host.Pump();
               },
               {"Ignored \"fire\" from Eve: its shot at Bob has not been answered."},
               [](HostileRoom& h, int m) {
                   // One answer moves the turn from 2 round to 0. Had the second shot been
                   // answered too, it would stand at 1.
                   EXPECT_EQ(h.Dlg(m).Turn(), 0) << "Bob's one answer moved the turn once";
                   // The refused second shot left no mark, neither hit nor miss.
                   EXPECT_EQ(h.Dlg(m).Boards().Cell(h.Position("Bob"), 9, 7), CELL_WATER);
               }},
        Attack{"forged_out_of_another",
               false,
               false,
               [](HostileRoom& h) { h.EveSays("out0"); },
               {"Eve's answers do not match its fleet: an \"out\" while its Destroyer was still "
                "afloat."},
               [](HostileRoom& h, int m) {
                   // The command carries Ann's number, 0, but an "out" is held against its sender:
                   // the line in the log accuses Eve of leaving with ships afloat.
                   EXPECT_EQ(h.Dlg(m).Players().Mark(0), 0u) << "Ann is still in";
                   EXPECT_FALSE(h.Dlg(m).GameOver());
               }},
        Attack{"result_for_another_board",
               false,
               false,
               [](HostileRoom& h) {
                   // The hook runs while Bob's instance pauses over Ann's shot, so Eve's forged
                   // result enters the room ahead of his own.
                   h.room.host.At(h.bob).duringPause = [&h] {
                       // Claims a hit on Bob's water at the very cell Ann shot at. Only the sender
                       // gives it away, since position, row and column all fit the waiting shot.
                       h.eve->Say(CommandStatus(1, 9, 9, CELL_HIT));
                       h.eve->Say(CommandSunk(1, {{0, 0}, {0, 1}}));
                   };
                   h.Shoot("Bob", 9, 9);
               },
               {"Ignored \"status\" from Eve: the shot waiting was fired at Bob.",
                "Eve's answers do not match its fleet: a \"sunk\" for its Destroyer before row "
                "0, column 0 was hit."},
               [](HostileRoom& h, int m) {
                   EXPECT_EQ(h.Dlg(m).Boards().Cell(1, 9, 9), CELL_MISS) << "Bob's own answer";
                   EXPECT_NE(h.Dlg(m).Boards().Cell(1, 0, 0), CELL_WRECK);
                   EXPECT_FALSE(h.Shows(m, "Bob's Destroyer was destroyed."));
                   // Bob's answer alone moved the turn, from 0 to 1.
                   EXPECT_EQ(h.Dlg(m).Turn(), 1);
               }},
        Attack{"ready_twice",
               false,
               true,
               [](HostileRoom& h) {
                   h.Start();
                   // Eve is ready twice before anyone else. If both counted, Ann's "ready" would
                   // be the third of three and the battle would begin without Bob.
                   h.eve->Say("ready");
                   h.eve->Say("ready");
                   h.Ready(h.ann);
                   EXPECT_FALSE(h.Dlg(h.ann).BattleOn()) << "Bob's fleet is still in the dock";
                   // The third different player is ready, and now the battle has to begin in spite
                   // of the refused repeat.
                   h.Ready(h.bob);
               },
               {"Ignored \"ready\" from Eve: it is ready already."},
               [](HostileRoom& h, int m) { EXPECT_TRUE(h.Dlg(m).BattleOn()); }},
        Attack{"start_and_reset_from_a_member",
               false,
               false,
               [](HostileRoom& h) {
                   // If this roster were accepted it would hold two names and drop Ann, so a
                   // RosterSize still at 3 shows that it was not.
                   h.EveSays(CommandStart({"Eve", "Bob"}));
                   h.AdvanceClocks(1000);  // one line a second for each sender
                   // If this were obeyed the battle would be over, which the BattleOn check below
                   // would notice.
                   h.EveSays(CommandReset());
               },
               {"Ignored \"start\" from Eve: only Ann, who owns the battle, sends it.",
                "Ignored \"reset\" from Eve: only Ann, who owns the battle, sends it."},
               [](HostileRoom& h, int m) {
                   EXPECT_EQ(h.Dlg(m).RosterSize(), 3);
                   EXPECT_TRUE(h.Dlg(m).BattleOn());
               }},
        Attack{"repeated_then_off_board_shot",
               false,
               false,
               [](HostileRoom& h) {
                   // These two misses bring the turn to Eve and also make Bob's cell 9, 9 one that
                   // has been shot at.
                   h.Shoot("Bob", 9, 9);
                   h.Shoot("Ann", 9, 9);
                   // Three shots in one turn of Eve's: the repeat is answered with an error and
                   // the shot off the board is refused, and neither ends her turn. The third is
                   // valid, misses, and hands the turn to Ann.
                   h.EveSays(CommandFire("Bob", 9, 9));
                   h.EveSays(CommandFire("Bob", 10, 10));
                   h.EveSays(CommandFire("Bob", 5, 5));
               },
               // The cell shot before gets Bob's true error and Eve shoots
               // again, nobody judged; the cell off the board is refused.
               {"Ignored \"fire\" from Eve: row 10, column 10 is not on the board."},
               [](HostileRoom& h, int m) {
                   EXPECT_EQ(h.Dlg(m).Boards().Cell(1, 5, 5), CELL_MISS);
                   EXPECT_EQ(h.Dlg(m).Boards().Cell(1, 9, 9), CELL_MISS);
                   EXPECT_EQ(h.Dlg(m).Turn(), 0);
                   EXPECT_FALSE(h.Shows(m, "do not match its fleet"));
                   const auto bobs = h.room.host.CommandsOf("Bob");
                   // Exactly one error from Bob: the repeated cell draws one, while the shot at
                   // row 10 gets no answer from him.
                   EXPECT_EQ(std::count(bobs.begin(), bobs.end(), CommandErrorInCheckStatus()), 1)
                       << "Bob answered the repeated shot";
               }},
        Attack{"flood_of_errors_then_hits_told_as_misses",
               false,
               false,
               [](HostileRoom& h) {
                   // None of these errors may be kept as the answer to a later shot; Ann's shot
                   // below still waits for its own.
                   h.eve->SayTimes(CommandErrorInCheckStatus(), 1000);
                   h.room.host.Pump();
                   // Row 0, column 0 holds part of Eve's Destroyer, so her "miss" there is a lie.
                   // No single answer contradicts it, and the log can only say that she was not
                   // checked.
                   h.eve->answers.hitsAsMisses = true;
                   h.Shoot("Eve", 0, 0);
               },
               {"Ignored \"Error in CheckStatus\" from Eve: no shot at it waits for an answer.",
                "Eve was not checked: it made no commitment to a fleet before it answered."},
               nullptr},
        Attack{"error_for_a_fresh_cell",
               false,
               false,
               [](HostileRoom& h) {
                   h.eve->answers.errorForEveryShot = true;
                   h.Shoot("Eve", 0, 0);
               },
               {"Eve's answers do not match its fleet: an \"Error in CheckStatus\" for row 0, "
                "column 0, which had not been shot at."},
               [](HostileRoom& h, int m) {
                   EXPECT_FALSE(h.Dlg(m).ShotPending()) << "Ann may shoot again";
                   // The false error does not count as a result, so the turn stays with Ann at 0
                   // and does not pass to Bob.
                   EXPECT_EQ(h.Dlg(m).Turn(), 0);
               }},
        Attack{"sunk_held_back",
               false,
               false,
               [](HostileRoom& h) {
                   // Eve answers with her hits but leaves out the "sunk" that belongs to the
                   // second one.
                   h.eve->answers.sunk = false;
                   h.Shoot("Eve", 0, 0);  // Ann
                   h.Shoot("Eve", 0, 1);  // Bob: the Destroyer is whole
                   // Here Eve herself moves on by firing, which makes her "sunk" late. When
                   // another player's shot comes between, as in
                   // ASunkBehindTheNextShotOfAnotherIsOnTime, it is still on time.
                   h.EveShootsWater();
                   h.EveSays(CommandSunk(2, {{0, 0}, {0, 1}}));
               },
               {"Eve's answers do not match its fleet: a \"sunk\" for its Destroyer later than "
                "the answer that completed it."},
               [](HostileRoom& h, int m) { EXPECT_EQ(h.Dlg(m).Boards().Cell(2, 0, 0), CELL_HIT); }},
        Attack{"sunk_before_the_last_hit",
               false,
               false,
               [](HostileRoom& h) {
                   h.eve->answers.sunk = false;
                   // One of the Destroyer's two cells is hit. The "sunk" that follows names both,
                   // and the log points at the missing one, row 0, column 1.
                   h.Shoot("Eve", 0, 0);
                   h.EveSays(CommandSunk(2, {{0, 0}, {0, 1}}));
               },
               {"Eve's answers do not match its fleet: a \"sunk\" for its Destroyer before row "
                "0, column 1 was hit."},
               nullptr},
        Attack{"no_out_after_the_last_sinking",
               false,
               false,
               [](HostileRoom& h) {
                   h.eve->answers.out = false;
                   // Goes through Eve's real fleet cell by cell, so that her last ship sinks with
                   // her "sunk" sent but no "out" behind it.
                   for (const auto& ship : ShipCells(h.eve->fleet)) {
                       for (const auto& [row, column] : ship) {
                           // Spends Eve's turn first, because Shoot would otherwise fire from
                           // Bob's window out of turn.
                           while (h.Holder() == "Eve") {
                               h.EveShootsWater();
                           }
                           h.Shoot("Eve", row, column);
                       }
                   }
                   // Thirty seconds go by without an "out". The honest instances then put Eve out
                   // themselves, which her mark of 1 confirms.
                   h.AdvanceClocks(30000);
               },
               {"Eve's answers do not match its fleet: no \"out\" after its last ship sank.",
                "*** Eve is out of the game. ***"},
               [](HostileRoom& h, int m) { EXPECT_EQ(h.Dlg(m).Players().Mark(2), 1u); }},
        Attack{"silent_defender",
               false,
               false,
               [](HostileRoom& h) {
                   h.eve->answers.silent = true;
                   h.Shoot("Eve", 4, 4);
                   // The wait is stepped past twice, to show that the line about waiting is
                   // written once and not again each time the clock moves.
                   h.AdvanceClocks(30000);
                   h.AdvanceClocks(30000);
               },
               {"Waiting for Eve to answer the shot at row 4, column 4."},
               [](HostileRoom& h, int m) {
                   int waiting = 0;
                   for (const std::string& line : h.Lines(m)) {
                       // rfind with position 0 matches at the start of the line only, so it is a
                       // "begins with" test.
                       waiting += line.rfind("Waiting for Eve", 0) == 0 ? 1 : 0;
                   }
                   EXPECT_EQ(waiting, 1);
                   // The comparison works both ways: Ann must see the advice to reset, and Bob
                   // must not.
                   EXPECT_EQ(h.Shows(m, "Choose Game > Reset Game to end the match."), m == h.ann)
                       << "only the owner can end it";
               }},
        Attack{"departure_between_a_shot_and_its_answer",
               true,
               false,
               [](HostileRoom& h) {
                   // Ann hears Eve leave before Bob's answer; Bob answered
                   // with the number he had.
                   h.room.host.At(h.bob).duringPause = [&h] {
                       // Ann alone handles the departure while Bob is still in his pause. Her list
                       // moves Bob from 2 to 1, but his answer goes out with 2, the number he
                       // knows.
                       h.room.host.At(h.eve->Member()).present = false;
                       h.room.host.Deliver(h.ann, "[EXIT]" + FF + "Eve");
                       h.room.host.PumpMember(h.ann);
                   };
                   h.Shoot("Bob", 5, 5);
                   // Only now does Bob hear that Eve left, after his answer has been sent.
                   h.room.host.Deliver(h.bob, "[EXIT]" + FF + "Eve");
                   h.room.host.Pump();
               },
               {"Eve left the room."},
               [](HostileRoom& h, int m) {
                   EXPECT_EQ(h.Dlg(m).Players().Text(1), "Bob");
                   // Ann has to apply the old number to the player it meant, so the miss lies on
                   // the board that is now number 1.
                   EXPECT_EQ(h.Dlg(m).Boards().Cell(1, 5, 5), CELL_MISS) << "on Bob's board";
               }},
        Attack{"chat_that_breaks_the_line",
               false,
               false,
               [](HostileRoom& h) {
                   // The text tries to put a forged notice on a line of its own. Each control
                   // character comes out as one space: "\r\n" gives two before the stars, and the
                   // tab gives one before the "!".
                   h.EveSays("chat" + kFE + "gg\r\n*** Ann is out of the game. ***\t!");
               },
               {"Eve    gg  *** Ann is out of the game. *** !"},
               [](HostileRoom& h, int m) {
                   // No line may begin with stars at this point. The real notices do begin so, and
                   // this holds only because the check runs before anyone is out or has won.
                   for (const std::string& line : h.Lines(m)) {
                       EXPECT_NE(line.rfind("***", 0), 0u) << line;
                   }
                   EXPECT_EQ(h.Dlg(m).Players().Mark(0), 0u);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironwake
