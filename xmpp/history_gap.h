#pragma once
// The room's history that an entry brings, until it falls quiet: the
// room's subject or a live message ends it, or `quietMs` without any. On
// the first entry it only tells where we came in. On a rejoin it holds the
// gap: all after the last message delivered, once the history reaches back
// to that one (or when nothing tells where it would meet what was seen).
// When it does not reach back, what it brought is unplaced: it is
// delivered only when the archive cannot do better.
#include <cstdint>
#include <string>
#include <vector>

#include "xmpp/room_message.h"

namespace ironwake::zorvex {

class HistoryGap {
public:
    explicit HistoryGap(int quietMs = 2000) : m_quietMs(quietMs) {}

    // `found`: where the history meets what was delivered is known already.
    void Open(bool found, int64_t nowMs);
    bool IsOpen() const { return m_open; }
    // It falls quiet then, unless more of it comes.
    int64_t QuietAtMs() const { return m_quietAtMs; }
    void Heard(int64_t nowMs) { m_quietAtMs = nowMs + m_quietMs; }
    // A message of a rejoin's history; `lastId` the room's id of the last
    // message delivered, empty when it had none.
    void Add(const RoomMessage& message, const std::string& lastId);
    // Ends it: the messages after the last delivered when the history
    // reached back to it, else none (and what it brought is unplaced).
    std::vector<RoomMessage> Close();
    bool Found() const { return m_found; }
    std::vector<RoomMessage> TakeUnplaced();

private:
    int m_quietMs;
    bool m_open = false;
    bool m_found = false;  // the last id delivered came back in the history
    int64_t m_quietAtMs = -1;
    std::vector<RoomMessage> m_messages;
    std::vector<RoomMessage> m_unplaced;
};

}  // namespace ironwake::zorvex
