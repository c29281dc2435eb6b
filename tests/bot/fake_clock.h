#pragma once
// A clock for computer players in tests: ticks run when the test says so, in
// the order of their times (and of their arming, at equal times).
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

#include "bot/bot_timer.h"

namespace ironwake::bot::testing {

class FakeClock final : public IBotTimer {
public:
    void After(int milliseconds, std::function<void()> tick) override {
        m_waiting.emplace(std::pair(m_now + milliseconds, m_armed++), std::move(tick));
    }

    int64_t Now() const { return m_now; }
    bool Idle() const { return m_waiting.empty(); }
    // When the next tick is due; -1 when none waits.
    int64_t NextDue() const { return m_waiting.empty() ? -1 : m_waiting.begin()->first.first; }

    // Moves to the next tick's time and runs it; false when none waits.
    bool RunNext() {
        if (m_waiting.empty()) {
            return false;
        }
        auto first = m_waiting.begin();
        m_now = std::max(m_now, first->first.first);
        std::function<void()> tick = std::move(first->second);
        m_waiting.erase(first);
        tick();
        return true;
    }

    // Runs every tick due within `milliseconds` from now, then stands there.
    void Advance(int64_t milliseconds) {
        const int64_t until = m_now + milliseconds;
        while (!m_waiting.empty() && m_waiting.begin()->first.first <= until) {
            RunNext();
        }
        m_now = until;
    }

private:
    int64_t m_now = 0;
    int64_t m_armed = 0;
    std::map<std::pair<int64_t, int64_t>, std::function<void()>> m_waiting;
};

}  // namespace ironwake::bot::testing
