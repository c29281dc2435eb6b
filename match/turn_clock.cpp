/*
 * Holds at most one wait at a time. Begin fills the banks and starts the step count over;
 * AwaitFire or AwaitAnswer then replaces whatever wait is current, and Arrived ends it, charging a
 * late answer to the defender's bank. After Stop both Await calls do nothing until the next Begin,
 * while the banks stay readable.
 */
#include "match/turn_clock.h"

#include <algorithm>

#include "protocol/cp1252.h"
#include "protocol/host_text.h"

namespace ironwake {

TurnClock::Settings TurnClock::Shortened(const char* divisor) {
    Settings settings;
    // No divisor counts as 1, which keeps the defaults.
    const int by = divisor == nullptr ? 1 : AtoI(divisor);
    if (by <= 1 || by > 1000) {
        return settings;
    }
    settings.graceMs /= by;
    settings.answerMs /= by;
    settings.bankMs /= by;
    settings.relayMs /= by;
    settings.divisor = by;
    return settings;
}

void TurnClock::Begin(const Settings& settings, const std::vector<std::string>& players) {
    m_settings = settings;
    m_banks.clear();
    for (const std::string& player : players) {
        m_banks.push_back({player, settings.bankMs});
    }
    m_wait.reset();
    m_step = 0;
    m_running = true;
}

void TurnClock::Stop() {
    m_wait.reset();
    m_running = false;
}

TurnClock::Bank* TurnClock::BankFor(const std::string& player) {
    for (Bank& bank : m_banks) {
        if (EqualsNoCase(bank.player, player)) {
            return &bank;
        }
    }
    return nullptr;
}

int64_t TurnClock::BankOf(const std::string& player) const {
    for (const Bank& bank : m_banks) {
        if (EqualsNoCase(bank.player, player)) {
            return bank.leftMs;
        }
    }
    return 0;
}

void TurnClock::AwaitFire(const std::string& player, int64_t nowMs) {
    if (!m_running) {
        return;
    }
    const int64_t deadline = m_settings.fireMs > 0 ? nowMs + m_settings.fireMs : -1;
    m_wait = Wait{Awaits::Fire, player, ++m_step, nowMs, deadline};
}

void TurnClock::AwaitAnswer(const std::string& defender, int64_t nowMs) {
    if (!m_running) {
        return;
    }
    // Late time past the grace comes from the bank, up to the hard limit.
    const int64_t onTime = nowMs + m_settings.pauseMs + m_settings.graceMs;
    // With the default settings a full bank of 90000 is cut to 55000, so the deadline falls 62000
    // ms after the shot; with 10000 left it falls at 17000.
    const int64_t late =
        std::clamp<int64_t>(BankOf(defender), 0, m_settings.answerMs - m_settings.graceMs);
    m_wait = Wait{Awaits::Answer, defender, ++m_step, nowMs, onTime + late};
}

void TurnClock::Arrived(int64_t nowMs) {
    if (!m_wait) {
        return;
    }
    if (m_wait->what == Awaits::Answer) {
        const int64_t onTime = m_wait->sinceMs + m_settings.pauseMs + m_settings.graceMs;
        if (Bank* bank = BankFor(m_wait->player); bank != nullptr && nowMs > onTime) {
            // By default an answer 9000 ms after the shot is 2000 late, taking a bank of 90000 to
            // 88000; it stops at zero.
            bank->leftMs = std::max<int64_t>(0, bank->leftMs - (nowMs - onTime));
        }
    }
    m_wait.reset();
}

}  // namespace ironwake
