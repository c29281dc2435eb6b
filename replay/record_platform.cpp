/*
 * Keeps the replay's clock with its single timer, and joins the game's log pieces into lines.
 */
#include "replay/record_platform.h"

namespace ironwake {

void RecordPlatform::AdvanceTo(int64_t ms) {
    while (m_timer && m_dueMs <= ms) {
        m_nowMs = std::max(m_nowMs, m_dueMs);
        // Taken out before it runs, as the callback may start the next timer; the loop runs that
        // too if due by `ms`.
        std::function<void()> due = std::move(m_timer);
        m_timer = nullptr;
        due();
    }
    m_nowMs = std::max(m_nowMs, ms);
}

void RecordPlatform::StartTimer(int milliseconds, std::function<void()> onTimeout) {
    m_timer = std::move(onTimeout);
    m_dueMs = m_nowMs + std::max(0, milliseconds);
}

void RecordPlatform::LogInsertAtEnd(ColorRef colour, const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
        // A piece without a line break leaves its line open for the next.
        if (!m_lineOpen) {
            m_log.push_back({colour, {}});
            m_lineOpen = true;
        }
        size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            m_log.back().text += text.substr(at);
            return;
        }
        m_log.back().text += text.substr(at, end - at);
        m_lineOpen = false;
        at = end + 2;
    }
}

}  // namespace ironwake
