#pragma once
// Plays one game window through a whole match as a person would, with
// xdotool: Start the Battle (when it owns the game), Random Placement,
// Ready!, then shots row by row at the first opponent still in, until the
// winner line. Reads the window's trace to know what happened.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/game_screen.h"
#include "tests/support/game_traces.h"

namespace ironwake::testing {

using Fields = std::vector<std::string>;

// The fields of a traced command: "status<FE>1<FE>2" -> {status, 1, 2}.
Fields SplitFields(const std::string& command);

// The commands `name`'s trace received, as sender and fields.
std::vector<std::pair<std::string, Fields>> ReceivedCommands(const Traces& traces,
                                                             const std::string& name);

struct MatchResult {
    std::vector<std::string> roster;  // in the order of the start
    std::string winner;               // empty when the match did not end
    size_t fired = 0;                 // shots the window sent
    std::string problem;              // why it stopped, when it did
};

// `players` is how many the start must name; `running` says whether the
// room is still there.
MatchResult PlayMatch(const GameScreen& screen, const GameWindow& window, const Traces& traces,
                      const std::string& name, size_t players,
                      const std::function<bool()>& running);

}  // namespace ironwake::testing
