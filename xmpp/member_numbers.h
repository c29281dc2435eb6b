#pragma once
// One member's numbered commands as this game has had them: the run of its
// host (a session id) and the number expected next. A run not seen before,
// its first message or its host started again, starts afresh. A message
// numbered past the next shows a gap: the archive is asked for it once,
// until a command comes in order again, and what it cannot give is lost,
// which the player hears of once a run (a member that skips numbers on
// purpose would bury the game in such notices). The session keeps one for
// each occupant.
#include <cstdint>
#include <string>

namespace ironwake::zorvex {

class MemberNumbers {
public:
    // Whether a live message numbered so shows a gap that the archive was
    // not asked about yet.
    bool ShowsGap(const std::string& session, uint64_t number) const {
        return session == m_session && number > m_next && !m_archiveTried;
    }
    // The archive was asked for the gap that `number` showed: one it could
    // not fill is lost when it comes again.
    void ArchiveAsked(uint64_t number) { m_archiveTried = m_archiveTried || m_next < number; }

    struct Take {
        enum class Kind {
            InOrder,
            NewRun,
            Had,        // every command of it, delivered already
            PartlyHad,  // the first `skip` of them
            Lost,       // `missing` before it, numbered from `from`
        };
        Kind kind = Kind::InOrder;
        uint64_t skip = 0;
        uint64_t from = 0;
        uint64_t missing = 0;
        bool tell = false;  // Lost, and the player not yet told of a loss this run
    };
    // A message of `count` commands numbered from `number` in `session`.
    Take Taken(const std::string& session, uint64_t number, uint64_t count);
    // The commands of a match handed over from the archive, up to `number`.
    void HandedOver(const std::string& session, uint64_t number) {
        m_session = session;
        m_next = number + 1;
    }
    uint64_t Next() const { return m_next; }

private:
    std::string m_session;
    uint64_t m_next = 0;
    bool m_archiveTried = false;  // since its last command in order
    bool m_lossTold = false;      // this run
};

}  // namespace ironwake::zorvex
