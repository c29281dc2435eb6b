#pragma once
// Members not in the room now whom the game has not been told are gone:
// one missing when we come back, or whose leave came just before our own
// link went, may have gone with the server as we did, and has a while to
// come back too before the game hears of it.
#include <cstdint>
#include <string>
#include <vector>

namespace ironwake::zorvex {

class AwayMembers {
public:
    // Away until `untilMs`, unless it is away already; `left` when it left
    // during a battle rather than with a lost link.
    void Mark(const std::string& nick, int64_t untilMs, bool left = false);
    bool Has(const std::string& nick) const;
    // False when it was not away.
    bool Remove(const std::string& nick);
    // Those whose while is over at `nowMs`, in the order they went, taken
    // off the list.
    struct Due {
        std::string nick;
        bool left;
    };
    std::vector<Due> TakeDue(int64_t nowMs);
    // When the first while ends; -1 when none is away.
    int64_t NextDueMs() const;

private:
    struct Away {
        std::string nick;
        int64_t untilMs;
        bool left;
    };
    std::vector<Away> m_away;
};

}  // namespace ironwake::zorvex
