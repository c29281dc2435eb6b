#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace ironwake::testing {
namespace {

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

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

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
                           Input input) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (input == Input::kPipe && pipe2(pipeFds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    } else if (input == Input::kClosed) {
        posix_spawn_file_actions_addclose(&actions, STDIN_FILENO);
    } else if (input != Input::kInherited) {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    for (const auto& [fd, path] :
         {std::pair{STDERR_FILENO, stderrPath}, {STDOUT_FILENO, stdoutPath}}) {
        if (!path.empty()) {
            posix_spawn_file_actions_addopen(&actions, fd, path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
    }
    m_pid = Spawn(argv, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (pipeFds[0] >= 0) {
        close(pipeFds[0]);
        m_stdin = pipeFds[1];
    }
}

bool ChildProcess::WriteStdin(const std::string& text) {
    return m_stdin >= 0 &&
           write(m_stdin, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::CloseStdin() {
    if (m_stdin >= 0) {
        close(m_stdin);
        m_stdin = -1;
    }
}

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
    if (m_pid > 0 && !m_reaped) {
        kill(m_pid, signo);
    }
}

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
    for (int number = 90 + static_cast<int>(getpid() % 50); number < 200; ++number) {
        std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        if (access(lock.c_str(), F_OK) == 0) {
            continue;
        }
        m_name = ":" + std::to_string(number);
        m_server = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", m_name, "-screen", "0",
                                     std::to_string(width) + "x" + std::to_string(height) + "x24",
                                     "-nolisten", "tcp"},
            std::map<std::string, std::string>{});
        // Ready once a client can talk to it.
        for (int i = 0; i < 100 && m_server->Running(); ++i) {
            std::string out = RunAndRead({"xdpyinfo", "-display", m_name});
            if (out.find("dimensions") != std::string::npos) {
                m_ok = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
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
    if (fields.size() < 13) {
        return -1;
    }
    // utime and stime, fields 14 and 15, in clock ticks.
    double ticks = std::stod(fields[11]) + std::stod(fields[12]);
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ResidentKib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

bool Ended(pid_t pid) {
    std::vector<std::string> fields = StatFields(pid);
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
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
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
