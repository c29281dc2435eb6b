#include "platform/run/qt_game_run.h"

#include <QCoreApplication>
#include <QTimer>

namespace ironwake {

QtGameRun::QtGameRun()
    : onEnd([](int status) { QCoreApplication::exit(status); }),
      m_trace(HostTrace::EnabledByEnvironment()) {}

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
    for (QEventLoop* pause : m_pauses) {
        pause->quit();
    }
    return true;
}

}  // namespace ironwake
