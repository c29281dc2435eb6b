#pragma once
// What the window's platform and the windowless one share about a game's
// run on a Qt event loop: posting to the host through a function the program
// wires to its host link, the trace, the timers, and the end, after which
// nothing more leaves. Qt Core only.
#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/run/qt_trace.h"

namespace ironwake {

class QtGameRun {
public:
    QtGameRun();

    // Sends one text to a host window handle; without it nothing is sent.
    std::function<bool(int64_t, const std::string&)> post;
    // Ends the program with the dialog's result; by default the application's
    // event loop is left with that status.
    std::function<void(int)> onEnd;

    bool Ended() const { return m_ended; }
    int ExitStatus() const { return m_exitStatus; }
    HostTrace& Trace() { return m_trace; }
    // Ends a shot's pause now, for a tool that plays a match to a scene;
    // false when none is running.
    bool EndPauseNow();

protected:
    // Once ended nothing more leaves, not even what a handler still running
    // under the ending sends.
    bool Post(int32_t hostWnd, const std::string& text);
    // The clock and the two timers of the platform interface. The pause's is
    // a precise one, as the default kind may end it early.
    int64_t Now() const { return m_clock.elapsed(); }
    void StartOneShot(int milliseconds, std::function<void()> onTimeout);
    void StartPause(int milliseconds, std::function<void()> onPauseEnd);
    // Marks the end with its result; nothing waiting runs after it. False
    // when the game had already ended.
    bool MarkEnded(int result);

private:
    HostTrace m_trace;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::function<void()> m_onTimeout;
    QTimer m_pauseTimer;
    std::function<void()> m_onPauseEnd;
    bool m_ended = false;
    int m_exitStatus = 0;
};

}  // namespace ironwake
