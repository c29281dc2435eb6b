#pragma once
// Commands of the room's games waiting to be said in the room: one queue per
// sender, of bounded length, taken in turn. A game that floods the host then
// fills its own queue and loses what does not fit, and every other game's
// commands still go out after at most one of the flood's each.
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ironwake::zorvex {

class CommandGate {
public:
    explicit CommandGate(size_t perSender) : m_perSender(perSender) {}

    // False, and the command dropped, when `sender` has as many waiting as
    // it may.
    bool Push(const std::string& sender, std::string command);
    // The next sender's oldest command, the senders in turn.
    std::optional<std::pair<std::string, std::string>> Pop();
    // All that `sender` has waiting, oldest first; none wait for it after.
    std::vector<std::string> TakeAll(const std::string& sender);

    size_t Waiting(const std::string& sender) const;
    bool Empty() const { return m_queues.empty(); }
    size_t PerSender() const { return m_perSender; }

private:
    struct Queue {
        std::string sender;
        std::deque<std::string> commands;
    };

    size_t m_perSender;
    std::vector<Queue> m_queues;  // only senders with something waiting
    size_t m_next = 0;            // whose turn it is
};

}  // namespace ironwake::zorvex
