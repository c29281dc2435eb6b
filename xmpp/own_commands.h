#pragma once
// This host's commands on their way into the room. Each is numbered, from 1
// in this run, under the run's session id, which sets it apart from another
// run of the same player; the others' hosts see a gap in the numbers as a
// command lost. Those said while the room cannot take them are kept, in
// order; those sent are remembered until the room echoes them, and what
// never came back is sent again after a rejoin, under the number it had,
// before what was kept.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

namespace ironwake::zorvex {

class OwnCommands {
public:
    // `most`: kept, and remembered unechoed; a game that says more than
    // this in one cut is broken.
    explicit OwnCommands(std::string sessionId, size_t most = 10000);

    struct Outgoing {
        std::string command;
        std::string originId;  // the id its echo brings back
        uint64_t number = 0;
    };
    // A command to send now, numbered next, remembered until its echo.
    Outgoing Send(const std::string& command);
    // A command to send once the room can take it; false when too much is
    // kept already, and it is dropped.
    bool Keep(const std::string& command);
    // The first of those kept, to send now: under the number it had, if
    // it was sent before, else the next.
    Outgoing SendKept();
    size_t Kept() const { return m_kept.size(); }

    // Our message of `originId` came back: it and every one sent before it
    // reached the room, which keeps our order.
    void Echoed(const std::string& originId);
    // The room refused ours of `originId` for good; with `numberReused` its
    // number went to the next, as the wire moved those waiting down by one.
    void Refused(const std::string& originId, bool numberReused);
    // All sent and not echoed is to go again, before those kept.
    void KeepUnechoed();

    const std::string& SessionId() const { return m_sessionId; }

private:
    struct Command {
        std::string command;
        uint64_t number = 0;  // 0: not numbered yet
        std::string originId;
    };
    Outgoing Send(const std::string& command, uint64_t number);

    std::string m_sessionId;
    size_t m_most;
    uint64_t m_lastNumber = 0;
    uint64_t m_lastOrigin = 0;
    std::deque<Command> m_kept;      // said while not in the room
    std::deque<Command> m_unechoed;  // sent, its echo not yet back
};

}  // namespace ironwake::zorvex
