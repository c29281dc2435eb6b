/*
 * Decides when each message may go out, so that the order of Said survives bounces and silence.
 * Said and Due hand messages to the caller to send; Echoed and Bounced report what became of them
 * and free the place in m_out. The caller passes the time in and asks NextDueMs when to call Due
 * again.
 */
#include "xmpp/resend_queue.h"

#include <algorithm>

namespace ironwake::zorvex {

ResendQueue::ResendQueue(int firstDelayMs, int mostDelayMs, size_t remembered, int echoWaitMs)
    : m_firstDelayMs(firstDelayMs),
      m_mostDelayMs(std::max(firstDelayMs, mostDelayMs)),
      m_remembered(std::max<size_t>(remembered, 1)),
      m_echoWaitMs(std::max(echoWaitMs, 0)),
      m_delayMs(firstDelayMs) {}

bool ResendQueue::Holding() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry& e) { return e.state != State::Sent; });
}

bool ResendQueue::MayPut(int64_t nowMs) const {
    // A pending retry blocks everything, even after its time has come, until Due clears it.
    return m_dueAtMs < 0 && (m_out.empty() || nowMs - m_outAtMs >= m_echoWaitMs);
}

void ResendQueue::Out(const Message& message, int64_t nowMs) {
    m_out = message.id;
    m_outAtMs = nowMs;
    m_mostPut = std::max(m_mostPut, message.number);
}

bool ResendQueue::Said(const Message& message, int64_t nowMs) {
    // A new message may not overtake one that waits, even when the way is free.
    const bool now = !Holding() && MayPut(nowMs);
    m_entries.push_back({message, now ? State::Sent : State::Waiting});
    if (now) {
        Out(message, nowMs);
    }
    // A room that never answers some: the oldest sent are forgotten, never
    // one still to be sent.
    while (m_entries.size() > m_remembered && m_entries.front().state == State::Sent &&
           m_entries.front().message.id != m_out) {
        m_entries.pop_front();
    }
    return now;
}

void ResendQueue::Echoed(const std::string& id) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const Entry& e) { return e.message.id == id; });
    if (it == m_entries.end() || it->state != State::Sent) {
        return;
    }
    m_entries.erase(it);
    if (id == m_out) {
        m_out.clear();
        // A late echo of an earlier message does not reset the delay, since it is not the one out.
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
    if (id == m_out) {
        m_out.clear();
    }
    if (!again) {
        const Message lost = it->message;
        m_entries.erase(it);
        if (lost.number == 0 || lost.number != m_mostPut) {
            return Bounce::Lost;
        }
        // Moves the numbers down: with 7 lost and 8 and 9 waiting, they become 7 and 8, and the
        // highest put is 6.
        m_mostPut = lost.number - 1;
        for (Entry& e : m_entries) {
            if (e.message.session == lost.session && e.message.number > lost.number) {
                --e.message.number;
            }
        }
        return Bounce::LostNumberReused;
    }
    it->state = State::Bounced;
    // One retry time serves all bounced entries. With the default delays, successive retries wait
    // 1, 2, 4, 8 and again 8 seconds.
    if (m_dueAtMs < 0) {
        m_dueAtMs = nowMs + m_delayMs;
        m_delayMs = std::min(m_delayMs * 2, m_mostDelayMs);
    }
    return Bounce::Again;
}

std::vector<ResendQueue::Message> ResendQueue::Due(int64_t nowMs) {
    if (m_dueAtMs >= 0 && nowMs >= m_dueAtMs) {
        m_dueAtMs = -1;
    }
    if (!MayPut(nowMs)) {
        return {};
    }
    // The first entry not sent is the oldest said, whether it bounced or never went. At most one
    // is returned for each call.
    auto next = std::find_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return e.state != State::Sent; });
    if (next == m_entries.end()) {
        return {};
    }
    next->state = State::Sent;
    Out(next->message, nowMs);
    return {next->message};
}

int64_t ResendQueue::NextDueMs(int64_t nowMs) const {
    if (m_dueAtMs >= 0) {
        return m_dueAtMs;
    }
    if (!Holding()) {
        return -1;
    }
    return m_out.empty() ? nowMs : m_outAtMs + m_echoWaitMs;
}

// m_mostPut stays, so numbers already used still count after a new entry.
void ResendQueue::Clear() {
    m_entries.clear();
    m_dueAtMs = -1;
    m_out.clear();
    m_delayMs = m_firstDelayMs;
}

}  // namespace ironwake::zorvex
