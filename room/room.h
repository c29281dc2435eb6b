#pragma once
// A room: members enter and leave and say game commands, and the room tells
// its listener about each of these in one order, the same for every member.
// The local room orders them itself; a chat server's room (an XMPP
// multi-user chat, say) orders them for us and reports them when they come
// back, so a listener must not expect a report inside the call that asked.
#include <string>

namespace ironwake::zorvex {

class RoomListener {
public:
    virtual void OnMemberEntered(const std::string& name) = 0;
    virtual void OnMemberLeft(const std::string& name) = 0;
    // `command` is a game command as the sender's instance wrote it.
    virtual void OnCommand(const std::string& sender, const std::string& command) = 0;
    // Something about the room itself the players should hear (the
    // connection to a chat server lost or back), Windows-1252.
    virtual void OnRoomNotice(const std::string& /*text*/) {}
    // The member who owns the battle, as the room knows it: once the members
    // are announced, and again whenever it changes. A room that cannot tell
    // (the local one, whose host knows it) says nothing.
    virtual void OnRoomOwner(const std::string& /*name*/) {}

protected:
    ~RoomListener() = default;
};

class Room {
public:
    virtual ~Room() = default;
    virtual void SetListener(RoomListener* listener) = 0;
    // Asks for `name` to enter; false when the room refuses at once (a
    // member of that name, ignoring case, is already there).
    virtual bool Join(const std::string& name) = 0;
    virtual void Leave(const std::string& name) = 0;
    virtual void Say(const std::string& sender, const std::string& command) = 0;
};

}  // namespace ironwake::zorvex
