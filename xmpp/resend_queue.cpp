/*
 * Keeps this host's messages in the order they were said until the room has answered for them, and
 * decides when the next may go. Said puts one out at once when nothing waits before it; the rest,
 * and what came through Queue, go out through Due, at the time NextDueMs gives. Echoed and Bounced
 * settle the entries of a stanza by its id. The latest stanza is awaited in m_out, and m_dueAtMs,
 * when not negative, holds sending back after a bounce.
 */
#include "xmpp/resend_queue.h"

#include <algorithm>

#include "xmpp/xmpp_codec.h"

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

// Two things hold the next stanza back: the delay after a bounce, and a stanza still unanswered.
// With an echo wait of 5000, one put out at 0 blocks up to 4999 and no longer at 5000. A delay
// that has run out still blocks here until Due resets it to -1.
bool ResendQueue::MayPut(int64_t nowMs) const {
    return m_dueAtMs < 0 && (m_out.empty() || nowMs - m_outAtMs >= m_echoWaitMs);
}

void ResendQueue::Out(Entry& entry, const std::string& stanza, int64_t nowMs) {
    entry.state = State::Sent;
    entry.stanza = stanza;
    m_out = stanza;
    m_outAtMs = nowMs;
    // A message sent again may have a lower number than one already out, so the maximum is kept.
    m_mostPut = std::max(m_mostPut, entry.message.number);
}

bool ResendQueue::Queue(const Message& message, int64_t nowMs) {
    m_entries.push_back({message, State::Waiting, {}});
    Forget();
    return MayPut(nowMs);
}

void ResendQueue::Forget() {
    // A room that never answers some: the oldest sent are forgotten, never
    // one still to be sent.
    while (m_entries.size() > m_remembered && m_entries.front().state == State::Sent &&
           m_entries.front().stanza != m_out) {
        m_entries.pop_front();
    }
}

bool ResendQueue::Said(const Message& message, int64_t nowMs) {
    // Asked before the push: the new entry is itself waiting and would make Holding true.
    const bool now = !Holding() && MayPut(nowMs);
    m_entries.push_back({message, State::Waiting, {}});
    if (now) {
        Out(m_entries.back(), message.id, nowMs);
    }
    Forget();
    return now;
}

void ResendQueue::Echoed(const std::string& id) {
    const auto carried = [&](const Entry& e) { return e.state == State::Sent && e.stanza == id; };
    auto end = std::remove_if(m_entries.begin(), m_entries.end(), carried);
    if (id.empty() || end == m_entries.end()) {
        return;
    }
    m_entries.erase(end, m_entries.end());
    // A late echo of an earlier stanza removes its entries but leaves the wait for the newer one,
    // and the delay, as they are.
    if (id == m_out) {
        m_out.clear();
        m_delayMs = m_firstDelayMs;  // the room takes them again
    }
}

ResendQueue::Bounce ResendQueue::Bounced(const std::string& id, bool again, int64_t nowMs,
                                         std::vector<std::string>* lostIds) {
    const auto carried = [&](const Entry& e) { return e.state == State::Sent && e.stanza == id; };
    if (id.empty() || std::none_of(m_entries.begin(), m_entries.end(), carried)) {
        return Bounce::NotOurs;
    }
    if (id == m_out) {
        m_out.clear();
    }
    if (!again) {
        std::vector<Message> lost;
        for (const Entry& e : m_entries) {
            if (carried(e)) {
                lost.push_back(e.message);
            }
        }
        m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), carried),
                        m_entries.end());
        if (lostIds != nullptr) {
            // The highest first: each leaves its number to those above it.
            for (auto it = lost.rbegin(); it != lost.rend(); ++it) {
                lostIds->push_back(it->id);
            }
        }
        const Message& first = lost.front();
        const Message& last = lost.back();
        // Numbers are handed on only when the last one lost is the highest out so far; otherwise a
        // later number is already on its way. If 5 to 7 are lost and 7 is the highest out, count
        // is 3, m_mostPut falls to 4, and 8 and 9 still waiting become 5 and 6.
        if (first.number == 0 || last.number != m_mostPut) {
            return Bounce::Lost;
        }
        const uint64_t count = last.number - first.number + 1;
        m_mostPut = first.number - 1;
        for (Entry& e : m_entries) {
            if (e.message.session == last.session && e.message.number > last.number) {
                e.message.number -= count;
            }
        }
        return Bounce::LostNumberReused;
    }
    for (Entry& e : m_entries) {
        if (carried(e)) {
            e.state = State::Bounced;
        }
    }
    // Further bounces during a running delay neither move its end nor double it again. By default
    // the delays go 1000, 2000, 4000, 8000 and stay there until the stanza out is echoed or Clear
    // is called.
    if (m_dueAtMs < 0) {
        m_dueAtMs = nowMs + m_delayMs;
        m_delayMs = std::min(m_delayMs * 2, m_mostDelayMs);
    }
    return Bounce::Again;
}

std::vector<ResendQueue::Message> ResendQueue::Due(int64_t nowMs, size_t most,
                                                   size_t mostBodyBytes) {
    if (m_dueAtMs >= 0 && nowMs >= m_dueAtMs) {
        m_dueAtMs = -1;
    }
    if (!MayPut(nowMs)) {
        return {};
    }
    auto next = std::find_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return e.state != State::Sent; });
    if (next == m_entries.end()) {
        return {};
    }
    // Those that follow in one stanza: the same run, numbered one after the
    // other, so a reader can place every one by the first.
    // A room may refuse a long body for good, so the body stays short.
    auto end = next + 1;
    // The first goes whatever its length. With a limit of 100 and bodies of 40, 30 and 40 bytes,
    // two make 40 + 1 + 30 = 71; the third would make 112, so it waits.
    size_t body = ReadableBody(next->message.command).size();
    while (end != m_entries.end() && static_cast<size_t>(end - next) < most &&
           end->state != State::Sent && next->message.number > 0 &&
           end->message.session == next->message.session &&
           end->message.number == (end - 1)->message.number + 1 &&
           body + 1 + ReadableBody(end->message.command).size() <= mostBodyBytes) {
        body += 1 + ReadableBody(end->message.command).size();
        ++end;
    }
    const std::string stanza = (end - 1)->message.id;  // its echo answers for all
    std::vector<Message> out;
    for (auto it = next; it != end; ++it) {
        Out(*it, stanza, nowMs);
        out.push_back(it->message);
    }
    return out;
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

// m_mostPut stays as it is, since numbers already out remain spent after a rejoin.
void ResendQueue::Clear() {
    m_entries.clear();
    m_dueAtMs = -1;
    m_out.clear();
    m_delayMs = m_firstDelayMs;
}

}  // namespace ironwake::zorvex
