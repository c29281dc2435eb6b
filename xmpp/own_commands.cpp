/*
 * Follows each command from sending until the room echoes or refuses it. Send files it under a
 * fresh origin id, by which Echoed and Refused find it again. KeepUnechoed moves what is still
 * open back to the kept queue, which SendKept empties one at a time.
 */
#include "xmpp/own_commands.h"

#include <algorithm>

namespace ironwake::zorvex {

OwnCommands::OwnCommands(std::string sessionId, size_t most)
    : m_sessionId(std::move(sessionId)), m_most(most) {}

OwnCommands::Outgoing OwnCommands::Send(const std::string& command) {
    return Send(command, ++m_lastNumber);
}

OwnCommands::Outgoing OwnCommands::Send(const std::string& command, uint64_t number) {
    std::string origin = m_sessionId + "-" + std::to_string(++m_lastOrigin);
    m_unechoed.push_back({command, number, origin});
    if (m_unechoed.size() > m_most) {
        m_unechoed.pop_front();
    }
    return {command, origin, number};
}

bool OwnCommands::Keep(const std::string& command) {
    if (m_kept.size() >= m_most) {
        return false;
    }
    // Number 0 marks a command not numbered yet; SendKept gives it one when it goes out.
    m_kept.push_back({command, 0, {}});
    return true;
}

OwnCommands::Outgoing OwnCommands::SendKept() {
    // The kept queue must not be empty here.
    Command kept = std::move(m_kept.front());
    m_kept.pop_front();
    // A command sent before keeps its number and gets only a new origin id.
    return kept.number == 0 ? Send(kept.command) : Send(kept.command, kept.number);
}

void OwnCommands::Echoed(const std::string& originId) {
    auto it = std::find_if(m_unechoed.begin(), m_unechoed.end(),
                           [&](const Command& c) { return c.originId == originId; });
    if (it != m_unechoed.end()) {
        // An echo also settles every command sent before it.
        m_unechoed.erase(m_unechoed.begin(), it + 1);
    }
}

void OwnCommands::Refused(const std::string& originId, bool numberReused) {
    auto it = std::find_if(m_unechoed.begin(), m_unechoed.end(),
                           [&](const Command& c) { return c.originId == originId; });
    if (it == m_unechoed.end()) {
        return;
    }
    const uint64_t number = it->number;
    m_unechoed.erase(it);
    if (!numberReused || number == 0 || m_lastNumber < number) {
        return;
    }
    // Closes the hole: if 5 is refused and 7 was the last, 6 and 7 become 5 and 6, and the next
    // new command is 7.
    for (Command& unechoed : m_unechoed) {
        unechoed.number -= unechoed.number > number ? 1 : 0;
    }
    for (Command& kept : m_kept) {
        kept.number -= kept.number > number ? 1 : 0;
    }
    --m_lastNumber;
}

void OwnCommands::KeepUnechoed() {
    std::deque<Command> again;
    again.swap(m_unechoed);
    // Going backwards while pushing to the front keeps the sending order, ahead of commands
    // already kept.
    for (auto it = again.rbegin(); it != again.rend(); ++it) {
        m_kept.push_front({it->command, it->number, {}});
    }
}

}  // namespace ironwake::zorvex
