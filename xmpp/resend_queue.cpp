#include "xmpp/resend_queue.h"

#include <algorithm>

namespace ironwake::zorvex {

ResendQueue::ResendQueue(int firstDelayMs, int mostDelayMs, size_t remembered)
    : m_firstDelayMs(firstDelayMs),
      m_mostDelayMs(std::max(firstDelayMs, mostDelayMs)),
      m_remembered(std::max<size_t>(remembered, 1)),
      m_delayMs(firstDelayMs) {}

bool ResendQueue::Said(const Message& message) {
    const State state = Holding() ? State::Waiting : State::Sent;
    m_entries.push_back({message, state});
    // A room that never answers some: the oldest sent are forgotten, never
    // one still to be sent.
    while (m_entries.size() > m_remembered && m_entries.front().state == State::Sent &&
           m_entries.front().message.id != m_resent) {
        m_entries.pop_front();
    }
    return state == State::Sent;
}

void ResendQueue::Echoed(const std::string& id) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.message.id == id; });
    if (it == m_entries.end() || it->state != State::Sent) {
        return;
    }
    m_entries.erase(it);
    if (id == m_resent) {
        m_resent.clear();
        m_delayMs = m_firstDelayMs;  // the room takes them again
    }
}

ResendQueue::Bounce ResendQueue::Bounced(const std::string& id, bool again, int64_t nowMs) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.message.id == id && e.state == State::Sent;
    });
    if (id.empty() || it == m_entries.end()) {
        return Bounce::NotOurs;
    }
    if (id == m_resent) {
        m_resent.clear();
    }
    if (!again) {
        m_entries.erase(it);
        return Bounce::Lost;
    }
    it->state = State::Bounced;
    if (m_dueAtMs < 0) {
        m_dueAtMs = nowMs + m_delayMs;
        m_delayMs = std::min(m_delayMs * 2, m_mostDelayMs);
    }
    return Bounce::Again;
}

std::vector<ResendQueue::Message> ResendQueue::Due(int64_t nowMs) {
    if (m_dueAtMs >= 0 && nowMs >= m_dueAtMs) {
        m_dueAtMs = -1;
        m_recovering = true;
    }
    if (!m_recovering || m_dueAtMs >= 0 || !m_resent.empty()) {
        return {};
    }
    auto next = std::find_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return e.state != State::Sent; });
    if (next == m_entries.end()) {
        m_recovering = false;  // all out and back: as before the bounce
        return {};
    }
    next->state = State::Sent;
    m_resent = next->message.id;
    return {next->message};
}

int64_t ResendQueue::NextDueMs(int64_t nowMs) const {
    if (m_dueAtMs >= 0) {
        return m_dueAtMs;
    }
    return m_recovering && m_resent.empty() ? nowMs : -1;
}

void ResendQueue::Clear() {
    m_entries.clear();
    m_dueAtMs = -1;
    m_recovering = false;
    m_resent.clear();
    m_delayMs = m_firstDelayMs;
}

}  // namespace ironwake::zorvex
