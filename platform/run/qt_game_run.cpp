/*
 * Runs a game's timeouts, pauses, outgoing messages and ending on Qt's event loop. Two single-shot
 * timers each hold one pending callback, and starting again replaces it. MarkEnded stops both, and
 * the ended flag keeps late callbacks and posts from going through.
 */
#include "platform/run/qt_game_run.h"

#include <QCoreApplication>
#include <QTimer>

namespace ironwake {

QtGameRun::QtGameRun()
    : onEnd([](int status) { QCoreApplication::exit(status); }),
      m_trace(HostTrace::EnabledByEnvironment()) {
    m_clock.start();
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // The callback may start the next one.
        auto onTimeout = std::move(m_onTimeout);
        // Cleared before the call; afterwards it would erase a callback that onTimeout had just
        // set.
        m_onTimeout = nullptr;
        if (onTimeout && !m_ended) {
            onTimeout();
        }
    });
    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_pauseTimer, &QTimer::timeout, [this] {
        auto due = std::move(m_onPauseEnd);
        m_onPauseEnd = nullptr;
        if (due && !m_ended) {
            due();
        }
    });
}

// An empty function cancels the pending timeout.
void QtGameRun::StartOneShot(int milliseconds, std::function<void()> onTimeout) {
    m_onTimeout = std::move(onTimeout);
    if (m_onTimeout) {
        m_timer.start(milliseconds);
    } else {
        m_timer.stop();
    }
}

// Runs the pause's callback at once, and returns false when no pause was running.
bool QtGameRun::EndPauseNow() {
    if (!m_pauseTimer.isActive()) {
        return false;
    }
    m_pauseTimer.stop();
    auto due = std::move(m_onPauseEnd);
    m_onPauseEnd = nullptr;
    if (due && !m_ended) {
        due();
    }
    return true;
}

bool QtGameRun::Post(int32_t hostWnd, const std::string& text) {
    if (m_ended || !post) {
        return false;
    }
    m_trace.Sent(text);
    return post(hostWnd, text);
}

void QtGameRun::StartPause(int milliseconds, std::function<void()> onPauseEnd) {
    m_onPauseEnd = std::move(onPauseEnd);
    if (m_onPauseEnd && !m_ended) {
        m_pauseTimer.start(milliseconds);
    } else {
        m_pauseTimer.stop();
    }
}

// Only the first call sets the exit status; later ones return false.
bool QtGameRun::MarkEnded(int result) {
    if (m_ended) {
        return false;
    }
    m_ended = true;
    m_exitStatus = result;
    m_timer.stop();
    m_pauseTimer.stop();
    return true;
}

}  // namespace ironwake
