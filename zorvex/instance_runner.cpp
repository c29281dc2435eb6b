/*
 * Starts the games as child processes and keeps track of them in m_running. Start builds a game's
 * arguments and environment, spawns it and adds it to the list; SignalAll reaches every process on
 * the list; Reap alone takes entries off, once a process has ended. Nothing here waits for a
 * child, so Reap has to be called again whenever one may have ended.
 */
#include "zorvex/instance_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "xmpp/xmpp_account.h"

extern char** environ;

namespace ironwake::zorvex {
namespace {

// The "=" keeps a longer name with the same beginning from matching.
bool HasName(const char* entry, const char* name) {
    size_t n = std::strlen(name);
    return std::strncmp(entry, name, n) == 0 && entry[n] == '=';
}

std::vector<std::string> ChildEnvironment(const InstanceLaunch& launch,
                                          const std::string& runtimeDir) {
    // Left out: set below, or the host's secrets, which no game needs.
    auto setHere = [&](const char* entry) {
        // An inherited entry has to go before a new one is added: with two of the same name,
        // getenv would usually find the older one, which stands first.
        if (HasName(entry, "IRONWAKE_WINDOW_POS") || HasName(entry, "ZORVEX_RUNTIME_DIR") ||
            HasName(entry, kPasswordVariable)) {
            return true;
        }
        for (const auto& [name, value] : launch.env) {
            if (HasName(entry, name.c_str())) {
                return true;
            }
        }
        return false;
    };
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        if (!setHere(*entry)) {
            env.emplace_back(*entry);
        }
    }
    // The launch's own origin wins over the environment's; getenv may give null, which
    // WindowPosition takes as no origin.
    env.push_back("IRONWAKE_WINDOW_POS=" +
                  WindowPosition(launch.index, !launch.windowOrigin.empty()
                                                   ? launch.windowOrigin.c_str()
                                                   : std::getenv("ZORVEX_WINDOW_ORIGIN")));
    // The folder this room really uses, whatever the game would work out.
    env.push_back("ZORVEX_RUNTIME_DIR=" + runtimeDir);
    for (const auto& [name, value] : launch.env) {
        env.push_back(name + "=" + value);
    }
    return env;
}

// The pointers lead into `texts`, which must outlive them and stay unchanged. The null at the end
// is how exec finds the end of a list.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

std::string Describe(int status) {
    if (WIFEXITED(status)) {
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        int signo = WTERMSIG(status);
        return "killed by signal " + std::to_string(signo) + " (" + strsignal(signo) + ")";
    }
    // Hardly reached: Reap does not ask waitpid for stopped children, so a status is an exit or a
    // signal.
    return "status " + std::to_string(status);
}

}  // namespace

std::string WindowPosition(int index, const char* origin) {
    int x = 20;
    int y = 40;
    if (origin != nullptr) {
        int ox = 0;
        int oy = 0;
        char end = 0;
        // The %c is there to catch trailing text: "10,20" converts two items, "10,20x" three, and
        // the latter leaves the default in place.
        if (std::sscanf(origin, "%d,%d%c", &ox, &oy, &end) == 2 && ox >= 0 && oy >= 0 &&
            ox < 100000 && oy < 100000) {
            x = ox;
            y = oy;
        }
    }
    // Game 2 without an origin gets 20 + 1040, so "1060,40".
    return std::to_string(x + 520 * index) + "," + std::to_string(y);
}

pid_t ParentProcess(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // "pid (comm) state ppid ...": the name may hold spaces and parentheses.
    size_t nameEnd = stat.rfind(')');
    // A process that has gone gives an empty text and so 0, which stands for no parent.
    if (nameEnd == std::string::npos) {
        return 0;
    }
    char state = 0;
    long parent = 0;
    if (std::sscanf(stat.c_str() + nameEnd + 1, " %c %ld", &state, &parent) != 2 || parent < 0) {
        return 0;
    }
    return static_cast<pid_t>(parent);
}

pid_t InstanceRunner::Start(const std::string& program, const InstanceLaunch& launch,
                            int64_t hostHandle, const std::string& runtimeDir, std::string& error) {
    std::vector<std::string> args = {program, launch.owner ? "1" : "0", std::to_string(hostHandle),
                                     launch.tag, launch.name};
    std::vector<std::string> env = ChildEnvironment(launch, runtimeDir);
    std::vector<char*> argv = Pointers(args);
    std::vector<char*> envp = Pointers(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The console is the host's; the games' output goes where the host's does.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // A game holds only what its launch gives it: never the host's logged-in
    // chat stream (an orphaned game would keep the player in the room) nor
    // any other descriptor a library opened without close-on-exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A new program inherits blocked and ignored signals. With an empty mask and default actions,
    // the host's own signal setup cannot keep SIGTERM from ending a game.
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signo : {SIGPIPE, SIGINT, SIGTERM, SIGCHLD, SIGHUP}) {
        sigaddset(&defaults, signo);
    }
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    // A process group of its own: Ctrl-C reaches the host alone, which then
    // ends every game the same way.
    posix_spawnattr_setpgroup(&attr, 0);
    // Without its flag, each attribute set above would be ignored.
    posix_spawnattr_setflags(
        &attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = -1;
    // Gives back the error number instead of setting errno, and does not search PATH.
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = "cannot start " + program + ": " + std::strerror(rc);
        return -1;
    }
    m_running.push_back({pid, launch.tag});
    return pid;
}

std::vector<InstanceRunner::Ended> InstanceRunner::Reap() {
    std::vector<Ended> ended;
    for (auto it = m_running.begin(); it != m_running.end();) {
        int status = 0;
        // Asks for each pid by itself, so children started elsewhere in the process keep their
        // status. ECHILD means the status was already collected; the entry must still go, or it
        // would stay for good.
        pid_t rc = waitpid(it->pid, &status, WNOHANG);
        if (rc == it->pid || (rc < 0 && errno == ECHILD)) {
            ended.push_back({it->tag, rc == it->pid ? Describe(status) : "ended"});
            it = m_running.erase(it);
        } else {
            ++it;
        }
    }
    return ended;
}

// An ended child keeps its pid until it is waited for, so an entry not yet reaped does not point
// at a stranger's process.
void InstanceRunner::SignalAll(int signo) {
    for (const Child& running : m_running) {
        kill(running.pid, signo);
    }
}

}  // namespace ironwake::zorvex
