#pragma once
// Asking the room's archive (XEP-0313) for what the game has not had, a
// page at a time: for a gap in a member's numbers, for a rejoin whose
// history does not reach back to the last message delivered, or for a
// late host's catch-up, which reads back from the newest page. One fill is
// out at a time, known by the id of its query; an answer to any other is
// stale. Each answer gives the archive `answerMs` more, so that a long
// fill on a busy server is not cut short while it still answers. While a
// fill is out, the session holds what comes live behind it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ironwake::zorvex {

// One query as the wire sends it.
struct ArchiveQuery {
    std::string id;
    // The page before the message of `beforeId`, its newest when empty;
    // else forwards after the message of `afterId`, or with none since
    // `startSecs`.
    bool backwards = false;
    std::string beforeId;
    std::string afterId;
    int64_t startSecs = -1;
};

class ArchiveFill {
public:
    enum class For { Gap, Rejoin, CatchUp };

    explicit ArchiveFill(int answerMs = 15000) : m_answerMs(answerMs) {}

    // Starts a fill: a catch-up backwards from the newest page, the others
    // forwards after `lastId` (since `startSecs` when there is none).
    ArchiveQuery Start(For why, const std::string& lastId, int64_t startSecs, int64_t nowMs);
    // Whether an answer of `queryId` is the fill's that is out.
    bool Answers(const std::string& queryId) const { return m_active && queryId == m_queryId; }
    // A message of the answer came.
    void Heard(int64_t nowMs) { m_deadlineMs = nowMs + m_answerMs; }
    void Recovered(size_t commands) { m_recovered += commands; }
    // A page ended (`lastId` the last on it, `firstId` the first): the
    // next query, or none when the fill is done: the page said it was the
    // last, the archive gave no more, or a catch-up has `enough`.
    std::optional<ArchiveQuery> Page(bool complete, const std::string& lastId,
                                     const std::string& firstId, bool enough, int64_t nowMs);
    void Finish();

    bool Active() const { return m_active; }
    For Why() const { return m_for; }  // of the last fill started
    size_t RecoveredCount() const { return m_recovered; }
    // No answer by then: the archive cannot fill it.
    int64_t DeadlineMs() const { return m_deadlineMs; }

    // The gap of a fill For::Gap: whose, and the number that showed it.
    void ForGap(const std::string& nick, uint64_t number) {
        m_gapNick = nick;
        m_gapNumber = number;
    }
    const std::string& GapNick() const { return m_gapNick; }
    uint64_t GapNumber() const { return m_gapNumber; }

private:
    ArchiveQuery Next(int64_t nowMs);

    int m_answerMs;
    bool m_active = false;
    For m_for = For::Gap;
    std::string m_queryId;
    uint64_t m_queries = 0;  // numbers the queries of every fill apart
    int64_t m_deadlineMs = -1;
    size_t m_recovered = 0;
    std::string m_gapNick;
    uint64_t m_gapNumber = 0;
};

}  // namespace ironwake::zorvex
