#pragma once
// Where the game's program is: --game, or the registry file the game writes
// when it is run once with no arguments.
#include <optional>
#include <string>

namespace ironwake::zorvex {

struct GameLocation {
    std::string path;   // absolute, when found
    std::string error;  // what is wrong and what to do, when not
};

GameLocation LocateGame(const std::optional<std::string>& gameOption);

// Where the computer player's program is: --bot, else ironwake-bot in the
// folder of `hostProgram` (zorvex-host's own path), else in PATH.
GameLocation LocateBot(const std::optional<std::string>& botOption, const std::string& hostProgram);

// zorvex-host's own path, or empty when it cannot be read.
std::string OwnProgramPath();

}  // namespace ironwake::zorvex
