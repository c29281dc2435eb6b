#pragma once
// What one member of the room may have delivered to the game: a burst of
// messages at once and a steady rate after it. A member past that is cut
// off until half its burst is back, so that a steady flood is not let
// through one message in twenty and cannot bury the others' commands. A
// replay (the room's history, its archive) is never cut short, which would
// leave this game behind the others, but it uses the allowance all the
// same. The gaps in a member's numbers may ask the room's archive a few
// times a minute: one that skips numbers on purpose cannot keep the archive
// busy. The session keeps one for each occupant.
#include <cstddef>
#include <cstdint>
#include <deque>

namespace ironwake::zorvex {

class MemberBound {
public:
    explicit MemberBound(int burst = 500, int perSecond = 50, int gapQueriesPerMinute = 5);

    struct Verdict {
        bool take = false;
        bool cutNow = false;  // dropped, the first of a cut
        // Taken after a cut: how many of its messages the cut dropped.
        size_t endsCutOf = 0;
    };
    // A live message of the member's, at `nowMs`.
    Verdict Offer(int64_t nowMs);
    // A message of the member's replayed by the room.
    void Charge(int64_t nowMs);
    // Whether a gap in its numbers may ask the archive now; counted if so.
    bool MayAskArchive(int64_t nowMs);

private:
    void Refill(int64_t nowMs);

    int m_burst;
    int m_perSecond;
    int m_gapQueriesPerMinute;
    double m_allowance = 0;
    int64_t m_allowanceMs = -1;        // when last refilled; -1: never, a full burst
    size_t m_dropped = 0;              // since it was cut off; 0: not cut off
    std::deque<int64_t> m_gapQueries;  // when its gaps asked the archive, the last minute
};

}  // namespace ironwake::zorvex
