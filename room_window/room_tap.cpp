/*
 * Relays a room's events to the host while copying out what the window shows. RoomTap makes itself
 * the inner room's listener and keeps its own member list; LinkWatch folds each state a session
 * reports into one LinkView and hands that to onView. The window's callbacks may be left unset.
 */
#include "room_window/room_tap.h"

#include <algorithm>

#include "room_window/room_choices.h"

namespace ironwake::zorvex::window {

RoomTap::RoomTap(Room& inner) : m_inner(inner) {}

// The relaying methods follow m_listener without a test, so it is set before the inner room is
// given the tap, and a null listener takes the tap off the inner room as well.
void RoomTap::SetListener(RoomListener* listener) {
    m_listener = listener;
    m_inner.SetListener(listener != nullptr ? this : nullptr);
}

void RoomTap::OnMemberEntered(const std::string& name) {
    // The list changes before the host is told, so Members() is already right while the listener
    // runs.
    m_members.push_back(name);
    m_listener->OnMemberEntered(name);
    if (onMembers) {
        onMembers(m_members);
    }
}

void RoomTap::OnMemberLeft(const std::string& name) {
    m_members.erase(std::remove(m_members.begin(), m_members.end(), name), m_members.end());
    m_listener->OnMemberLeft(name);
    if (onMembers) {
        onMembers(m_members);
    }
}

void RoomTap::OnCommand(const std::string& sender, const std::string& command) {
    m_listener->OnCommand(sender, command);
}

void RoomTap::OnRoomNotice(const std::string& text) {
    m_listener->OnRoomNotice(text);
}

void LinkWatch::OnLinkState(LinkState state, const std::string& why) {
    switch (state) {
        case LinkState::Connecting:
            m_view.state = ShownState::Connecting;
            break;
        case LinkState::InRoom:
            m_view.state = ShownState::InRoom;
            // Stays true through later cuts: a session that was in the room, was cut off and then
            // ended is shown as Gone, not as NotEntered.
            m_entered = true;
            break;
        case LinkState::CutOff:
            // The reason changes while it tries; the window only says it tries.
            m_view.state = ShownState::CutOff;
            break;
        case LinkState::Gone:
            m_view.state = ShownState::Gone;
            if (!why.empty() && why != kLeftReason) {
                m_view.failure = ExplainFailure(why, m_choices);
                m_view.freshRoom = FreshRoomOffered(why);
                // Said so, not taken for leaving a room we were in.
                if (!m_entered) {
                    m_view.state = ShownState::NotEntered;
                    m_view.failure = "Could not enter the room: " + m_view.failure;
                }
            }
            break;
    }
    if (onView) {
        onView(m_view);
    }
}

void LinkWatch::OnOccupants(const std::vector<std::string>& nicks) {
    if (onMembers) {
        onMembers(nicks);
    }
}

}  // namespace ironwake::zorvex::window
