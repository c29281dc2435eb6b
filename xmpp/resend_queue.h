#pragma once
// Our messages the room has not echoed yet. One is out at a time: the next
// goes when the room echoed or bounced the one before, so that a throttled
// room, which bounces some and takes the next a moment later, can never take
// a later one before an earlier, and every game sees our commands in the
// order they were said. A bounce that says to wait sends the message again
// after a delay, still in its place; nothing is lost, and nothing the room
// took is sent twice. Each is known by the id the bounce carries back. A
// room that neither echoes nor bounces one for `echoWaitMs` does not stop
// the rest. Where every reader takes combined messages, those waiting go out
// together in one stanza, known by the id of its last.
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
    // A command given up leaves its number to the next when none with a
    // higher number went out yet (`LostNumberReused`: those waiting move
    // down by one), so that the others see no gap in our numbers.
    enum class Bounce { NotOurs, Again, Lost, LostNumberReused };

    // The delay before sending again doubles, while bounces go on, up to
    // `mostDelayMs`.
    explicit ResendQueue(int firstDelayMs = 1000, int mostDelayMs = 8000, size_t remembered = 512,
                         int echoWaitMs = 5000);

    // A message to send: true to send it now, false when it waits its turn.
    bool Said(const Message& message, int64_t nowMs);
    bool Said(const std::string& id, const std::string& command, int64_t nowMs) {
        return Said(Message{id, command, {}, 0}, nowMs);
    }
    // A message that goes out only through Due, with those queued after it
    // in the same turn; true when Due would give it now.
    bool Queue(const Message& message, int64_t nowMs);
    // `id`: that of the stanza, the last of the messages it carries.
    void Echoed(const std::string& id);
    // `again` when the server said to wait; else every message of the stanza
    // is given up, and `lostIds` gets their ids, the highest number first.
    Bounce Bounced(const std::string& id, bool again, int64_t nowMs,
                   std::vector<std::string>* lostIds = nullptr);
    // What goes out now, in one stanza: at most `most` messages, one after
    // the other in their numbers, their body lines (ReadableBody) together
    // at most `mostBodyBytes` unless the first alone is longer; they are
    // then awaited like the rest.
    std::vector<Message> Due(int64_t nowMs, size_t most = 1, size_t mostBodyBytes = 100);
    // A new entry: what was unanswered is the session's to send again.
    void Clear();

    // Some wait to go out.
    bool Holding() const;
    // When Due next gives something: `nowMs` when it would at once, -1 when
    // only an echo or a bounce moves it on.
    int64_t NextDueMs(int64_t nowMs) const;
    size_t Size() const { return m_entries.size(); }

private:
    enum class State { Sent, Bounced, Waiting };
    struct Entry {
        Message message;
        State state;
        std::string stanza;  // the id of the stanza that carried it, once sent
    };

    bool MayPut(int64_t nowMs) const;
    void Out(Entry& entry, const std::string& stanza, int64_t nowMs);
    void Forget();

    int m_firstDelayMs;
    int m_mostDelayMs;
    size_t m_remembered;
    int m_echoWaitMs;
    int m_delayMs;
    int64_t m_dueAtMs = -1;  // a bounced one waits for this
    std::string m_out;       // the stanza out, not yet back
    int64_t m_outAtMs = 0;
    uint64_t m_mostPut = 0;       // the highest number out so far
    std::deque<Entry> m_entries;  // in the order said
};

}  // namespace ironwake::zorvex
