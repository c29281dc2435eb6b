#pragma once
// The room's stanza ids of the messages already delivered, the newest
// `most` of them: a message the room gives again (its history, its archive,
// a resent echo) is known by its id and dropped.
#include <cstddef>
#include <deque>
#include <set>
#include <string>

namespace ironwake::zorvex {

class SeenIds {
public:
    explicit SeenIds(size_t most = 4096) : m_most(most) {}

    bool Has(const std::string& id) const { return m_ids.count(id) != 0; }
    // Forgets the oldest when there are more than `most`.
    void Add(const std::string& id);

private:
    size_t m_most;
    std::deque<std::string> m_order;  // oldest first
    std::set<std::string> m_ids;
};

}  // namespace ironwake::zorvex
