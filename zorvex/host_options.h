#pragma once
// The command line of zorvex-host.
#include <optional>
#include <string>
#include <vector>

namespace ironwake::zorvex {

struct HostOptions {
    bool help = false;
    std::optional<std::string> gamePath;  // --game
    std::optional<std::string> botPath;   // --bot
    std::optional<std::string> botLevel;  // --bot-level: easy, normal or hard
    std::vector<std::string> names;       // as typed, UTF-8, "bot:" kept
};

// Reads the arguments after the program's name. Nothing and the reason in
// `error` when they cannot be used; names are checked separately.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args,
                                            std::string& error);

// What --help prints.
std::string HostHelpText();

}  // namespace ironwake::zorvex
