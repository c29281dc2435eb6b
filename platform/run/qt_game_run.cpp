/*
 * Runs the timer, pauses and end state of a game on Qt's event loop. MarkEnded sets the flag that
 * silences Post, Pause and a pending timeout, but does not call onEnd itself.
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
        // Emptied before the call, so that a callback stored by StartOneShot during it is not
        // wiped.
        m_onTimeout = nullptr;
        if (onTimeout && !m_ended) {
            onTimeout();
        }
    });
}

void QtGameRun::StartOneShot(int milliseconds, std::function<void()> onTimeout) {
    m_onTimeout = std::move(onTimeout);
    // Starting again replaces the pending callback and its delay; an empty function cancels both.
    if (m_onTimeout) {
        m_timer.start(milliseconds);
    } else {
        m_timer.stop();
    }
}

bool QtGameRun::Post(int32_t hostWnd, const std::string& text) {
    if (m_ended || !post) {
        return false;
    }
    m_trace.Sent(text);
    return post(hostWnd, text);
}

void QtGameRun::Pause(int milliseconds) {
    if (m_ended) {
        return;
    }
    QEventLoop pause;
    m_pauses.push_back(&pause);
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &pause, &QEventLoop::quit);
    pause.exec();
    m_pauses.pop_back();
}

bool QtGameRun::MarkEnded(int result) {
    if (m_ended) {
        return false;
    }
    m_ended = true;
    m_exitStatus = result;
    // Pauses nest, so an outer one returns only after those inside it have unwound.
    for (QEventLoop* pause : m_pauses) {
        pause->quit();
    }
    return true;
}

}  // namespace ironwake
