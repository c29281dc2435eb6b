#pragma once
// One line typed at the host's console.
#include <string>
#include <string_view>

namespace ironwake::zorvex {

struct ConsoleCommand {
    // Join: a member with a game or computer player ("enter" or "join");
    // Guest: one without, at the console.
    enum class Kind { Empty, Join, Guest, Leave, Say, Who, Help, Quit, Wrong };
    Kind kind = Kind::Empty;
    std::string name;   // as typed, UTF-8
    std::string text;   // for Say, as typed, UTF-8
    std::string error;  // for Wrong
};

ConsoleCommand ParseConsoleLine(std::string_view line);

// What help prints.
std::string ConsoleHelpText();

}  // namespace ironwake::zorvex
