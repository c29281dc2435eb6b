#include "room_window/window_app.h"

#include <sys/stat.h>

#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "room_window/game_launcher.h"
#include "room_window/password_store.h"
#include "room_window/recent_matches.h"
#include "room_window/room_window.h"

namespace ironwake::zorvex::window {

namespace {

// What the window's loop was left for.
enum Next { kClose = 0, kComputerGame = 100, kOnlineGame = 101 };

}  // namespace

std::optional<std::string> BusAddressWithoutAutolaunch(const char* address,
                                                       const char* runtimeDir) {
    if (address != nullptr && *address != '\0') {
        return std::nullopt;
    }
    struct stat st {};
    if (runtimeDir != nullptr && runtimeDir[0] == '/' &&
        stat((std::string(runtimeDir) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        return std::nullopt;
    }
    // Nothing listens there: the keyring says it cannot keep the password.
    return std::string("unix:path=/nonexistent/ironwake-no-session-bus");
}

int RunRoomWindow(char* program, const std::string& link) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs(
            "zorvex-host: no display for the room window; give NAMEs for a local room, "
            "or --xmpp ROOM.\nRun zorvex-host --help for how to use it.\n",
            stderr);
        return 2;
    }
    if (std::optional<std::string> bus = BusAddressWithoutAutolaunch(
            std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"))) {
        setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
    }
    static int qtArgc = 1;
    static char* qtArgv[] = {program, nullptr};
    QApplication app(qtArgc, qtArgv);
    // A room outlives its window only to end its games.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon::fromTheme("ironwake"));
    // ~/.config/ironwake/room.conf (or under $XDG_CONFIG_HOME), unless that
    // is something else than a file: then nothing is remembered, and the
    // window says why.
    const std::string file =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
        "/ironwake/room.conf";
    const std::string unusable = UnusableChoicesFile(file);
    QTemporaryDir nowhere;
    QSettings settings(
        unusable.empty() ? QString::fromStdString(file) : nowhere.filePath("room.conf"),
        QSettings::NativeFormat);
    KeyringStore keyring;
    RoomWindow window(settings, keyring);
    if (!unusable.empty()) {
        window.ShowMemoryProblem("Your choices are not remembered: " + unusable + ".");
    }
    if (!link.empty()) {
        window.FillFromLink(link);
    }
    GameLauncher launcher(window, std::function<Programs()>(FindPrograms));
    bool closing = false;
    constexpr size_t kRecentShown = 20;
    window.SetRecentMatches(RecentMatches(DefaultRecordDir(), kRecentShown));
    QObject::connect(&window, &RoomWindow::replayRequested, [&](const QString& path) {
        // Looked for anew, as a game may have been registered since.
        const Programs programs = FindPrograms();
        if (programs.game.empty() ||
            !QProcess::startDetached(QString::fromStdString(programs.game), {"--replay", path})) {
            window.ShowFailure(
                "The match viewer could not be started: " +
                (programs.error.empty() ? std::string("ironwake is missing") : programs.error) +
                ".");
        }
    });

    // The host runs its own event loop, so the window's is left first and
    // the game is run from here; the window stays live all the while.
    QObject::connect(&window, &RoomWindow::computerGameRequested,
                     [] { QApplication::exit(kComputerGame); });
    QObject::connect(&window, &RoomWindow::onlineGameRequested,
                     [] { QApplication::exit(kOnlineGame); });
    QObject::connect(&window, &RoomWindow::leaveRequested, [&launcher] { launcher.Stop(); });
    QObject::connect(&window, &RoomWindow::closeRequested, [&] {
        closing = true;
        if (launcher.Running()) {
            launcher.Stop();
        } else {
            QApplication::exit(kClose);
        }
    });

    window.show();
    for (;;) {
        const int next = QApplication::exec();
        if (closing || next == kClose) {
            return 0;
        }
        if (next == kComputerGame) {
            launcher.RunComputerGame(window.Choices());
        } else if (next == kOnlineGame) {
            launcher.RunOnlineGame(window.Choices(), window.Password());
        }
        // The game just played is the newest.
        window.SetRecentMatches(RecentMatches(DefaultRecordDir(), kRecentShown));
        // SIGTERM or Ctrl-C ended the game: the window goes with it.
        if (closing || launcher.EndRequested()) {
            return 0;
        }
    }
}

}  // namespace ironwake::zorvex::window
