// The turn clock on a fake clock: no pattern of silence, lies or departures
// leaves a match without a winner, and every instance reaches the same one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <set>

#include "match/turn_clock.h"
#include "protocol/catalogue.h"
#include "tests/support/match_fixture.h"

namespace ironwake {
namespace {

using namespace testing;

// Ann (who owns the battle), Bob and Cy, in the battle with Ann on turn.
class ClockRoom {
public:
    explicit ClockRoom(bool namesOwner = true) {
        room.host.namesOwner = namesOwner;
        for (const char* name : {"Ann", "Bob", "Cy"}) {
            room.host.Join(name, room.host.Size() == 0);
        }
        room.host.Pump();
        room.Begin({StandardFleet()});
    }

    // The member's instance hears nothing more, and so says nothing more.
    void Silence(int member) {
        silent.insert(member);
        room.host.At(member).receive = [](const std::string&) {};
    }
    bool Live(int member) { return room.host.At(member).present && silent.count(member) == 0; }
    int Observer() {
        for (int m : room.Present()) {
            if (Live(m)) {
                return m;
            }
        }
        return -1;
    }
    CGameDlg& View() { return room.host.Dlg(Observer()); }
    int Member(const std::string& name) {
        for (int m = 0; m < room.host.Size(); ++m) {
            if (room.host.At(m).name == name) {
                return m;
            }
        }
        return -1;
    }
    // Every clock moves on together, a second at a time, the room pumped
    // after each step.
    void Run(int64_t ms) {
        for (int64_t done = 0; done < ms; done += std::min<int64_t>(1000, ms - done)) {
            const int64_t step = std::min<int64_t>(1000, ms - done);
            for (int m : room.Present()) {
                room.host.Platform(m).AdvanceClock(step);
            }
            room.host.Pump();
        }
    }
    // The live holder of the turn shoots the next player still in at its
    // first open cell; a silent one is waited for. Ends with a winner.
    void PlayToTheEnd() {
        for (int rounds = 0; rounds < 2000 && !View().GameOver(); ++rounds) {
            CGameDlg& view = View();
            const int shooter = Member(view.Players().Text(view.Turn()));
            if (shooter < 0 || !Live(shooter)) {
                Run(1000);
                continue;
            }
            CGameDlg& dlg = room.host.Dlg(shooter);
            const int t = NextOpponent(dlg);
            auto [row, column] = FirstUnshotCell(dlg, t);
            room.Shoot(shooter, t, row, column);
            // A silent defender's answer is waited for.
            while (dlg.ShotPending() && !View().GameOver()) {
                Run(1000);
            }
        }
    }
    bool Shows(int member, const std::string& part) {
        for (const LogInsertion& line : room.host.Platform(member).LogLines()) {
            if (line.text.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string Winner(int member) {
        for (const LogInsertion& line : room.host.Platform(member).LogLines()) {
            const size_t at = line.text.find(" wins the game!! ***");
            if (at != std::string::npos) {
                return line.text.substr(4, at - 4);
            }
        }
        return {};
    }
    int Timeouts() {
        int count = 0;
        for (const std::string& text : room.host.Relayed()) {
            count += text.find(FF + "timeout") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    Room room{{}};
    std::set<int> silent;
};

struct ClockCase {
    const char* name;
    std::function<void(ClockRoom&)> play;
    std::vector<std::string> shown;  // on every live instance
    std::string winner;              // empty: anyone
    std::vector<std::string> out;    // out of the battle at the end
};

void PrintTo(const ClockCase& c, std::ostream* os) {
    *os << c.name;
}

class Clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clock, EveryMatchEndsWithOneWinnerForAll) {
    const ClockCase& c = GetParam();
    ClockRoom r;
    c.play(r);
    r.PlayToTheEnd();
    ASSERT_TRUE(r.View().GameOver());
    const std::string winner = r.Winner(r.Observer());
    if (!c.winner.empty()) {
        EXPECT_EQ(winner, c.winner);
    }
    for (int m : r.room.Present()) {
        if (!r.Live(m)) {
            continue;
        }
        SCOPED_TRACE(r.room.host.At(m).name);
        EXPECT_TRUE(r.room.host.Dlg(m).GameOver());
        EXPECT_EQ(r.Winner(m), winner);
        for (const std::string& line : c.shown) {
            EXPECT_TRUE(r.Shows(m, line)) << line;
        }
        for (const std::string& name : c.out) {
            const CGameDlg& dlg = r.room.host.Dlg(m);
            const int p = dlg.Players().Find(name);
            ASSERT_NE(p, PlayerList::kNone) << name;
            EXPECT_EQ(dlg.Players().Mark(p), 1u) << name;
        }
    }
}

// Ann shoots Cy's water; the turn is Bob's.
void AnnShootsCy(ClockRoom& r) {
    r.room.Shoot(0, 2, 9, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Clock,
    ::testing::Values(
        ClockCase{"silent_defender",
                  [](ClockRoom& r) {
                      r.Silence(2);
                      AnnShootsCy(r);
                      r.Run(61000);  // the pause, 5 s, and 55 s of Cy's bank
                      EXPECT_FALSE(r.Shows(0, "Cy ran out of time")) << "a second early";
                      r.Run(2000);
                      EXPECT_EQ(r.Timeouts(), 1);
                      EXPECT_EQ(r.View().Turn(), 0) << "Ann shoots again";
                      EXPECT_EQ(r.View().Status(), "Ann's Turn.");
                      EXPECT_FALSE(r.View().ShotPending());
                  },
                  {"Cy ran out of time to answer.", "*** Cy is out of the game. ***"},
                  "",
                  {"Cy"}},
        ClockCase{"silent_shooter",
                  [](ClockRoom& r) {
                      r.Silence(1);
                      AnnShootsCy(r);
                      r.Run(50000);
                      EXPECT_EQ(r.View().Status(), "Bob: 0:10 to fire");
                      r.Run(5000);
                      EXPECT_EQ(r.View().Status(), "Bob: 0:05 to fire");
                      EXPECT_EQ(r.View().SpokenStatus(), "Bob: 0:10 to fire") << "said once";
                      r.Run(5000);
                      EXPECT_EQ(r.Timeouts(), 1);
                  },
                  {"Bob ran out of time to fire.", "*** Bob is out of the game. ***"},
                  "",
                  {"Bob"}},
        ClockCase{"silent_owner",
                  [](ClockRoom& r) {
                      r.Silence(0);  // on turn, and the one who would send it
                      r.Run(69000);
                      EXPECT_EQ(r.Timeouts(), 0);
                      r.Run(2000);
                      EXPECT_EQ(r.room.host.CommandsOf("Bob").back(), CommandTimeout("Ann", 1));
                  },
                  {"Ann ran out of time to fire."},
                  "",
                  {"Ann"}},
        ClockCase{"owner_gone",
                  [](ClockRoom& r) {
                      r.room.host.Leave(0);
                      r.room.host.Pump();
                      r.Silence(2);
                      // Bob moved into Ann's place and holds the turn.
                      r.room.Shoot(1, 1, 9, 9);
                      r.Run(63000);
                  },
                  {"Ann left the room.", "Bob now owns the battle.", "Cy ran out of time"},
                  "Bob",
                  {}},
        ClockCase{"judged_liar",
                  [](ClockRoom& r) {
                      r.Silence(2);  // its instance would not lie; Cy's text does
                      r.room.host.Say(2, CommandSunk(2, {{0, 0}, {0, 1}}));
                      r.room.host.Pump();
                  },
                  {"Cy's answers do not match its fleet", "*** Cy is out of the game. ***"},
                  "",
                  {"Cy"}},
        ClockCase{"early_out",
                  [](ClockRoom& r) {
                      r.room.host.Say(2, "out2");
                      r.room.host.Pump();
                      EXPECT_TRUE(r.Shows(0, "*** Cy is out of the game. ***"));
                  },
                  {"Cy's answers do not match its fleet: an \"out\" while its Destroyer was "
                   "still afloat."},
                  "",
                  {"Cy"}},
        ClockCase{"all_but_one_silent",
                  [](ClockRoom& r) {
                      r.Silence(0);
                      r.Silence(1);
                      r.Run(71000);  // Ann, on turn, is put out by Cy
                      r.Run(71000);  // then Bob by Cy
                  },
                  {"Ann ran out of time to fire.", "Bob ran out of time to fire."},
                  "Cy",
                  {"Ann", "Bob"}},
        ClockCase{"answer_just_before_the_timeout",
                  [](ClockRoom& r) {
                      r.Silence(2);
                      AnnShootsCy(r);
                      r.Run(61000);
                      // Cy's answer is relayed before the owner's timeout.
                      r.room.host.Say(2, CommandStatus(2, 9, 9, CELL_MISS));
                      for (int m : r.room.Present()) {
                          r.room.host.Platform(m).AdvanceClock(2000);
                      }
                      r.room.host.Pump();
                      EXPECT_EQ(r.Timeouts(), 1);
                      EXPECT_FALSE(r.Shows(0, "Cy ran out of time"));
                      EXPECT_EQ(r.View().Turn(), 1) << "Cy's answer passed the turn to Bob";
                      EXPECT_EQ(r.View().Clock().BankOf("Cy"), 90000 - 56000);
                  },
                  {},
                  "",
                  {}},
        ClockCase{"answer_just_after_the_timeout",
                  [](ClockRoom& r) {
                      r.Silence(2);
                      AnnShootsCy(r);
                      r.Run(63000);
                      r.room.host.Say(2, CommandStatus(2, 9, 9, CELL_MISS));
                      r.room.host.Pump();
                      EXPECT_EQ(r.View().Turn(), 0) << "Ann shoots again";
                  },
                  {"Cy ran out of time to answer.",
                   "Ignored \"status\" from Cy: no shot waits for an answer."},
                  "",
                  {"Cy"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A member cannot put the player on turn out before its time is up, nor a
// player the clock does not wait for, nor at a wait that is over.
TEST(TurnClock, AnEarlyOrStaleTimeoutPutsNobodyOut) {
    ClockRoom r;
    r.room.host.Say(1, CommandTimeout("Ann", 1));
    r.room.host.Say(1, CommandTimeout("Cy", 1));
    r.room.host.Pump();
    AnnShootsCy(r);  // the wait for Ann's shot is over
    r.Run(30000);
    r.room.host.Say(1, CommandTimeout("Ann", 1));
    r.room.host.Pump();
    for (int m : {0, 1, 2}) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(r.Shows(m, "Ignored \"timeout\" from Bob: Ann's time has not run out."));
        EXPECT_EQ(r.room.host.Dlg(m).OutCount(), 0);
    }
}

// Late answers are paid from a bank of 90 s over the match: a cut of 12 or
// 30 s costs nothing that matters, while answering late every time is out
// after a few.
TEST(TurnClock, AnswersPastTheGraceArePaidFromTheBank) {
    struct Row {
        std::vector<int64_t> answerAfterMs;  // after each fire
        int64_t bankLeftMs;
        int64_t nextDeadlineAfterFireMs;
    };
    const std::vector<Row> rows = {
        {{7000, 7000, 7000}, 90000, 62000},
        {{19000}, 78000, 62000},         // a 12 s cut
        {{37000, 19000}, 48000, 55000},  // 30 s and 12 s
        {{62000, 62000}, 0, 7000},       // late every time: no bank left
        {{3000}, 90000, 62000},
    };
    for (const Row& row : rows) {
        TurnClock clock;
        clock.Begin({}, {"Ann", "Cy"});
        int64_t now = 0;
        for (int64_t after : row.answerAfterMs) {
            clock.AwaitAnswer("Cy", now);
            clock.Arrived(now + after);
            now += after + 1000;
        }
        EXPECT_EQ(clock.BankOf("Cy"), row.bankLeftMs);
        EXPECT_EQ(clock.BankOf("Ann"), 90000);
        clock.AwaitAnswer("Cy", now);
        EXPECT_EQ(clock.Current()->deadlineMs - now, row.nextDeadlineAfterFireMs);
    }
    TurnClock off;
    off.Begin({.fireMs = 0}, {"Ann"});
    off.AwaitFire("Ann", 5);
    EXPECT_EQ(off.Current()->deadlineMs, -1) << "no turn time";
}

// Every instance runs on the owner's turn time, whatever its own options say.
TEST(TurnClock, TheOwnersTurnTimeHoldsEverywhere) {
    Room room({"Ann", "Bob"});
    room.host.Dlg(0).SetTurnTime(0);
    room.host.Dlg(1).SetTurnTime(20);
    room.Begin({StandardFleet()});
    for (int m : {0, 1}) {
        EXPECT_EQ(room.host.Dlg(m).RoomTurnTime(), 0);
        room.host.Platform(m).AdvanceClock(600000);
    }
    room.host.Pump();
    EXPECT_FALSE(room.host.Dlg(1).GameOver()) << "no limit on firing";
    EXPECT_EQ(room.host.Dlg(1).Players().Mark(0), 0u);
}

// A host that never names an owner: the first "start" owns the battle, a
// member called "[OWNER]" is a member, and the match runs to its end.
TEST(PlainHost, RunsAWholeMatch) {
    Room room{{}};
    room.host.namesOwner = false;
    room.host.Join("Ann", true);
    room.host.Join("Bob");
    room.host.Join("[OWNER]");
    room.host.Pump();
    room.host.Say(2, CommandChat("hi all"));
    room.host.Pump();
    room.Begin({StandardFleet()});
    room.host.Say(1, CommandReset());
    room.host.Pump();
    for (int m : {0, 1, 2}) {
        SCOPED_TRACE(m);
        const CGameDlg& dlg = room.host.Dlg(m);
        EXPECT_TRUE(dlg.BattleOn());
        EXPECT_EQ(dlg.OwnsBattle(), m == 0);
        bool chat = false;
        for (const LogInsertion& line : room.host.Platform(m).LogLines()) {
            chat = chat || line.text.find("hi all") != std::string::npos;
        }
        EXPECT_TRUE(chat) << "the chat of the member called [OWNER]";
        EXPECT_NE(room.host.Platform(m).LogText().find(
                      "Ignored \"reset\" from Bob: only Ann, who owns the battle, sends it."),
                  std::string::npos);
    }
    room.PlayOut(NextOpponent, FirstUnshotCell);
    ExpectSameView(room);
    EXPECT_TRUE(room.host.Dlg(1).GameOver());
    EXPECT_NE(room.host.Platform(1).LogText().find(" wins the game!! ***"), std::string::npos);
}

// The owner leaves after the win: the next member gets Play Again.
TEST(OwnerLeaves, TheNextMemberOwnsTheBattleAndCanPlayAgain) {
    Room room({"Ann", "Bob", "Cy"});
    room.Begin({StandardFleet()});
    room.PlayOut(NextOpponent, FirstUnshotCell);
    ASSERT_TRUE(room.host.Dlg(1).GameOver());
    room.host.Leave(0);
    room.host.Pump();
    for (int m : {1, 2}) {
        EXPECT_NE(room.host.Platform(m).LogText().find("Bob now owns the battle."),
                  std::string::npos);
        EXPECT_EQ(room.host.Dlg(m).OwnsBattle(), m == 1);
    }
    EXPECT_TRUE(room.host.Platform(1).menuEnabled[ID_GAME_PLAY_AGAIN]);
    EXPECT_TRUE(room.host.Platform(1).menuEnabled[ID_GAME_RESET]);
    EXPECT_FALSE(room.host.Platform(2).menuEnabled[ID_GAME_RESET]);
    room.host.Dlg(1).PlayAgain();
    room.host.Pump();
    for (int m : {1, 2}) {
        EXPECT_EQ(room.host.Dlg(m).RosterSize(), 2);
        EXPECT_EQ(room.host.Dlg(m).CurrentPhase(), CGameDlg::Phase::Placement);
    }
}

}  // namespace
}  // namespace ironwake
