// What a computer player knows of each opponent, fed host texts by hand.
#include <gtest/gtest.h>

#include "bot/bot_player.h"
#include "protocol/catalogue.h"
#include "tests/bot/fake_clock.h"
#include "tests/support/fake_host.h"
#include "tests/support/match_fixture.h"

namespace ironwake::bot {
namespace {

using ::ironwake::testing::FE;
using ::ironwake::testing::FF;

struct LoneBot {
    explicit LoneBot(const std::string& name, bool entered = true) {
        seat.Open("0 77 t " + name);
        if (entered) {
            Receive("[ENTER]", name);
        }
    }
    void Receive(const std::string& sender, const std::string& payload) {
        bot.HandleHostText(sender + FF + payload);
    }
    std::vector<std::string> Commands() {
        std::vector<std::string> commands;
        const std::string prefix = "G" + FF + "t" + FF + "C" + FF;
        for (const auto& post : platform.posts) {
            if (post.text.rfind(prefix, 0) == 0) {
                commands.push_back(post.text.substr(prefix.size()));
            }
        }
        return commands;
    }

    ::ironwake::testing::FakePlatform platform;
    BotSeat seat{platform};
    const Match& match = seat.View();
    testing::FakeClock clock;
    BotPlayer bot{seat, clock, BotSettings{}};
};

// One shot of the holder of the turn and its answer, as the room relays them.
void Shot(LoneBot& b, const std::string& target, int row, int column, int result) {
    const int position = b.match.Players().Find(target);
    b.Receive(b.match.Players().Text(b.match.Turn()), CommandFire(target, row, column));
    b.Receive(target, CommandStatus(position, row, column, result));
}

// A game that comes back to a match hears the match so far before its own
// entry: nothing is placed, declared or fired on it until then.
TEST(BotView, TheMatchSoFarIsOnlyHeard) {
    LoneBot b("B", false);
    b.Receive("[ENTER]", "A");
    b.Receive("[OWNER]", "A");
    b.Receive("A", CommandStart({"A", "B"}));
    b.clock.Advance(5000);
    EXPECT_EQ(b.Commands(), (std::vector<std::string>{CommandChat(b.bot.Greeting())}));
    EXPECT_EQ(b.match.State().m_nPlacedMask, 0u);
    b.Receive("[ENTER]", "B");
    b.clock.Advance(5000);
    EXPECT_EQ(b.Commands().at(1), "ready");
}

// Sunk ships are kept by their owner's name, so they stay with the right
// board when a departure moves the boards down; a "sunk" the room disproves
// sinks nothing.
TEST(BotView, SunkShipsFollowTheirOwnerAcrossADeparture) {
    LoneBot b("B");
    b.Receive("[OWNER]", "A");
    b.Receive("A", CommandStart({"A", "B", "C", "D"}));
    for (const char* name : {"A", "B", "C", "D"}) {
        b.Receive(name, "ready");
    }
    ASSERT_TRUE(b.match.BattleOn());
    Shot(b, "C", 0, 0, CELL_HIT);  // by A
    Shot(b, "C", 0, 1, CELL_HIT);  // by B
    b.Receive("C", CommandSunk(2, {{0, 0}, {0, 1}}));
    Shot(b, "D", 5, 5, CELL_HIT);  // by C
    Shot(b, "A", 9, 9, CELL_MISS);
    Shot(b, "D", 6, 5, CELL_HIT);
    Shot(b, "D", 7, 5, CELL_HIT);
    b.Receive("D", CommandSunk(3, {{5, 5}, {6, 5}, {7, 5}}));
    b.Receive("D", CommandSunk(3, {{9, 0}, {9, 1}, {9, 2}, {9, 3}, {9, 4}, {9, 5}}));
    EXPECT_EQ(b.bot.ViewOf(2).remainingLengths, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(b.bot.ViewOf(3).remainingLengths, (std::vector<int>{2, 4, 5, 6}));

    b.Receive("[EXIT]", "A");
    EXPECT_EQ(b.bot.ViewOf(0).remainingLengths, (std::vector<int>{2, 3, 4, 5, 6})) << "B itself";
    EXPECT_EQ(b.bot.ViewOf(1).remainingLengths, (std::vector<int>{3, 4, 5, 6}));
    EXPECT_EQ(b.bot.ViewOf(1).At({0, 1}), CELL_WRECK);
    EXPECT_EQ(b.bot.ViewOf(2).remainingLengths, (std::vector<int>{2, 4, 5, 6}));

    // A new roster, from the owner the host names now, forgets the last
    // match's ships.
    b.Receive("[OWNER]", "C");
    b.Receive("C", CommandStart({"B", "C", "D"}));
    EXPECT_EQ(b.bot.ViewOf(2).remainingLengths, (std::vector<int>{2, 3, 4, 5, 6}));
}

// A member the roster leaves out watches: no fleet, no "ready", no shot, even
// when the turn number happens to equal its stale own position.
TEST(BotView, AMemberOffTheRosterNeitherPlacesNorShoots) {
    LoneBot e("E", false);
    e.Receive("[ENTER]", "E");
    EXPECT_TRUE(e.Commands().empty()) << "a greeting with nobody to read it";
    e.Receive("[ENTER]", "A");
    e.Receive("[OWNER]", "A");
    e.Receive("A", CommandStart({"A", "B"}));
    e.Receive("A", "ready");
    e.Receive("B", "ready");
    ASSERT_TRUE(e.match.BattleOn());
    e.clock.Advance(10000);
    const auto commands = e.Commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], CommandChat(e.bot.Greeting()));
    EXPECT_EQ(e.match.State().m_nPlacedMask, 0u);
}

// Hands the room's echo of what A's own game sent since `seen` back to it,
// its "out" left out unless `withOut`.
void EchoOwn(LoneBot& a, size_t& seen, bool withOut = true) {
    const std::vector<std::string> commands = a.Commands();
    for (; seen < commands.size(); ++seen) {
        if (withOut || commands[seen].rfind("out", 0) != 0) {
            a.Receive("A", commands[seen]);
        }
    }
}

// The cells of A's own fleet, as its bot laid it, and the rest.
std::vector<Cell> OwnCells(const LoneBot& a, bool ships) {
    std::vector<Cell> cells;
    for (int cell = 0; cell < 100; ++cell) {
        if (IsShipCode(a.match.State().m_boards.Cell(0, cell / 10, cell % 10)) == ships) {
            cells.push_back({cell / 10, cell % 10});
        }
    }
    return cells;
}

// With nothing left to shoot at, the bot presses nothing and arms no further
// tick until the host has news: no busy loop on the timer.
TEST(BotView, AShotThatFindsNoTargetWaitsForNews) {
    LoneBot a("A");
    a.Receive("[OWNER]", "A");
    a.Receive("A", CommandStart({"A", "B", "C"}));
    for (const char* name : {"A", "B", "C"}) {
        a.Receive(name, "ready");
    }
    ASSERT_TRUE(a.match.BattleOn());
    size_t seen = a.Commands().size();
    // B answers every shot at its board with a miss, so is never out. First
    // B sinks C's fleet (ship i along row 2i) while A and C shoot at B.
    int atB = 0;
    const auto cShips = ::ironwake::testing::ShipCells(::ironwake::testing::StandardFleet());
    for (int ship = 0; ship < kShipCount; ++ship) {
        for (size_t k = 0; k < cShips[static_cast<size_t>(ship)].size(); ++k) {
            a.Receive("A", CommandFire("B", atB / 10, atB % 10));
            a.Receive("B", CommandStatus(1, atB / 10, atB % 10, CELL_MISS));
            ++atB;
            const Cell cell = cShips[static_cast<size_t>(ship)][k];
            a.Receive("B", CommandFire("C", cell.row, cell.column));
            a.Receive("C", CommandStatus(2, cell.row, cell.column, CELL_HIT));
            if (k + 1 < cShips[static_cast<size_t>(ship)].size()) {
                a.Receive("C", CommandFire("B", atB / 10, atB % 10));
                a.Receive("B", CommandStatus(1, atB / 10, atB % 10, CELL_MISS));
                ++atB;
                continue;
            }
            a.Receive("C", ::ironwake::testing::StandardSunkPayload(2, ship));
            if (ship + 1 < kShipCount) {
                a.Receive("C", CommandFire("B", atB / 10, atB % 10));
                a.Receive("B", CommandStatus(1, atB / 10, atB % 10, CELL_MISS));
                ++atB;
            }
        }
    }
    a.Receive("C", "out2");
    // Then A fills B's board, B shooting A's water, answered by A.
    const std::vector<Cell> water = OwnCells(a, false);
    for (size_t shot = 0; atB < 100; ++shot) {
        ASSERT_EQ(a.match.Turn(), 0);
        a.Receive("A", CommandFire("B", atB / 10, atB % 10));
        a.Receive("B", CommandStatus(1, atB / 10, atB % 10, CELL_MISS));
        ++atB;
        a.Receive("B", CommandFire("A", water[shot].row, water[shot].column));
        EchoOwn(a, seen);
    }
    ASSERT_EQ(a.match.Turn(), 0);
    ASSERT_EQ(a.match.State().m_nOutCount, 1);
    a.clock.Advance(800);
    EXPECT_FALSE(a.match.State().m_bShotPending);
    EXPECT_TRUE(a.clock.Idle());
}

// The "status" that moves the turn comes before the "sunk" and "out" that
// follow it: a fleet whose every cell is hit is gone already, the own one
// fires no more and another one is not shot at again.
TEST(BotView, AFleetWithEveryCellHitIsGoneBeforeItsOutArrives) {
    LoneBot a("A");
    a.Receive("[OWNER]", "A");
    a.Receive("A", CommandStart({"A", "B", "C"}));
    for (const char* name : {"A", "B", "C"}) {
        a.Receive(name, "ready");
    }
    ASSERT_TRUE(a.match.BattleOn());
    const std::vector<Cell> own = OwnCells(a, true);
    ASSERT_EQ(own.size(), static_cast<size_t>(kFleetCells));
    size_t seen = a.Commands().size();
    size_t hitOnA = 0;
    // B's shot at A's fleet, answered by A.
    auto bShootsA = [&] {
        a.Receive("B", CommandFire("A", own[hitOnA].row, own[hitOnA].column));
        ++hitOnA;
        EchoOwn(a, seen, hitOnA < own.size());
    };
    // Ten rounds: A and C hit B, which never says "sunk", twenty hits in
    // all; B hits A's fleet.
    for (int round = 0; round < 10; ++round) {
        a.Receive("A", CommandFire("B", round / 5, 2 * round % 10));
        a.Receive("B", CommandStatus(1, round / 5, 2 * round % 10, CELL_HIT));
        bShootsA();
        a.Receive("C", CommandFire("B", round / 5, 2 * round % 10 + 1));
        a.Receive("B", CommandStatus(1, round / 5, 2 * round % 10 + 1, CELL_HIT));
    }
    // B is gone by all A has seen: its shot goes at C.
    a.clock.Advance(800);
    ASSERT_TRUE(a.match.State().m_bShotPending);
    EXPECT_EQ(Field(a.Commands().back(), 1), "C");
    const std::string shot = a.Commands().back();
    a.Receive("A", shot);
    ++seen;
    a.Receive("C", CommandStatus(2, FieldInt(shot, 2), FieldInt(shot, 3), CELL_MISS));

    // B and C sink A's fleet, C the last ship; A's "out" has not come back
    // when the turn reaches A again.
    for (int shots = 0; hitOnA < own.size(); ++shots) {
        ASSERT_LT(shots, 100) << "the turn stopped at " << a.match.Turn();
        if (a.match.Turn() == 1) {
            bShootsA();
        } else if (a.match.Turn() == 2) {
            a.Receive("C", CommandFire("A", own[hitOnA].row, own[hitOnA].column));
            ++hitOnA;
            EchoOwn(a, seen, hitOnA < own.size());
        } else {
            a.Receive("A", CommandFire("C", 8, shots % 10));
            a.Receive("C", CommandStatus(2, 8, shots % 10, CELL_MISS));
        }
    }
    ASSERT_EQ(a.match.Turn(), 0);
    ASSERT_FALSE(a.match.State().m_bShotPending);
    const size_t sent = a.Commands().size();
    a.clock.Advance(5000);
    EXPECT_EQ(a.Commands().size(), sent) << "a fleet that is gone fired";
}

}  // namespace
}  // namespace ironwake::bot
