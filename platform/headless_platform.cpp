#include "platform/headless_platform.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "host/host_text.h"

namespace ironwake {

HeadlessPlatform::HeadlessPlatform()
    : onEnd([](int status) { QCoreApplication::exit(status); }),
      m_trace(HostTrace::EnabledByEnvironment()) {}

bool HeadlessPlatform::PostToHost(int32_t hostWnd, const std::string& text) {
    // Once ended nothing more leaves, not even what a handler still running
    // under the ending sends.
    if (m_ended || !post) {
        return false;
    }
    m_trace.Sent(text);
    return post(hostWnd, text);
}

int64_t HeadlessPlatform::OwnWindowHandle() const {
    return static_cast<int64_t>(getpid());
}

void HeadlessPlatform::LogInsertAtEnd(ColorRef /*colour*/, const std::string& text) {
    m_trace.Log(text);
}

void HeadlessPlatform::PumpMessagesFor(int milliseconds) {
    if (m_ended) {
        return;
    }
    // Host texts keep arriving inside the pause; a precise timer, as the
    // default kind may end it early.
    QEventLoop pause;
    m_pauses.push_back(&pause);
    QTimer::singleShot(m_pauseOverrideMs >= 0 ? m_pauseOverrideMs : milliseconds, Qt::PreciseTimer,
                       &pause, &QEventLoop::quit);
    pause.exec();
    m_pauses.pop_back();
}

void HeadlessPlatform::MessageBox(const std::string& text, const std::string& caption,
                                  bool /*error*/) {
    std::fprintf(stderr, "%s: %s\n", VisibleText(caption).c_str(), VisibleText(text).c_str());
}

void HeadlessPlatform::EndDialog(int result) {
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_exitStatus = result;
    for (QEventLoop* pause : m_pauses) {
        pause->quit();
    }
    if (onEnd) {
        onEnd(result);
    }
}

bool HeadlessPlatform::WriteRegistryValue(const std::string&, const std::string&,
                                          const std::string&, std::string& error) {
    error = "a computer player does not register the game";
    return false;
}

}  // namespace ironwake
