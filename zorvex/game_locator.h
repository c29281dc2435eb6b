#pragma once
// Where the game's program is: --game, or the registry file the game writes
// when it is run once with no arguments, or else where an installation or a
// build puts it, which is then registered.
#include <optional>
#include <string>

namespace ironwake::zorvex {

struct GameLocation {
    std::string path;   // absolute, when found
    std::string error;  // what is wrong and what to do, when not
};

// With no --game and no runnable registration, ironwake next to
// `hostProgram` (zorvex-host's own path), then in the build folder beside it
// (app/qt/ironwake), then in PATH; a game found so is written to the
// registry, so that the next start finds it there. The file is read anew at
// each call.
GameLocation LocateGame(const std::optional<std::string>& gameOption,
                        const std::string& hostProgram);

// Where the computer player's program is: --bot, else ironwake-bot in the
// folder of `hostProgram` (zorvex-host's own path), else in PATH.
GameLocation LocateBot(const std::optional<std::string>& botOption, const std::string& hostProgram);

// zorvex-host's own path, or empty when it cannot be read.
std::string OwnProgramPath();

}  // namespace ironwake::zorvex
