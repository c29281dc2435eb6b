#include "room_window/game_launcher.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "protocol/cp1252.h"
#include "room/local_room.h"
#include "room/member_name.h"
#include "room_window/room_tap.h"
#include "room_window/room_window.h"
#include "xmpp/xmpp_account.h"
#include "xmpp/xmpp_room.h"
#include "zorvex/computer_players.h"
#include "zorvex/game_locator.h"
#include "zorvex/host_app.h"
#include "zorvex/online_game.h"

namespace ironwake::zorvex::window {

namespace {

bool Runnable(const std::string& path) {
    return access(path.c_str(), X_OK) == 0;
}

// What the games the host starts are given: the Hints choice, and a place
// beside the room window, on its right when the screen has room there, else
// on its left, never over it. The game's Zoom grows its window to the right:
// on the left it is given room for its largest zoom (200 %) when the screen
// has it.
GameSettings GameSettingsOf(const RoomChoices& choices, const QWidget& window) {
    GameSettings settings;
    settings.hints = choices.hints;
    constexpr int kGap = 12;
    constexpr int kGameWidth = 520;
    const QRect frame = window.frameGeometry();
    const QScreen* screen = window.screen();
    const QRect free = screen != nullptr ? screen->availableGeometry() : QRect();
    int x = frame.right() + kGap;
    if (free.isValid() && x + kGameWidth > free.right()) {
        for (int width : {2 * kGameWidth, kGameWidth}) {
            if (frame.left() - kGap - width >= free.left()) {
                x = frame.left() - kGap - width;
                break;
            }
        }
    }
    settings.windowOrigin =
        std::to_string(std::max(x, 0)) + "," + std::to_string(std::max(frame.top(), 0));
    return settings;
}

// Marks the window busy for as long as a game runs.
class BusyWindow {
public:
    // The flag is the launcher's m_running. An earlier failure is cleared here, so whatever
    // refuses a start must show its reason before this object exists and return without creating
    // it.
    BusyWindow(RoomWindow& window, bool& flag) : m_window(window), m_flag(flag) {
        m_flag = true;
        m_window.ShowFailure({});
        m_window.SetRunning(true);
    }
    ~BusyWindow() {
        m_flag = false;
        m_window.SetRunning(false);
    }

private:
    RoomWindow& m_window;
    bool& m_flag;
};

// The computer players this machine brings into an online room: one
// zorvex-host each, under its own nick, whose game is the computer player.
// An anonymous player's log in anonymously; a player with an account lends
// it to them, each on a resource of its own, the password handed over a
// pipe (never in the arguments, the environment or a file). They go when
// the session ends; one that cannot come says why through `onFailure`.
class OnlineComputers {
public:
    OnlineComputers(const Programs& programs, const RoomChoices& choices,
                    const std::string& password)
        : m_programs(programs), m_choices(choices), m_password(password) {}
    OnlineComputers(const OnlineComputers&) = delete;
    OnlineComputers& operator=(const OnlineComputers&) = delete;
    ~OnlineComputers() {
        for (auto& process : m_processes) {
            process->disconnect();
            process->terminate();
        }
        for (auto& process : m_processes) {
            if (!process->waitForFinished(6000)) {
                process->kill();
                process->waitForFinished(1000);
            }
        }
    }

    std::function<void(const std::string&)> onFailure;

    // Once a session; false, with the reason, when one cannot start.
    bool Start(std::string& error) {
        if (m_choices.onlineBotCount <= 0 || m_started) {
            return true;
        }
        m_started = true;
        if (m_programs.host.empty() || m_programs.bot.empty()) {
            error = "The computer players cannot join: zorvex-host or ironwake-bot is missing.";
            return false;
        }
        std::vector<std::string> names =
            ComputerGameNames(m_choices.nick, m_choices.onlineBotCount);
        names.erase(names.begin());  // the player's own
        for (std::string name : names) {
            name = name.substr(name.find(':') + 1);
            if (!StartOne(name, error)) {
                return false;
            }
        }
        return true;
    }

private:
    static QString Q(const std::string& text) { return QString::fromStdString(text); }

