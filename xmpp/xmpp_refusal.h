#pragma once
// What a chat server's refusal means to a player: each stanza error
// condition (RFC 6120, by its element's name) in words, what happened and
// what to try, for the host's output and the room window. The words start
// in lower case and end without a stop, to follow "cannot enter the room
// ROOM: ".
#include <string>

namespace ironwake::zorvex {

struct RefusalPlace {
    std::string room;  // room@service
    std::string nick;  // UTF-8
};

// Why the room would not let us in.
std::string EntryRefusal(const std::string& condition, const RefusalPlace& place);

// The room's address names a service that answers as no chat service, or
// does not answer at all.
std::string NoChatServiceRefusal(const std::string& service);

// A new room is locked until its creator has set it up, and several
// players entering at once meet it so: worth trying again for a while.
bool RoomNotReady(const std::string& condition);

// Said when the room stayed closed that long.
std::string NotReadyRefusal(const RefusalPlace& place, int waitedSecs);

// Why the room would not take a message of ours; `again` when it is to be
// sent again (the server said to wait), else it is lost.
std::string BounceRefusal(const std::string& condition, bool again);

}  // namespace ironwake::zorvex
