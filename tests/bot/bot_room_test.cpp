// Computer players through the fake host: whole matches to a winner, their
// manners in the room and their pace.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/dispatch_route.h"
#include "protocol/host_text.h"
#include "tests/bot/bot_room.h"
#include "tests/support/match_fixture.h"

namespace ironwake::bot {
namespace {

using ::ironwake::testing::KnownBoard;
using ::ironwake::testing::LogInsertion;
using testing::BotRoom;

const std::vector<std::string> kFive = {"Ada", "Hal", "Kit", "Max", "Zoe"};

BotSettings Level(BotLevel level, uint64_t seed, int roomSize = 0) {
    BotSettings settings;
    settings.level = level;
    settings.seed = seed;
    settings.roomSize = roomSize;
    return settings;
}

// A seat's log keeps no colours: the winner line is known by its words.
std::string LastWinLine(const ::ironwake::testing::FakePlatform& platform) {
    std::string line;
    for (const LogInsertion& entry : platform.LogLines()) {
        if (entry.text.find(" wins the game!! ***") != std::string::npos) {
            line = entry.text;
        }
    }
    return line;
}

int WreckCount(const Match& match, int position) {
    int wrecks = 0;
    for (uint8_t code : KnownBoard(match, position)) {
        wrecks += code == CELL_WRECK;
    }
    return wrecks;
}

class FiveBots : public ::testing::TestWithParam<BotLevel> {};

TEST_P(FiveBots, PlayToOneWinnerOnIdenticalBoards) {
    BotRoom room;
    for (size_t i = 0; i < kFive.size(); ++i) {
        room.JoinBot(kFive[i], i == 0, Level(GetParam(), 100 + i, 5));
    }
    room.host.Pump();
    // The battle is on and waits for the first shot; a latecomer is in the
    // room but not on the roster.
    ASSERT_TRUE(room.host.MatchOf(0).BattleOn());
    const int late = room.JoinBot("Late", false, Level(GetParam(), 99));
    room.Settle();

    const Match& first = room.host.MatchOf(0);
    const std::string winLine = LastWinLine(room.host.Platform(0));
    ASSERT_FALSE(winLine.empty()) << "no winner";
    int losers = 0;
    for (int m = 0; m < 5; ++m) {
        SCOPED_TRACE(kFive[static_cast<size_t>(m)]);
        const Match& match = room.host.MatchOf(m);
        EXPECT_TRUE(match.GameOver());
        EXPECT_EQ(match.State().m_nOwnIndex, m);
        EXPECT_EQ(LastWinLine(room.host.Platform(m)), winLine);
        EXPECT_EQ(match.State().m_strStatus, winLine);
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(KnownBoard(match, p), KnownBoard(first, p)) << "board " << p;
        }
        // A loser's fleet lies in wrecks on every board; the winner's does not.
        const bool out = first.Players().Mark(m) == 1;
        losers += out;
        EXPECT_EQ(WreckCount(first, m) == 20, out);
    }
    EXPECT_EQ(losers, 4);
    int winner = 0;
    while (first.Players().Mark(winner) != 0) {
        ++winner;
    }
    EXPECT_EQ(winLine, "*** " + first.Players().Text(winner) + " wins the game!! ***");

    // Every shot went at someone on the roster, still in, and not the shooter.
    std::set<std::string> out;
    int fires = 0;
    for (const std::string& text : room.host.Relayed()) {
        const HostText split = SplitHostText(text);
        const HostRoute route = RouteHostMessage(split.sender, split.payload);
        if (route == HostRoute::Out) {
            out.insert(split.sender);
        } else if (route == HostRoute::Fire) {
            ++fires;
            const std::string target = Field(split.payload, 1);
            EXPECT_NE(target, split.sender);
            EXPECT_NE(std::find(kFive.begin(), kFive.end(), target), kFive.end()) << target;
            EXPECT_EQ(out.count(target), 0u) << split.sender << " fired at " << target;
            EXPECT_EQ(out.count(split.sender), 0u) << split.sender << " fired while out";
        } else if (text.find("Error in CheckStatus") != std::string::npos) {
            ADD_FAILURE() << "a cell was shot twice";
        }
    }
    EXPECT_LE(fires, 4 * 100);

