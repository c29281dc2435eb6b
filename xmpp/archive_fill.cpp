/*
 * Builds the queries of one archive fill in turn: Start makes the first, and Page turns the end of
 * each page into the next query or into nothing. Both go through Next, which gives the query a
 * fresh id, the only one Answers then accepts, and restarts the deadline.
 */
#include "xmpp/archive_fill.h"

namespace ironwake::zorvex {

ArchiveQuery ArchiveFill::Next(int64_t nowMs) {
    ArchiveQuery query;
    query.backwards = m_for == For::CatchUp;
    query.id = (query.backwards ? "watch" : "fill") + std::to_string(++m_queries);
    m_queryId = query.id;
    m_deadlineMs = nowMs + m_answerMs;
    return query;
}

ArchiveQuery ArchiveFill::Start(For why, const std::string& lastId, int64_t startSecs,
                                int64_t nowMs) {
    m_active = true;
    m_for = why;
    m_recovered = 0;
    ArchiveQuery query = Next(nowMs);
    if (!query.backwards) {
        query.afterId = lastId;
        query.startSecs = lastId.empty() ? startSecs : -1;
    }
    return query;
}

std::optional<ArchiveQuery> ArchiveFill::Page(bool complete, const std::string& lastId,
                                              const std::string& firstId, bool enough,
                                              int64_t nowMs) {
    // A catch-up continues before the page's first id and the others after its last, so an empty
    // one leaves nowhere to go on from.
    if (m_for == For::CatchUp ? enough || complete || firstId.empty()
                              : complete || lastId.empty()) {
        // The fill stays active until Finish is called.
        return std::nullopt;
    }
    ArchiveQuery query = Next(nowMs);
    if (query.backwards) {
        query.beforeId = firstId;
    } else {
        query.afterId = lastId;
    }
    return query;
}

void ArchiveFill::Finish() {
    m_active = false;
    m_queryId.clear();
}

}  // namespace ironwake::zorvex
