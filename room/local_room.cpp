/*
 * Keeps the member list of an in-process room and passes each entry, exit and command straight to
 * the listener. Names are matched without regard to case but stored as they entered. The list is
 * changed before the listener is told, so a listener that calls back sees the new state.
 */
#include "room/local_room.h"

#include <algorithm>

#include "protocol/cp1252.h"

namespace ironwake::zorvex {

std::vector<std::string>::iterator LocalRoom::Find(const std::string& name) {
    return std::find_if(m_members.begin(), m_members.end(),
                        [&](const std::string& member) { return EqualsNoCase(member, name); });
}

bool LocalRoom::Join(const std::string& name) {
    if (Find(name) != m_members.end()) {
        return false;
    }
    m_members.push_back(name);
    if (m_listener != nullptr) {
        m_listener->OnMemberEntered(name);
    }
    return true;
}

void LocalRoom::Leave(const std::string& name) {
    auto it = Find(name);
    if (it == m_members.end()) {
        return;
    }
    // Erasing destroys the stored name, and the listener must hear that spelling, not the
    // caller's.
    std::string member = *it;  // as it entered
    m_members.erase(it);
    if (m_listener != nullptr) {
        m_listener->OnMemberLeft(member);
    }
}

void LocalRoom::Say(const std::string& sender, const std::string& command) {
    // Only members speak in a room.
    if (Find(sender) != m_members.end() && m_listener != nullptr) {
        m_listener->OnCommand(sender, command);
    }
}

}  // namespace ironwake::zorvex
