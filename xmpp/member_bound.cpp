/*
 * Meters one member with an allowance that time refills up to the burst and each message taken
 * lowers by one. Offer may refuse a live message, while Charge only lowers the allowance; both
 * refill first. Archive queries are counted apart, over a sliding minute.
 */
#include "xmpp/member_bound.h"

#include <algorithm>

namespace ironwake::zorvex {

MemberBound::MemberBound(int burst, int perSecond, int gapQueriesPerMinute)
    : m_burst(burst), m_perSecond(perSecond), m_gapQueriesPerMinute(gapQueriesPerMinute) {}

void MemberBound::Refill(int64_t nowMs) {
    const double most = m_burst;
    if (m_allowanceMs < 0) {
        m_allowance = most;
    } else {
        // At 50 a second, 200 ms give back 10 messages, never past the burst.
        m_allowance = std::min(
            most, m_allowance + static_cast<double>(nowMs - m_allowanceMs) * m_perSecond / 1000.0);
    }
    m_allowanceMs = nowMs;
}

void MemberBound::Charge(int64_t nowMs) {
    Refill(nowMs);
    // Stops at zero, so a long replay leaves no debt to work off.
    m_allowance = std::max(0.0, m_allowance - 1);
}

MemberBound::Verdict MemberBound::Offer(int64_t nowMs) {
    Refill(nowMs);
    Verdict verdict;
    // Once cut off, it comes back only when half its allowance is back.
    if (m_allowance >= (m_dropped > 0 ? m_burst / 2.0 : 1)) {
        verdict.take = true;
        verdict.endsCutOf = m_dropped;
        m_dropped = 0;
        m_allowance -= 1;
        return verdict;
    }
    // Dropped messages cost no allowance, so it recovers even during a flood.
    verdict.cutNow = m_dropped++ == 0;
    return verdict;
}

bool MemberBound::MayAskArchive(int64_t nowMs) {
    while (!m_gapQueries.empty() && nowMs - m_gapQueries.front() >= 60000) {
        m_gapQueries.pop_front();
    }
    if (m_gapQueries.size() >= static_cast<size_t>(m_gapQueriesPerMinute)) {
        return false;
    }
    m_gapQueries.push_back(nowMs);
    return true;
}

}  // namespace ironwake::zorvex
