/*
 * Shares one outlet fairly among senders by keeping a bounded queue for each and serving them
 * round robin. Push files a command under its sender, Pop takes one from the queue whose turn it
 * is, and TakeAll empties one sender's queue at once. All three keep two rules: no queue in the
 * list is empty, and m_next is at most the number of queues.
 */
#include "room/command_gate.h"

#include <algorithm>

namespace ironwake::zorvex {

bool CommandGate::Push(const std::string& sender, std::string command) {
    auto it = std::find_if(m_queues.begin(), m_queues.end(),
                           [&](const Queue& queue) { return queue.sender == sender; });
    if (it == m_queues.end()) {
        // The length test below covers existing queues alone, so a limit of zero is refused here.
        if (m_perSender == 0) {
            return false;
        }
        // A newcomer takes its turn after everyone waiting already.
        auto at = m_queues.begin() + static_cast<std::ptrdiff_t>(m_next);
        it = m_queues.insert(at, Queue{sender, {}});
        // With A and B waiting and B next, C goes in between them; stepping past C gives the order
        // B, A, C.
        ++m_next;
    } else if (it->commands.size() >= m_perSender) {
        return false;
    }
    it->commands.push_back(std::move(command));
    return true;
}

std::optional<std::pair<std::string, std::string>> CommandGate::Pop() {
    if (m_queues.empty()) {
        return std::nullopt;
    }
    // The turn may stand one past the last queue; it wraps only when needed.
    if (m_next >= m_queues.size()) {
        m_next = 0;
    }
    Queue& queue = m_queues[m_next];
    std::pair<std::string, std::string> next{queue.sender, std::move(queue.commands.front())};
    queue.commands.pop_front();
    if (queue.commands.empty()) {
        // The following queue slides into this place, so the turn must not advance as well.
        m_queues.erase(m_queues.begin() + static_cast<std::ptrdiff_t>(m_next));
    } else {
        ++m_next;
    }
    return next;
}

std::vector<std::string> CommandGate::TakeAll(const std::string& sender) {
    for (size_t i = 0; i < m_queues.size(); ++i) {
        if (m_queues[i].sender == sender) {
            std::vector<std::string> all(std::make_move_iterator(m_queues[i].commands.begin()),
                                         std::make_move_iterator(m_queues[i].commands.end()));
            m_queues.erase(m_queues.begin() + static_cast<std::ptrdiff_t>(i));
            // Removing an earlier queue shifts the rest down by one; without this a sender would
            // be skipped.
            if (m_next > i) {
                --m_next;
            }
            return all;
        }
    }
    return {};
}

size_t CommandGate::Waiting(const std::string& sender) const {
    for (const Queue& queue : m_queues) {
        if (queue.sender == sender) {
            return queue.commands.size();
        }
    }
    return 0;
}

}  // namespace ironwake::zorvex
