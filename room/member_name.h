#pragma once
// The names a room may give its members: each travels as the fourth launch
// token, as the sender of every relayed command and after "[ENTER]" and
// "[EXIT]", so it must survive all three byte for byte.
#include <string>
#include <string_view>
#include <vector>

#include "protocol/host_text.h"

namespace ironwake::zorvex {

// The longest chat line the game lets a player type.
constexpr size_t kMaxChatText = 200;

// A relayed chat line is name, separator, "chat", separator, text; a longer
// name would leave that player's longest lines undeliverable.
constexpr size_t kMaxNameBytes = kMaxHostTextBytes - 1 - 5 - kMaxChatText;

// A name as output shows it (UTF-8, separators visible), a long one cut
// short with an ellipsis.
std::string ShownName(std::string_view name);

// Why a Windows-1252 name cannot be used, or empty when it can.
std::string NameProblem(std::string_view name);

struct ConvertedName {
    std::string bytes;    // Windows-1252, as it travels
    std::string problem;  // empty when the name can be used
};

// A name typed in UTF-8 (command line, console), converted and checked.
ConvertedName ConvertName(std::string_view utf8);

// Checks the names of one room: each on its own, unique ignoring case, and
// the owner's "start" command (every name, with the longest tag) within one
// envelope. Gives the Windows-1252 names in `names` and every problem found.
std::vector<std::string> CheckRoomNames(const std::vector<std::string>& utf8Names,
                                        size_t longestTag, std::vector<std::string>& names);

// Why one player's own name, typed in UTF-8, cannot be used in a room whose
// longest tag is `longestTag` long, or empty when it can.
std::string NickProblem(std::string_view utf8, size_t longestTag);

}  // namespace ironwake::zorvex
