/*
 * Keeps a set for lookup and a queue for age in step, dropping the oldest.
 */
#include "xmpp/seen_ids.h"

namespace ironwake::zorvex {

void SeenIds::Add(const std::string& id) {
    if (!m_ids.insert(id).second) {
        return;
    }
    m_order.push_back(id);
    while (m_order.size() > m_most) {
        m_ids.erase(m_order.front());
        m_order.pop_front();
    }
}

}  // namespace ironwake::zorvex
