#include "app/qt/game_app.h"

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/run/quit_signals.h"
#include "platform/transport/host_link.h"
#include "platform/window/qt_chat_edit.h"
#include "platform/window/qt_game_session.h"
#include "platform/window/qt_window_style.h"
#include "protocol/launch_params.h"

namespace ironwake {

CGameApp::CGameApp(int argc, char** argv)
    : m_commandLine(JoinCommandLine(argc, argv)),
      m_programName(argc > 0 && argv[0] != nullptr ? argv[0] : "ironwake") {
    m_qtArgv = {m_programName.data(), nullptr};
}

int CGameApp::Run(const std::function<GameMedia()>& makeMedia) {
    // The menu stays in the window, where F10 and the window's layout expect
    // it, so the bar need not ask the session bus for a desktop-wide one.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    QApplication application(m_qtArgc, m_qtArgv.data());
    // Before the first widget asks for the style.
    QApplication::setStyle(new WindowStyle);
    QtGameSession session(makeMedia ? makeMedia() : GameMedia{});
    QtGamePlatform& platform = session.platform;

    QuitSignals quitSignals;
    quitSignals.Install([&platform](int) { platform.EndDialog(0); });

    // Opened before the window's start-up so that the identification can
    // carry this window's handle. The registration path needs no channel.
    HostLink link;
    if (!m_commandLine.empty()) {
        // A game the host can never hear of would wait for nothing.
        if (std::string problem =
                LaunchProblem(ParseLaunchParams(m_commandLine), platform.OwnWindowHandle());
            !problem.empty()) {
            std::fprintf(stderr, "ironwake: %s\n", problem.c_str());
            return 1;
        }
        std::string error;
        if (!link.Open(platform.OwnWindowHandle(), error)) {
            std::fprintf(stderr, "ironwake: no host channel: %s\n", error.c_str());
        }
    }
    platform.post = [&link](int64_t to, const std::string& text) { return link.Post(to, text); };
    link.onDestinationGone = [&session](int64_t to) {
        if (to == session.dialog.HostWindow() && !session.platform.Ended()) {
            session.dialog.OnHostUnreachable();
        }
    };
    link.onText = [&session](const std::string& text) {
        if (session.platform.Ended()) {
            return;
        }
        session.platform.Trace().Received(text);
        session.dialog.ReceiveHostText(text);
    };

    // On unless the room window's settings or the caller turned them off.
    const char* hints = std::getenv("IRONWAKE_HINTS");
    session.dialog.SetHintsOn(hints == nullptr || std::string(hints) != "0");
    // Test runs only: a turn clock that runs this many times faster.
    session.dialog.SetClockTimes(TurnClock::Shortened(std::getenv("IRONWAKE_CLOCK_DIVISOR")));
    session.dialog.OnInitDialog(m_commandLine);
    // Ended during start-up (the registration path): never shown.
    if (platform.Ended()) {
        return platform.ExitStatus();
    }

    // The host places the windows of a room side by side.
    if (const char* pos = std::getenv("IRONWAKE_WINDOW_POS"); pos != nullptr) {
        int x = 0;
        int y = 0;
        if (std::sscanf(pos, "%d,%d", &x, &y) == 2) {
            session.window.move(x, y);
        }
    }
    session.window.show();
    session.window.ChatInput()->setFocus();
    int status = application.exec();
    return platform.Ended() ? platform.ExitStatus() : status;
}

}  // namespace ironwake
