#pragma once
// Sits between the host's relay and its room (local or a chat server's):
// passes everything through and keeps the list of members for the window;
// the games guide their players themselves. LinkWatch turns what
// a chat server's room reports of its connection into what the window shows.
#include <functional>
#include <string>
#include <vector>

#include "room/room.h"
#include "room_window/room_choices.h"
#include "xmpp/room_session.h"

namespace ironwake::zorvex::window {

class RoomTap : public Room, private RoomListener {
public:
    explicit RoomTap(Room& inner);

    // The members present, in the order they came, Windows-1252.
    std::function<void(const std::vector<std::string>&)> onMembers;
    const std::vector<std::string>& Members() const { return m_members; }

    void SetListener(RoomListener* listener) override;
    bool Join(const std::string& name) override { return m_inner.Join(name); }
    void Leave(const std::string& name) override { m_inner.Leave(name); }
    void Say(const std::string& sender, const std::string& command) override {
        m_inner.Say(sender, command);
    }

private:
    void OnMemberEntered(const std::string& name) override;
    void OnMemberLeft(const std::string& name) override;
    void OnCommand(const std::string& sender, const std::string& command) override;
    void OnRoomNotice(const std::string& text) override;
    void OnRoomOwner(const std::string& name) override { m_listener->OnRoomOwner(name); }

    Room& m_inner;
    RoomListener* m_listener = nullptr;
    std::vector<std::string> m_members;
};

// What the window shows of a chat server's room.
struct LinkView {
    ShownState state = ShownState::Connecting;
    std::string failure;    // UTF-8, in the player's words; empty: none
    std::string freshRoom;  // a room to play in instead, when this one is another's
};

class LinkWatch final : public SessionObserver {
public:
    // `choices` name the room, nick and account the failures speak of.
    explicit LinkWatch(RoomChoices choices) : m_choices(std::move(choices)) {}

    std::function<void(const LinkView&)> onView;
    // UTF-8 nicks, ours first.
    std::function<void(const std::vector<std::string>&)> onMembers;
    const LinkView& View() const { return m_view; }

    void OnLinkState(LinkState state, const std::string& why) override;
    void OnOccupants(const std::vector<std::string>& nicks) override;

private:
    RoomChoices m_choices;
    LinkView m_view;
    bool m_entered = false;  // the room let us in at least once
};

}  // namespace ironwake::zorvex::window
