/*
 * Keeps the members away in the order they were marked, one entry for each nick, found by linear
 * search. Mark adds an entry and Remove takes it back early, while NextDueMs tells when TakeDue
 * will next have something to hand out.
 */
#include "xmpp/away_members.h"

#include <algorithm>

namespace ironwake::zorvex {

void AwayMembers::Mark(const std::string& nick, int64_t untilMs, bool left) {
    // A second Mark changes nothing: the first deadline and `left` stand.
    if (!Has(nick)) {
        m_away.push_back({nick, untilMs, left});
    }
}

bool AwayMembers::Has(const std::string& nick) const {
    return std::any_of(m_away.begin(), m_away.end(), [&](const Away& a) { return a.nick == nick; });
}

bool AwayMembers::Remove(const std::string& nick) {
    auto it =
        std::find_if(m_away.begin(), m_away.end(), [&](const Away& a) { return a.nick == nick; });
    if (it == m_away.end()) {
        return false;
    }
    m_away.erase(it);
    return true;
}

std::vector<AwayMembers::Due> AwayMembers::TakeDue(int64_t nowMs) {
    std::vector<Due> due;
    for (const Away& a : m_away) {
        if (nowMs >= a.untilMs) {
            due.push_back({a.nick, a.left});
        }
    }
    // The same test as in the loop, so exactly the entries reported are erased.
    m_away.erase(std::remove_if(m_away.begin(), m_away.end(),
                                [&](const Away& a) { return nowMs >= a.untilMs; }),
                 m_away.end());
    return due;
}

int64_t AwayMembers::NextDueMs() const {
    int64_t first = -1;
    for (const Away& a : m_away) {
        if (first < 0 || a.untilMs < first) {
            first = a.untilMs;
        }
    }
    return first;
}

}  // namespace ironwake::zorvex
