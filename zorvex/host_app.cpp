/*
 * Runs the host's process: it starts a game or computer player for each name, carries texts
 * between them and the relay, obeys the console and signals, and exits when no child is left.
 * Texts from the link go into the relay, which answers through Deliver and the other callbacks,
 * while a timer pumps what still waits. A tag ties a name's index to a child's pid and to the
 * relay's instance, so names are only added at the end of m_names. Close begins the shutdown, and
 * FinishWhenEmpty completes it after the last child is reaped.
 */
#include "zorvex/host_app.h"

#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "protocol/cp1252.h"
#include "room/member_name.h"
#include "zorvex/console_command.h"
#include "zorvex/game_locator.h"

namespace ironwake::zorvex {
namespace {

// The time between the SIGTERM that Close sends and the SIGKILL for whatever still runs.
constexpr int kGraceMs = 5000;
// A game whose queue has not shrunk for this long is not waited for.
constexpr int64_t kStalledMs = 3000;
// A game that reads slowly is served from its own queue, at its own pace,
// until it is this far behind; only then does it hold up the others.
constexpr size_t kSlowGameMost = 2048;
constexpr int kPumpMs = 2;

// Steady time, not the wall clock: Backlog subtracts two of these, and setting the system's clock
// must not make a game look stalled.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PrintLine(FILE* stream, const std::string& line) {
    std::fputs(line.c_str(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void Say(const std::string& line) {
    PrintLine(stdout, line);
}

void Complain(const std::string& line) {
    PrintLine(stderr, "zorvex-host: " + line);
}

}  // namespace

// Counts from one, so index 0 is "t1". OnChildrenChanged compares against this to get from a tag
// back to a name.
std::string TagOf(size_t index) {
    return "t" + std::to_string(index + 1);
}

HostApp::HostApp(std::string gamePath, std::vector<std::string> names, Room& room, bool firstOwns,
                 ComputerPlayers bots)
    : m_gamePath(std::move(gamePath)),
      m_names(std::move(names)),
      m_bots(std::move(bots)),
      m_room(room),
      m_firstOwns(firstOwns),
      m_relay(m_room, *this) {
    SetRecording({}, "local");
    m_grace.setSingleShot(true);
    m_grace.setInterval(kGraceMs);
    connect(&m_grace, &QTimer::timeout, this, [this] {
        Say("# a game did not end within " + std::to_string(kGraceMs / 1000) +
            " seconds; killing what is left");
        m_runner.SignalAll(SIGKILL);
    });
    m_pump.setInterval(kPumpMs);
    connect(&m_pump, &QTimer::timeout, this, [this] {
        m_relay.Pump();
        // The timer runs only while something waits, so an idle room does not wake up every few
        // milliseconds; OnHostText starts it again.
        if (!m_relay.AnyWaiting()) {
            m_pump.stop();
        }
    });
}

// A game started through a wrapper sends from a process that is not in m_gameTags, but one of its
// ancestors is. If pid 800 was started as t2 and its child 812 sends, the walk goes from 812 to
// 800 and gives t2 with pid 812. Without a match the tag is empty.
HostSender HostApp::SenderOf(int64_t pid) const {
    // A few levels are enough for any wrapper; the walk ends at init.
    pid_t at = static_cast<pid_t>(pid);
    for (int depth = 0; depth < 16 && at > 1; ++depth) {
        if (auto it = m_gameTags.find(at); it != m_gameTags.end()) {
            return {it->second, pid};
        }
        at = ParentProcess(at);
    }
    return {"", pid};
}

void HostApp::SetRecording(const RecordSettings& settings, const std::string& room) {
    m_localRoom = room == "local";
    // The relay is given a bare pointer, and the assignment below destroys the recorder behind it.
    // So the old one is taken away first and the new one handed over last.
    m_relay.SetWatcher(nullptr);
    m_recorder = std::make_unique<MatchRecorder>(settings, room, m_names, NowMs,
                                                 [](const std::string& why) { Complain(why); });
    m_relay.SetWatcher(m_recorder.get());
}

void HostApp::OnHostText(const std::string& text, int64_t pid) {
    m_relay.OnHostText(text, SenderOf(pid));
    if (m_relay.AnyWaiting() && !m_pump.isActive()) {
        m_pump.start();
    }
}

int HostApp::Run() {
    std::string error;
    // Comes before any game is started, so that the end of a child that fails at once is not
    // missed.
    if (!m_signals.Install(
            {SIGINT, SIGTERM, SIGCHLD}, [this](int signo) { OnSignal(signo); }, error)) {
        Complain(error);
        return 1;
    }
    // Writing to a closed output must not kill the room and leave its games
    // behind; the games get the default back when they are started.
    signal(SIGPIPE, SIG_IGN);

    // The process id serves as the room's window number; StartGame hands the same number to every
    // child.
    const int64_t handle = getpid();
    if (!m_link.Open(handle, error)) {
        Complain("cannot open the room: " + error);
        return 1;
    }
    // Every datagram carries its sender's process, which the kernel
    // vouches for: a game cannot speak under another's tag.
    if (!m_link.Endpoint().PassCredentials(error)) {
        Complain("cannot open the room: " + error);
        return 1;
    }
    m_link.onTextFrom = [this](const std::string& text, int64_t pid) { OnHostText(text, pid); };
    m_link.onDestinationGone = [this](int64_t to) {
        // While the room closes its games go away one by one; that is no news.
        if (!m_closing && m_unreachable.insert(to).second) {
            Note("window " + std::to_string(to) +
                 " cannot be reached; what is meant for it is dropped");
        }
    };
    Say("# room open: window " + std::to_string(handle) + " in " + m_link.Endpoint().Dir());

    if (!m_gamesWhenAsked && !StartGames()) {
        // The event loop still has to run after this: games started before the one that failed
        // have been sent SIGTERM and are reaped from there.
        Close(1);
    } else if (m_console.Start()) {
        m_console.onLine = [this](const std::string& line) { OnConsoleLine(line); };
        if (isatty(STDIN_FILENO) != 0) {
            Say("# console: type help for its commands");
        }
    }
    int status = QCoreApplication::exec();
    m_link.Close();
    return status;
}

void HostApp::StartGamesNow() {
    if (!m_closing && !m_gamesStarted && !StartGames()) {
        Close(1);
    }
}

bool HostApp::StartGames() {
    // Set even if a start then fails. From here on, a room without children is a finished one, and
    // FinishWhenEmpty may judge how it went.
    m_gamesStarted = true;
    for (size_t i = 0; i < m_names.size(); ++i) {
        if (!StartGame(i)) {
            return false;
        }
    }
    return true;
}

bool HostApp::StartGame(size_t i) {
    // Only index 0 can own the game. That may also be a late game, when the room began with no
    // names.
    InstanceLaunch launch{TagOf(i), m_names[i], i == 0 && m_firstOwns, static_cast<int>(i), {}, {}};
    const bool bot = m_bots.Plays(i);
    if (bot) {
        launch.env = ComputerPlayerEnvironment(m_bots, launch.owner, m_names.size());
    }
    // Tells unset from false: without a setting the variable is not added at all, while false
    // sends "0".
    if (m_gameSettings.hints) {
        launch.env.emplace_back("IRONWAKE_HINTS", *m_gameSettings.hints ? "1" : "0");
    }
    launch.windowOrigin = m_gameSettings.windowOrigin;
    // The relay learns of the tag before the process exists, so the game's first text finds its
    // instance there. A failed start takes it back below.
    m_relay.AddInstance(launch.tag, launch.name, launch.owner);
    std::string error;
    pid_t pid = m_runner.Start(bot ? m_bots.program : m_gamePath, launch, getpid(),
                               m_link.Endpoint().Dir(), error);
    if (pid < 0) {
        Complain(error);
        m_relay.OnInstanceEnded(launch.tag);
        return false;
    }
    m_gameTags[pid] = launch.tag;
    Say("# " + VisibleText(launch.name) + (bot ? "'s computer player" : "'s game") +
        " started: pid " + std::to_string(pid) + ", tag " + launch.tag +
        (launch.owner ? ", owner" : ""));
    return true;
}

// Every check comes before m_names and the seats are touched, so a refused name uses up no index
// and no tag. A program's path is looked up when first needed and kept for later games.
void HostApp::StartLateGame(const std::string& typed) {
    if (!m_localRoom) {
        Complain(
            "join works in a local room only; in a chat server's room each player joins "
            "from their own machine");
        return;
    }
    std::vector<std::string> names = {typed};
    const bool bot = TakeBotPrefixes(names).front();
    ConvertedName name = ConvertName(names.front());
    if (!name.problem.empty()) {
        Complain(name.problem);
        return;
    }
    if (m_relay.NameInUse(name.bytes)) {
        Complain(ShownName(name.bytes) + " is in the room already");
        return;
    }
    if (bot && m_bots.program.empty()) {
        GameLocation program = LocateBot(std::nullopt, OwnProgramPath());
        if (!program.error.empty()) {
            Complain(program.error);
            return;
        }
        m_bots.program = program.path;
    }
    if (!bot && m_gamePath.empty()) {
        GameLocation program = LocateGame(std::nullopt, OwnProgramPath());
        if (!program.error.empty()) {
            Complain(program.error);
            return;
        }
        m_gamePath = program.path;
    }
    // The seats may be fewer than the names, since Plays takes a missing one as false. Filling up
    // first puts the new flag at the new name's index: with three names and no seats, three false
    // entries go in and the flag lands at index 3, for tag t4.
    m_bots.seats.resize(m_names.size(), false);
    m_bots.seats.push_back(bot);
    m_names.push_back(name.bytes);
    // A failed start is reported in there and the room goes on, whereas a failure in StartGames
    // closes it.
    StartGame(m_names.size() - 1);
}

void HostApp::OnSignal(int signo) {
    if (signo == SIGCHLD) {
        OnChildrenChanged();
    } else if (signo == SIGINT || signo == SIGTERM) {
        if (m_closing && signo == SIGINT) {
            // A person pressing Ctrl-C again will not wait.
            m_runner.SignalAll(SIGKILL);
        } else if (m_closing) {
            // A second SIGTERM (a service manager's, say) is no reason to
            // cut the games' time to end short.
            Say("# terminated again: the games still have their " +
                std::to_string(kGraceMs / 1000) + " seconds to end");
        } else {
            Say(std::string("# ") + (signo == SIGINT ? "interrupted" : "terminated") +
                ": ending every game");
            if (onQuitSignal) {
                onQuitSignal();
            }
            Close(0);
        }
    }
}

void HostApp::OnChildrenChanged() {
    // Signals of one kind can merge while pending, so one SIGCHLD may stand for several children,
    // and a later one may find none left.
    std::vector<InstanceRunner::Ended> ended = m_runner.Reap();
    if (ended.empty()) {
        return;
    }
    // What an instance sent before it ended is relayed before its exit.
    while (std::optional<DatagramEndpoint::Received> got = m_link.Endpoint().ReceiveFrom()) {
        OnHostText(got->text, got->pid);
    }
    for (const InstanceRunner::Ended& end : ended) {
        // Has to follow the loop above, where SenderOf still needs the pid to put a tag to the
        // last texts.
        std::erase_if(m_gameTags, [&](const auto& game) { return game.second == end.tag; });
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (TagOf(i) == end.tag) {
                Say("# " + VisibleText(m_names[i]) + "'s game ended: " + end.how);
            }
        }
        // Stays true once set: one normal end is enough for FinishWhenEmpty not to call the room
        // failed. The text compared is the one the runner makes, so the two must change together.
        m_anyEndedWell = m_anyEndedWell || end.how == "exit status 0";
        m_lastEnd = end.how;
        m_relay.OnInstanceEnded(end.tag);
    }
    FinishWhenEmpty();
}

// A failure is recorded even while the room is closing, and a later 0 does not wipe it out.
// Everything after that happens once.
void HostApp::Close(int status) {
    if (status != 0) {
        m_status = status;
    }
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_runner.SignalAll(SIGTERM);
    m_grace.start();
    // With no child left, no SIGCHLD will come to finish the room, so it is tried here as well.
    FinishWhenEmpty();
}

void HostApp::FinishWhenEmpty() {
    // Both verdicts are for games that ended on their own. After Close, m_closing is set and the
    // status stays as it was given.
    if (m_runner.Running() == 0 && m_gamesStarted && !m_closing && !m_relay.AnyIdentified()) {
        Complain("no game started: every one ended before it joined the room");
        m_status = 1;
    } else if (m_runner.Running() == 0 && m_gamesStarted && !m_closing && !m_anyEndedWell) {
        // No one closed a game window: they all failed.
        Complain("every game failed: none ended normally (the last: " + m_lastEnd + ")");
        m_status = 1;
    }
    if (m_runner.Running() == 0) {
        m_grace.stop();
        m_pump.stop();
        m_link.Close();
        // Queued: this may run before the event loop does.
        QTimer::singleShot(0, this, [this] { QCoreApplication::exit(m_status); });
    }
}

void HostApp::OnConsoleLine(const std::string& line) {
    ConsoleCommand command = ParseConsoleLine(line);
    using Kind = ConsoleCommand::Kind;
    std::string error;
    ConvertedName name = ConvertName(command.name);
    switch (command.kind) {
        case Kind::Empty:
            return;
        case Kind::Wrong:
            Complain(command.error);
            return;
        case Kind::Help:
            std::fputs(ConsoleHelpText().c_str(), stdout);
            std::fflush(stdout);
            return;
        case Kind::Who:
            for (const std::string& member : m_relay.Describe()) {
                Say("# " + member);
            }
            return;
        case Kind::Quit:
            Say("# quit: ending every game");
            Close(0);
            return;
        case Kind::Join:
            // Passes the name as typed, not the converted one, because StartLateGame must take off
            // the bot: prefix before converting.
            StartLateGame(command.name);
            return;
        case Kind::Guest:
            if (!name.problem.empty()) {
                Complain(name.problem);
            } else if (!m_relay.EnterGuest(name.bytes, error)) {
                Complain(error);
            }
            return;
        case Kind::Leave:
            if (!m_relay.LeaveGuest(name.bytes, error)) {
                Complain(error);
            }
            return;
        case Kind::Say: {
            bool ok = true;
            // A text that does not fit is refused as a whole, so nothing altered reaches the chat.
            std::string text = Utf8ToCp1252(command.text, &ok);
            if (!ok) {
                Complain("the text has characters that Windows-1252 cannot hold");
            } else if (!m_relay.SayAsGuest(name.bytes, text, error)) {
                Complain(error);
            }
            return;
        }
    }
}

void HostApp::Abort(const std::string& why) {
    Complain(why);
    Close(1);
}

void HostApp::Remark(const std::string& line) {
    Say("# " + line);
}

void HostApp::Deliver(int64_t handle, const std::string& text) {
    m_link.Post(handle, text);
    // An entry that exists is left alone; otherwise each new text would restart the stall clock of
    // a game that reads nothing.
    m_deliveries.try_emplace(handle, Delivery{0, NowMs()});
}

// Gives the shortest queue among the games that still move, or the longest one that has reached
// kSlowGameMost. Queues of 10, 300 and 2000 give 10; with 2500 in place of 2000 the result is
// 2500. Games stalled for kStalledMs are left out, and with none left the result is 0.
size_t HostApp::Backlog() {
    const int64_t now = NowMs();
    // The room goes at its fastest game's pace; a game far behind stops it.
    size_t fastest = SIZE_MAX;
    size_t farBehind = 0;
    for (auto it = m_deliveries.begin(); it != m_deliveries.end();) {
        const size_t queued = m_link.Endpoint().QueuedFor(it->first);
        Delivery& delivery = it->second;
        // Progress means an empty queue or one shorter than at the last call. A queue that grows
        // or stays equal keeps its old time and so ages towards kStalledMs.
        if (queued == 0 || queued < delivery.queued) {
            delivery.movedMs = now;
        }
        delivery.queued = queued;
        // A window that is gone is dropped once nothing is queued for it; a further Deliver would
        // enter it anew.
        if (queued == 0 && m_unreachable.count(it->first) != 0) {
            it = m_deliveries.erase(it);
            continue;
        }
        if (now - delivery.movedMs < kStalledMs) {
            fastest = std::min(fastest, queued);
            if (queued >= kSlowGameMost) {
                farBehind = std::max(farBehind, queued);
            }
        }
        ++it;
    }
    return fastest == SIZE_MAX ? 0 : std::max(fastest, farBehind);
}

void HostApp::Traffic(const std::string& line) {
    Say(line);
}

void HostApp::Note(const std::string& line) {
    Complain(line);
}

}  // namespace ironwake::zorvex