    // A greeting when each came in and one "good game" at the end, no more;
    // the latecomer greets, never places, readies nor fires.
    for (const std::string& name : kFive) {
        const std::vector<std::string> chat = room.ChatOf(name);
        ASSERT_EQ(chat.size(), 2u) << name;
        EXPECT_EQ(chat[0], room.Bot(0)->Greeting());
        EXPECT_EQ(chat[1], BotPlayer::kFarewell);
    }
    EXPECT_EQ(room.CommandsOf("Late"),
              std::vector<std::string>{"chat" + std::string(1, COMMAND_SEP) +
                                       room.Bot(late)->Greeting()});
}

INSTANTIATE_TEST_SUITE_P(Levels, FiveBots,
                         ::testing::Values(BotLevel::Easy, BotLevel::Normal, BotLevel::Hard),
                         [](const auto& info) { return std::string(BotLevelName(info.param)); });

TEST(BotPace, EachShotWaitsTheDelay) {
    BotRoom room;
    BotSettings slow = Level(BotLevel::Hard, 1, 2);
    slow.shotDelayMs = 1500;
    room.JoinBot("Ada", true, slow);
    room.JoinBot("Hal", false, slow);
    room.host.Pump();
    ASSERT_TRUE(room.host.MatchOf(0).BattleOn());
    auto fires = [&] {
        int n = 0;
        for (const std::string& text : room.host.Relayed()) {
            n += text.find("fire") != std::string::npos;
        }
        return n;
    };
    // Nothing is fired before the delay has passed, one shot once it has.
    room.clock.Advance(1499);
    room.host.Pump();
    EXPECT_EQ(fires(), 0);
    room.clock.Advance(1);
    room.host.Pump();
    EXPECT_EQ(fires(), 1);
    EXPECT_EQ(room.clock.NextDue(), 3000) << "the next shot waits as long again";
}

TEST(BotOwner, StartsOnceTheRoomHasBeenQuiet) {
    BotRoom room;
    room.JoinBot("Ada", true);
    room.JoinBot("Hal", false);
    room.host.Pump();
    room.clock.Advance(2000);
    room.host.Pump();
    EXPECT_FALSE(room.host.MatchOf(0).State().m_bRosterSet);
    // A new arrival starts the quiet time anew and gets onto the roster.
    room.JoinBot("Kit", false);
    room.host.Pump();
    room.clock.Advance(2999);
    room.host.Pump();
    EXPECT_FALSE(room.host.MatchOf(0).State().m_bRosterSet);
    room.clock.Advance(1);
    room.host.Pump();
    EXPECT_TRUE(room.host.MatchOf(2).BattleOn());
    EXPECT_EQ(room.host.MatchOf(2).State().m_nPlayers, 3);
}

TEST(BotOwner, WaitsLongForTheRoomSizeItWasToldOfThenPlaysWithWhoCame) {
    BotRoom room;
    room.JoinBot("Ada", true, Level(BotLevel::Hard, 1, 3));
    room.JoinBot("Hal", false);
    room.host.Pump();
    room.clock.Advance(29999);
    room.host.Pump();
    EXPECT_FALSE(room.host.MatchOf(0).State().m_bRosterSet);
    room.clock.Advance(1);
    room.host.Pump();
    EXPECT_TRUE(room.host.MatchOf(1).BattleOn());
    EXPECT_EQ(room.host.MatchOf(1).State().m_nPlayers, 2);
}

// A person owns the game and resets it in the middle of the battle: the
// bots drop what they were about and play the next match from its start.
TEST(BotMatch, AResetEndsTheMatchAndTheNextIsPlayedAnew) {
    BotRoom room;
    const int owner = room.JoinPerson("Pat", true);
    room.JoinBot("Hal", false, Level(BotLevel::Normal, 5));
    room.JoinBot("Kit", false, Level(BotLevel::Normal, 6));
    room.host.Pump();
    CGameDlg& pat = room.host.Dlg(owner);
    auto begin = [&] {
        pat.StartBattle();
        room.host.Pump();
        ::ironwake::testing::PlaceFleet(pat, ::ironwake::testing::StandardFleet());
        pat.DeclareReady();
        room.host.Pump();
    };
    begin();
    ASSERT_TRUE(pat.BattleOn());
    // Pat's own turn first: Pat shoots Hal, then the bots take their turns.
    ::ironwake::testing::Aim(pat, 1);
    ::ironwake::testing::ClickTargetCell(pat, 0, 0);
    room.host.Pump();
    room.clock.Advance(800);  // Hal's shot
    room.host.Pump();
    ASSERT_TRUE(room.host.MatchOf(2).Turn() == 2);
    pat.OnResetGame();  // while Kit's shot is waiting
    room.host.Pump();
    room.clock.Advance(5000);
    room.host.Pump();
    EXPECT_FALSE(room.host.MatchOf(2).BattleOn());
    EXPECT_EQ(room.CommandsOf("Kit").size(), 2u) << "greeting and ready only";

    begin();
    EXPECT_TRUE(room.host.MatchOf(1).BattleOn());
    for (const char* name : {"Hal", "Kit"}) {
        const auto commands = room.CommandsOf(name);
        EXPECT_EQ(std::count(commands.begin(), commands.end(), "ready"), 2) << name;
    }
    // Each bot's own board holds one whole fleet again, nothing shot on it.
    for (int m : {1, 2}) {
        const Match& match = room.host.MatchOf(m);
        int shipCells = 0;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                shipCells +=
                    IsShipCode(match.State().m_boards.Cell(match.State().m_nOwnIndex, r, c));
            }
        }
        EXPECT_EQ(shipCells, 20);
    }
}

TEST(BotRoomLife, LeavesWhenEveryoneElseHasLeft) {
    BotRoom room;
    const int pat = room.JoinPerson("Pat", true);
    const int hal = room.JoinBot("Hal", false);
    room.Settle();
    EXPECT_EQ(room.Leaves(hal), 0) << "alone before anyone came is not left";
    room.host.Leave(pat);
    room.host.Pump();
    EXPECT_EQ(room.Leaves(hal), 1);
}

TEST(BotRoomLife, LeavesAfterTheGameWhenToldTo) {
    BotRoom room;
    BotSettings settings = Level(BotLevel::Hard, 3, 2);
    settings.leaveAfterGameMs = 2000;
    room.JoinBot("Ada", true, settings);
    room.JoinBot("Hal", false, settings);
    room.host.Pump();
    while (!room.host.MatchOf(0).GameOver() && room.clock.RunNext()) {
        room.host.Pump();
    }
    ASSERT_TRUE(room.host.MatchOf(1).GameOver());
    const int64_t over = room.clock.Now();
    room.clock.Advance(1999);
    EXPECT_EQ(room.Leaves(0) + room.Leaves(1), 0);
    room.clock.Advance(1);
    EXPECT_EQ(room.Leaves(0), 1);
    EXPECT_EQ(room.Leaves(1), 1);
    EXPECT_EQ(room.clock.Now(), over + 2000);
}

}  // namespace
}  // namespace ironwake::bot
