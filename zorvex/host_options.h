#pragma once
// The command line of zorvex-host.
#include <optional>
#include <string>
#include <vector>

#include "zorvex/online_game.h"

namespace ironwake::zorvex {

struct HostOptions {
    bool help = false;
    std::optional<std::string> gamePath;   // --game
    std::optional<std::string> botPath;    // --bot
    std::optional<std::string> botLevel;   // --bot-level: easy, normal or hard
    std::vector<std::string> names;        // as typed, UTF-8, "bot:" kept
    std::optional<std::string> recordDir;  // --record
    bool noRecord = false;                 // --no-record
    bool recordChat = false;               // --record-chat
    // --xmpp: a room on a chat server in place of the local one; checked
    // separately, as the room window's choices are.
    std::optional<OnlineGame> xmpp;
    // --rooms: the chat service whose Ironwake rooms to list; the login is
    // that of `xmpp` (its room and nick unused).
    std::optional<std::string> rooms;
};

// Reads the arguments after the program's name. Nothing and the reason in
// `error` when they cannot be used; names are checked separately.
std::optional<HostOptions> ParseHostOptions(const std::vector<std::string>& args,
                                            std::string& error);

// What --help prints.
std::string HostHelpText();

}  // namespace ironwake::zorvex
