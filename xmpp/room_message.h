#pragma once
// A message of a chat server's room, as the transport adapter read it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ironwake::zorvex {

// A room message as the adapter read it.
struct RoomMessage {
    std::string nick;                    // the sender's nick in the room; empty: the room
    std::string stanzaId;                // the room's id for it, empty if none
    std::string originId;                // the sender's id for it, empty if none
    bool history = false;                // delayed: a replay of the room's history
    int64_t stampSecs = -1;              // the history's time stamp, if any
    std::optional<std::string> payload;  // our command element's text, if any
    std::string body;                    // UTF-8
    // The sending host's numbering of its commands; 0: not numbered.
    std::string session;
    uint64_t number = 0;
    // The commands after the first in a combined message (undecoded),
    // numbered from `number` + 1.
    std::vector<std::string> following;
    std::string occupantId;  // the room's id of its sender (XEP-0421), if any
};

}  // namespace ironwake::zorvex
