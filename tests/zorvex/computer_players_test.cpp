/*
 * Tests how a bot prefix on a player name becomes one flag per seat, and how such flags and a
 * level decide who plays a seat and what environment its program gets.
 */
#include "zorvex/computer_players.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

TEST(ComputerPlayers, ThePrefixMarksASeatAndLeavesTheName) {
    std::vector<std::string> names = {"you", "bot:hal", "BOT:Ada", "bot:", "robot:x", "bot"};
    // The prefix counts in either case, but only whole and at the start: robot:x and a bare bot
    // without the colon stay people.
    EXPECT_EQ(TakeBotPrefixes(names), (std::vector<bool>{false, true, true, true, false, false}));
    // An empty name is left for the name check to refuse.
    EXPECT_EQ(names, (std::vector<std::string>{"you", "hal", "Ada", "", "robot:x", "bot"}));
}

TEST(ComputerPlayers, TheOwnersSeatLearnsTheRoomsSize) {
    ComputerPlayers players{"/bin/ironwake-bot", "easy", {true, false, true}};
    EXPECT_EQ(ComputerPlayerEnvironment(players, true, 3),
              (Env{{"IRONWAKE_BOT_LEVEL", "easy"}, {"IRONWAKE_BOT_ROOM_SIZE", "3"}}));
    EXPECT_EQ(ComputerPlayerEnvironment(players, false, 3), (Env{{"IRONWAKE_BOT_LEVEL", "easy"}}));
    players.level.clear();
    EXPECT_EQ(ComputerPlayerEnvironment(players, false, 3), Env{});
    EXPECT_TRUE(players.Plays(0));
    EXPECT_FALSE(players.Plays(1));
    // Seat 7 lies past the three flags and must read as a person's.
    EXPECT_FALSE(players.Plays(7));
}

}  // namespace
}  // namespace ironwake::zorvex
