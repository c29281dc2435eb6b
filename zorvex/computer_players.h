#pragma once
// Members of a local room played by the computer: a NAME typed "bot:NAME" is
// started with ironwake-bot in place of the game's window.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ironwake::zorvex {

// Letters in any case.
constexpr std::string_view kBotPrefix = "bot:";

// Takes the prefix off every name that has it; for each name, whether it
// had it.
std::vector<bool> TakeBotPrefixes(std::vector<std::string>& names);

struct ComputerPlayers {
    std::string program;      // ironwake-bot, when any seat has one
    std::string level;        // empty: the player's own default
    std::vector<bool> seats;  // per name, in order
    bool Plays(size_t index) const { return index < seats.size() && seats[index]; }
};

// What a computer player is told beyond the game's own environment: its
// level, and when it owns the game the room's size, so that it starts the
// battle once every member is in.
std::vector<std::pair<std::string, std::string>> ComputerPlayerEnvironment(
    const ComputerPlayers& players, bool owner, size_t roomSize);

}  // namespace ironwake::zorvex
