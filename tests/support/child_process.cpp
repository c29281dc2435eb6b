/*
 * Starts programs with posix_spawn for the tests, feeds and stops them, and reads their use of the
 * machine from /proc. A ChildProcess holds the pid and perhaps a pipe to standard input; its
 * signals, waits and destructor all depend on whether the child has been reaped, which happens
 * once, in WaitFor. VirtualDisplay builds on it to run Xvfb and learns the display's name through
 * a pipe. RunAndRead shares only the spawning helpers and blocks until the program is done.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace ironwake::testing {
namespace {

// Going through a map lets a value in extra replace the inherited one instead of standing beside
// it. The split is at the first "=", so A=b=c keeps the value b=c, and an entry without one is
// dropped.
std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& extra) {
    std::map<std::string, std::string> all;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        size_t eq = entry.find('=');
        if (eq != std::string::npos) {
            all[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
    }
    for (const auto& [name, value] : extra) {
        all[name] = value;
    }
    std::vector<std::string> env;
    for (const auto& [name, value] : all) {
        env.push_back(name + "=" + value);
    }
    return env;
}

// The result points into the strings, which must stay alive and unchanged while it is used. The
// closing null is how the spawn call finds the end of the list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Takes argv by value to have characters it may point to without const. argv must not be empty,
// since its first entry names the program, looked up in PATH unless it holds a slash. Returns -1
// when the spawn fails.
pid_t Spawn(std::vector<std::string> argv, const std::map<std::string, std::string>& env,
            posix_spawn_file_actions_t* actions) {
    std::vector<std::string> envStrings = MergedEnvironment(env);
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(envStrings);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argp[0], actions, nullptr, argp.data(), envp.data()) != 0) {
        return -1;
    }
    return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& env,
                           const std::string& stderrPath, const std::string& stdoutPath,
                           Input input, int keepFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (keepFd >= 0) {
        // A dup2 onto itself clears close-on-exec in the child only.
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);
    }
    int pipeFds[2] = {-1, -1};
    // Close-on-exec keeps both original ends out of the child, which gets only the copy on its
    // standard input. A stray write end there would keep it from ever seeing the end of input. If
    // the pipe cannot be made, the last branch gives /dev/null.
    if (input == Input::kPipe && pipe2(pipeFds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    } else if (input == Input::kClosed) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else if (input != Input::kInherited) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    for (const auto& [fd, path] :
         {std::pair{STDERR_FILENO, stderrPath}, {STDOUT_FILENO, stdoutPath}}) {
        // An empty path leaves that stream shared with the test.
        if (!path.empty()) {
            posix_spawn_file_actions_addopen(&actions, fd, path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
    }
    m_pid = Spawn(argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy of the read end, so this side keeps only the one it writes to.
    if (pipeFds[0] >= 0) {
        close(pipeFds[0]);
        m_stdin = pipeFds[1];
    }
}

bool ChildProcess::WriteStdin(const std::string& text) {
    // A single write: text taken only in part counts as failure and the rest is not sent again.
    return m_stdin >= 0 &&
           write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::CloseStdin() {
    if (m_stdin >= 0) {
        close(m_stdin);
        // Forgetting the descriptor makes a second call harmless, as when the destructor follows
        // an explicit close.
        m_stdin = -1;
    }
}

// Closes the input, then allows ten seconds after SIGTERM and five after SIGKILL, so it can block
// for about fifteen. Running reaps a child that has already ended, and then no signal is sent.
ChildProcess::~ChildProcess() {
    CloseStdin();
    // Asked first, so that a program ends its own way (and a tool it runs
    // under writes its report).
    if (m_pid > 0 && Running()) {
        Signal(SIGTERM);
        WaitFor(10000);
    }
    if (m_pid > 0 && Running()) {
        Signal(SIGKILL);
        WaitFor(5000);
    }
}

bool ChildProcess::Running() {
    return m_pid > 0 && WaitFor(0) == -1;
}

void ChildProcess::Signal(int signo) {
    // Once reaped, the pid may belong to another process, which must not get the signal.
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, signo);
    }
}

// Returns the raw wait status, so an exit code of 1 reads as 256, or -1 if the child has not ended
// in time. With 0 it looks once and does not sleep. The status is stored because a child can be
// reaped only once; later calls repeat it.
int ChildProcess::WaitFor(int ms) {
    if (m_reaped) {
        return m_status;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid) {
            m_reaped = true;
            m_status = status;
            return status;
        }
        if (r < 0 || std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

VirtualDisplay::VirtualDisplay(int width, int height) {
    // Xvfb picks a free display itself and writes its number once it takes
    // clients, so tests started at once never race for a number.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        m_error = std::string("no pipe for Xvfb: ") + std::strerror(errno);
        return;
    }
    m_server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                 std::to_string(width) + "x" + std::to_string(height) + "x24",
                                 "-nolisten", "tcp"},
        std::map<std::string, std::string>{}, "", "", ChildProcess::Input::kInherited, fds[1]);
    // With this copy closed Xvfb holds the last write end, so its early death ends the read below
    // at once instead of running out the 20 seconds.
    close(fds[1]);
    if (m_server->Pid() <= 0) {
        close(fds[0]);
        m_server.reset();
        m_error = "no Xvfb: it cannot be started (is the xvfb package installed?)";
        return;
    }
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (number.find('\n') == std::string::npos) {
        // The time left is worked out anew for each piece, so the limit covers the whole answer
        // however it is split up.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{fds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, static_cast<int>(left.count())) <= 0) {
            m_error = "no Xvfb: it named no display within 20 s";
            break;
        }
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) {
            m_error = "no Xvfb: it ended before naming a display";
            break;
        }
        number.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (m_error.empty()) {
        // An answer of "99" and a newline gives the name ":99".
        m_name = ":" + number.substr(0, number.find('\n'));
        m_ok = true;
    } else {
        // Destroying the ChildProcess also stops an Xvfb that is still running.
        m_server.reset();
    }
}

VirtualDisplay::~VirtualDisplay() {
    if (m_server) {
        m_server->Signal(SIGTERM);
        m_server->WaitFor(5000);
    }
}

namespace {

// The fields of /proc/<pid>/stat after the command name, from field 3 on.
std::vector<std::string> StatFields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces and brackets itself, so only the last ")" surely ends it:
    // in "7 (a) b) S 1" the fields begin at S.
    size_t close = all.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream rest(all.substr(close + 1));
    for (std::string field; rest >> field;) {
        fields.push_back(field);
    }
    return fields;
}

}  // namespace

double CpuSeconds(pid_t pid) {
    std::vector<std::string> fields = StatFields(pid);
    // Index 0 is field 3, so fields 14 and 15 are at 11 and 12, and 13 entries are needed.
    if (fields.size() < 13) {
        return -1;
    }
    // utime and stime, fields 14 and 15, in clock ticks.
    double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    // At 100 ticks a second, 250 ticks are 2.5 seconds.
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of "VmRSS:"; atol passes over the blanks and stops at the
            // unit.
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

bool Ended(pid_t pid) {
    std::vector<std::string> fields = StatFields(pid);
    // A process that ended but was not reaped still has its entry, in state Z, so a missing file
    // alone would not do.
    return fields.empty() || fields[0] == "Z" || fields[0] == "X";
}

std::string RunAndRead(const std::vector<std::string>& argv,
                       const std::map<std::string, std::string>& env) {
    int fds[2];
    if (pipe(fds) != 0) {
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = Spawn(argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this side held the write end, the loop below would never reach the end of the output.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    // Reads everything before waiting: a program with more output than the pipe holds would block,
    // and waiting first would then never return.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (pid > 0) {
        int status = 0;
        waitpid(pid, &status, 0);
    }
    return out;
}

}  // namespace ironwake::testing
