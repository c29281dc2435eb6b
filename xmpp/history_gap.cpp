/*
 * Gathers messages between Open and Close and sorts out at Close what they are: the messages after
 * the last delivered, or unplaced ones held for TakeUnplaced. Add decides which by looking for the
 * last delivered id.
 */
#include "xmpp/history_gap.h"

namespace ironwake::zorvex {

void HistoryGap::Open(bool found, int64_t nowMs) {
    m_open = true;
    m_found = found;
    m_messages.clear();
    Heard(nowMs);
}

void HistoryGap::Add(const RoomMessage& message, const std::string& lastId) {
    // With an empty `lastId`, a message that has no id must not count as the meeting point.
    if (!lastId.empty() && message.stanzaId == lastId) {
        m_found = true;
        m_messages.clear();  // all before it was seen
    } else {
        m_messages.push_back(message);
    }
}

std::vector<RoomMessage> HistoryGap::Close() {
    m_open = false;
    std::vector<RoomMessage> after;
    m_unplaced.clear();
    if (m_found) {
        after.swap(m_messages);
    } else {
        m_unplaced.swap(m_messages);
    }
    m_messages.clear();
    return after;
}

std::vector<RoomMessage> HistoryGap::TakeUnplaced() {
    std::vector<RoomMessage> unplaced;
    unplaced.swap(m_unplaced);
    return unplaced;
}

}  // namespace ironwake::zorvex
