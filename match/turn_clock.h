#pragma once
// The match's clock, as chess clocks keep one: whom the room waits for, by
// when, and how much late time each player has left. Plain rules on plain
// times; the caller tells it the time and what the room did.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ironwake {

class TurnClock {
public:
    struct Settings {
        int64_t fireMs = 60000;    // the player on turn fires within this; 0: no limit
        int64_t pauseMs = 2000;    // the defender's pause before it answers
        int64_t graceMs = 5000;    // an answer this soon after the pause costs nothing
        int64_t answerMs = 60000;  // no answer may come later than this after the pause
        int64_t bankMs = 90000;    // each player's late time over the match
        int64_t relayMs = 10000;   // each further sender of a "timeout" waits this longer
        int divisor = 1;           // the owner's turn time is divided by it
    };
    // Every time but the pause divided by `divisor` (1 to 1000), for test
    // runs that cannot wait minutes; anything else keeps the times.
    static Settings Shortened(const char* divisor);
    enum class Awaits { Fire, Answer };
    struct Wait {
        Awaits what;
        std::string player;
        uint32_t step;  // counts the waits of the match, the same at every instance
        int64_t sinceMs;
        int64_t deadlineMs;  // -1: none
    };

    // The battle begins: every bank is full.
    void Begin(const Settings& settings, const std::vector<std::string>& players);
    void Stop();
    bool Running() const { return m_running; }

    // The player on turn is to fire; its time runs from `nowMs`.
    void AwaitFire(const std::string& player, int64_t nowMs);
    // A shot at `defender` arrived at `nowMs`; its answer is due after the pause.
    void AwaitAnswer(const std::string& defender, int64_t nowMs);
    // The awaited command arrived: an answer past the grace is paid from the
    // defender's bank.
    void Arrived(int64_t nowMs);

    const std::optional<Wait>& Current() const { return m_wait; }
    int64_t BankOf(const std::string& player) const;
    const Settings& CurrentSettings() const { return m_settings; }

private:
    struct Bank {
        std::string player;
        int64_t leftMs;
    };
    Bank* BankFor(const std::string& player);

    Settings m_settings;
    std::vector<Bank> m_banks;
    std::optional<Wait> m_wait;
    uint32_t m_step = 0;
    bool m_running = false;
};

}  // namespace ironwake
