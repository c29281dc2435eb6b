#pragma once
// Our messages the room has not echoed yet, so that those it bounces for a
// while (a throttled room says "wait") go out again after a delay, in the
// order they were said, and those said meanwhile wait behind them: nothing
// is lost, and nothing the room took is sent twice. Each is known by the id
// the bounce carries back. After a bounce they go one at a time, each when
// the one before came back, so that a room throttled again cannot take a
// later one before an earlier.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace ironwake::zorvex {

class ResendQueue {
public:
    struct Message {
        std::string id;
        std::string command;
        // What numbers it among this host's commands.
        std::string session;
        uint64_t number = 0;
    };
    enum class Bounce { NotOurs, Again, Lost };

    // The delay before sending again doubles, while bounces go on, up to
    // `mostDelayMs`.
    explicit ResendQueue(int firstDelayMs = 1000, int mostDelayMs = 8000, size_t remembered = 512);

    // A message to send: true to send it now, false when it waits behind a
    // bounced one.
    bool Said(const Message& message);
    bool Said(const std::string& id, const std::string& command) {
        return Said(Message{id, command, {}, 0});
    }
    void Echoed(const std::string& id);
    // `again` when the server said to wait; else the message is given up.
    Bounce Bounced(const std::string& id, bool again, int64_t nowMs);
    // What goes out now, after a bounce; it is then awaited like the rest.
    std::vector<Message> Due(int64_t nowMs);
    // A new entry: what was unanswered is the session's to send again.
    void Clear();

    // Bounced ones wait for their delay, or go one at a time.
    bool Holding() const { return m_dueAtMs >= 0 || m_recovering; }
    // When Due next gives something or ends the holding: `nowMs` when it
    // would at once, -1 when only an echo or a bounce moves it on.
    int64_t NextDueMs(int64_t nowMs) const;
    size_t Size() const { return m_entries.size(); }

private:
    enum class State { Sent, Bounced, Waiting };
    struct Entry {
        Message message;
        State state;
    };

    int m_firstDelayMs;
    int m_mostDelayMs;
    size_t m_remembered;
    int m_delayMs;
    int64_t m_dueAtMs = -1;
    bool m_recovering = false;
    std::string m_resent;         // the one out again, not yet back
    std::deque<Entry> m_entries;  // in the order said
};

}  // namespace ironwake::zorvex