    bool StartOne(const std::string& name, std::string& error) {
        // The player's own game, under the computer player's nick, owning
        // nothing and inviting no one.
        OnlineGame game = OnlineGameOf(m_choices, {});
        game.nick = name;
        game.owner = false;
        game.invite.clear();
        // The read end of a pipe that holds the password, left open across
        // exec for this child alone.
        int pipeEnds[2] = {-1, -1};
        if (!m_choices.anonymous) {
            const std::string line = m_password + "\n";
            if (pipe2(pipeEnds, O_CLOEXEC) != 0 ||
                write(pipeEnds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                error =
                    "The computer player " + name + " cannot join: " + std::strerror(errno) + ".";
                ClosePipe(pipeEnds);
                return false;
            }
            close(pipeEnds[1]);
            pipeEnds[1] = -1;
            game.jid = game.jid.substr(0, game.jid.find('/')) + "/ironwake-" + name;
            game.passwordFd = pipeEnds[0];
        }
        QStringList args;
        for (const std::string& arg : game.HostArguments(m_programs.bot)) {
            args << Q(arg);
        }
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The level reaches the computer player as its environment: its
        // command line is its four tokens, and zorvex-host's --bot-level
        // is for a local room's computer players.
        env.insert("IRONWAKE_BOT_LEVEL", Q(m_choices.onlineBotLevel));
        env.remove(kPasswordVariable);
        process->setProcessEnvironment(env);
        const int readEnd = pipeEnds[0];
        if (readEnd >= 0) {
            process->setChildProcessModifier([readEnd] { fcntl(readEnd, F_SETFD, 0); });
        }
        process->setStandardOutputFile(QProcess::nullDevice());
        QProcess* raw = process.get();
        // What it says goes on to our console, and its last words to the
        // window when it ends refused.
        auto said = std::make_shared<std::string>();
        QObject::connect(raw, &QProcess::readyReadStandardError, [raw, said] {
            const QByteArray text = raw->readAllStandardError();
            std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
            *said += text.toStdString();
        });
        QObject::connect(raw, &QProcess::finished,
                         [this, name, said](int code, QProcess::ExitStatus status) {
                             if (status == QProcess::NormalExit && code != 0 && onFailure) {
                                 onFailure("The computer player " + name +
                                           " cannot join: " + LastWords(*said) + ".");
                             }
                         });
        process->start(m_programs.host.c_str(), args);
        ClosePipe(pipeEnds);
        if (!process->waitForStarted(5000)) {
            error = "The computer player " + name +
                    " cannot join: " + process->errorString().toStdString() + ".";
            return false;
        }
        m_processes.push_back(std::move(process));
        return true;
    }

    static void ClosePipe(int (&ends)[2]) {
        for (int& fd : ends) {
            if (fd >= 0) {
                close(fd);
                fd = -1;
            }
        }
    }

    // The first line of zorvex-host's refusal, without its name and stop.
    static std::string LastWords(const std::string& said) {
        const std::string prefix = "zorvex-host: ";
        size_t at = said.find(prefix);
        std::string line = at == std::string::npos ? said : said.substr(at + prefix.size());
        line = line.substr(0, line.find('\n'));
        while (!line.empty() && (line.back() == '.' || line.back() == ' ')) {
            line.pop_back();
        }
        return line.empty() ? "it ended without saying why" : line;
    }

    const Programs& m_programs;
    RoomChoices m_choices;
    std::string m_password;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    bool m_started = false;
};

}  // namespace

Programs FindPrograms() {
    Programs programs;
    const std::string own = OwnProgramPath();
    const std::string dir = own.substr(0, own.rfind('/') + 1);
    for (const std::string& candidate : {dir + "ironwake", dir + "../app/qt/ironwake"}) {
        if (!dir.empty() && Runnable(candidate)) {
            programs.game = candidate;
            break;
        }
    }
    if (programs.game.empty()) {
        GameLocation game = LocateGame(std::nullopt, own);
        programs.game = game.path;
        programs.error = game.error;
    }
    GameLocation bot = LocateBot(std::nullopt, own);
    programs.bot = bot.path;
    for (const std::string& candidate : {own, dir + "zorvex-host"}) {
        if (programs.host.empty() && candidate.ends_with("/zorvex-host") && Runnable(candidate)) {
            programs.host = candidate;
        }
    }
    if (programs.error.empty()) {
        programs.error = bot.error;
    }
    return programs;
}

GameLauncher::GameLauncher(RoomWindow& window, Programs programs)
    : m_window(window), m_programs(std::move(programs)) {}

GameLauncher::GameLauncher(RoomWindow& window, std::function<Programs()> find)
    : m_window(window), m_find(std::move(find)) {}

void GameLauncher::Stop() {
    if (m_running) {
        m_stopping = true;
        kill(getpid(), SIGTERM);
    }
}

int GameLauncher::RunComputerGame(const RoomChoices& choices) {
    m_stopping = m_endRequested = false;
    if (m_find) {
        m_programs = m_find();
    }
    if (m_programs.game.empty() || m_programs.bot.empty()) {
        m_window.ShowFailure("The game cannot start: " + m_programs.error + ".");
        return 1;
    }
    std::vector<std::string> typed = ComputerGameNames(choices.nick, choices.botCount);
    ComputerPlayers bots;
    bots.seats = TakeBotPrefixes(typed);
    bots.program = m_programs.bot;
    bots.level = choices.botLevel;
    std::vector<std::string> names;
    if (std::vector<std::string> problems =
            CheckRoomNames(typed, TagOf(typed.size() - 1).size(), names);
        !problems.empty()) {
        m_window.ShowFailure(problems.front());
        return 2;
    }
    BusyWindow busy(m_window, m_running);
    const GameSettings game = GameSettingsOf(choices, m_window);
    LocalRoom local;
    RoomTap tap(local);
    tap.onMembers = [this](const std::vector<std::string>& members) {
        std::vector<std::string> shown;
        for (const std::string& member : members) {
            shown.push_back(Cp1252ToUtf8(member));
        }
        m_window.SetMembers(shown);
    };
    m_window.SetState(ShownState::InRoom);
    HostApp host(m_programs.game, names, tap, true, bots);
    host.SetGameSettings(game);
    host.onQuitSignal = [this] { m_endRequested = !m_stopping; };
    const int status = host.Run();
    m_window.SetState(ShownState::Gone);
    return status;
}

int GameLauncher::RunOnlineGame(const RoomChoices& choices, const std::string& password) {
    m_stopping = m_endRequested = false;
    if (m_find) {
        m_programs = m_find();
    }
    if (m_programs.game.empty()) {
        m_window.ShowFailure("The game cannot start: " + m_programs.error + ".");
        return 1;
    }
    OnlineGame online = OnlineGameOf(choices, password);
    online.pingMs = pingMs;
    XmppRoomSettings settings;
    std::string error;
    if (!online.Settings(settings, error)) {
        m_window.ShowFailure(error);
        return 2;
    }

    BusyWindow busy(m_window, m_running);
    const GameSettings game = GameSettingsOf(choices, m_window);
    m_window.SetState(ShownState::Connecting);
    // Computer players come once this player is in the room, which then
    // exists, made by a player and not by one of them.
    OnlineComputers computers(m_programs, choices, password);
    computers.onFailure = [this](const std::string& why) { m_window.ShowFailure(why); };
    LinkWatch watch(choices);  // outlives the room that reports to it
    watch.onView = [this, &computers](const LinkView& view) {
        m_window.SetState(view.state);
        if (!view.failure.empty()) {
            m_window.ShowFailure(view.failure);
        }
        if (!view.freshRoom.empty()) {
            m_window.OfferRoom(view.freshRoom);
        }
        std::string missing;
        if (view.state == ShownState::InRoom && !computers.Start(missing)) {
            m_window.ShowFailure(missing);
        }
    };
    watch.onMembers = [this](const std::vector<std::string>& nicks) { m_window.SetMembers(nicks); };
    OnlineHooks hooks;
    hooks.observer = &watch;
    hooks.onLoggedIn = [this] { m_window.LoggedIn(); };
    hooks.onRoomOpen = [this](std::function<void(const std::string&)> invite) {
        m_window.SetInviter(std::move(invite));
    };
    hooks.onInvited = [this](const std::string& room, const std::string& from,
                             const std::string& reason) {
        m_window.OfferInvitation(room, from, reason);
    };
    hooks.onQuitSignal = [this] { m_endRequested = !m_stopping; };
    const int status = PlayOnline(settings, m_programs.game, hooks, {}, game);
    if (watch.View().state != ShownState::NotEntered) {
        m_window.SetState(ShownState::Gone);
    }
    return status;
}

}  // namespace ironwake::zorvex::window
