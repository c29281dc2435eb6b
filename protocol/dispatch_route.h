#pragma once
// Which branch a received host text takes, in the dispatcher's order of tests.
#include <string_view>

namespace ironwake {

enum class HostRoute {
    RoomEnter,
    RoomExit,
    Owner,
    Chat,
    Start,
    Fire,
    Status,
    Sunk,
    Reset,
    Ready,
    Out,
    Commit,
    Reveal,
    Cells,
    CheckStatusError,
    Clock,
    Timeout,
    None
};

HostRoute RouteHostMessage(std::string_view sender, std::string_view payload);

}  // namespace ironwake
