#include "tests/support/room_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/transport/runtime_dir.h"

extern char** environ;

namespace ironwake::zorvex::testing {
namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

void RoomFixture::SetUp() {
    // A host that has ended must not take the test with it through its stdin.
    signal(SIGPIPE, SIG_IGN);
    runtimeDir = tmp / "rt";
    reportDir = tmp / "reports";
    controlDir = tmp / "ctl";
    registry = tmp / "registry.reg";
    for (const std::string& dir : {runtimeDir, reportDir, controlDir}) {
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
    }
    std::string error;
    ASSERT_TRUE(m_control.Bind(controlDir, 1, error)) << error;
}

void RoomFixture::TearDown() {
    CloseStdin();
    if (host > 0 && m_status < 0) {
        kill(host, SIGKILL);
        waitpid(host, nullptr, 0);
    }
    for (auto& [label, pid] : hosts) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    // The host's games die with it; this is for a host that left one behind.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(reportDir, ec)) {
        std::string name = entry.path().stem().string();
        if (pid_t pid = FakePid(name); pid > 0) {
            kill(pid, SIGKILL);
        }
    }
}

void RoomFixture::StartHost(const Launch& launch) {
    Spawn(launch, "stdout", "stderr", host, launch.pipeStdin ? &m_stdin : nullptr);
}

void RoomFixture::StartNamedHost(const std::string& label, const Launch& launch) {
    pid_t pid = -1;
    Spawn(launch, label + ".out", label + ".err", pid, nullptr);
    hosts[label] = pid;
}

int RoomFixture::WaitNamedHostExit(const std::string& label, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pid_t& pid = hosts[label];
    while (pid > 0) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string RoomFixture::Output(const std::string& file) const {
    return Slurp(tmp / file);
}

void RoomFixture::Spawn(const Launch& launch, const std::string& out, const std::string& err,
                        pid_t& pid, int* stdinFd) {
    std::vector<std::string> args = {ZORVEX_HOST_PATH};
    for (const std::string& arg : launch.args) {
        args.push_back(arg == "%GAME%" ? std::string(FAKE_GAME_PATH) : arg);
    }
    std::vector<std::pair<std::string, std::string>> vars = {{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                                             {"ZORVEX_REGISTRY", registry},
                                                             {"FAKE_GAME_REPORT_DIR", reportDir},
                                                             {"FAKE_GAME_CONTROL_DIR", controlDir}};
    vars.insert(vars.end(), launch.env.begin(), launch.env.end());
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool replaced = false;
        for (const auto& [name, value] : vars) {
            replaced = replaced || std::strncmp(*entry, (name + "=").c_str(), name.size() + 1) == 0;
        }
        if (!replaced) {
            env.emplace_back(*entry);
        }
    }
    for (const auto& [name, value] : vars) {
        env.push_back(name + "=" + value);
    }
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& var : env) {
        envp.push_back(var.data());
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int pipeFds[2] = {-1, -1};
    if (stdinFd != nullptr) {
        ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (tmp / out).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (tmp / err).c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (stdinFd != nullptr) {
        close(pipeFds[0]);
        *stdinFd = pipeFds[1];
    }
    ASSERT_EQ(rc, 0) << std::strerror(rc);
}

int RoomFixture::WaitHostExit(int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (m_status < 0) {
        int status = 0;
        if (waitpid(host, &status, WNOHANG) == host) {
            m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_status;
}

bool RoomFixture::HostRunning() {
    return WaitHostExit(0) < 0;
}

std::string RoomFixture::Stdout() const {
    return Slurp(tmp / "stdout");
}

std::string RoomFixture::Stderr() const {
    return Slurp(tmp / "stderr");
}

Lines RoomFixture::Report(const std::string& name) const {
    Lines lines;
    std::istringstream in(Slurp(reportDir + "/" + name + ".log"));
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

Lines RoomFixture::Received(const std::string& name) const {
    Lines received;
    for (const std::string& line : Report(name)) {
        if (line.rfind("recv ", 0) == 0) {
            received.push_back(line.substr(5));
        }
    }
    return received;
}

pid_t RoomFixture::FakePid(const std::string& name) const {
    for (const std::string& line : Report(name)) {
        if (size_t at = line.find(" pid=");
            line.rfind("start ", 0) == 0 && at != std::string::npos) {
            return static_cast<pid_t>(std::atoi(line.c_str() + at + 5));
        }
    }
    return -1;
}

bool RoomFixture::AnyReport() const {
    std::error_code ec;
    return std::filesystem::directory_iterator(reportDir, ec) !=
           std::filesystem::directory_iterator();
}

bool RoomFixture::WaitUntil(const std::function<bool()>& done, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool RoomFixture::WaitReceived(const std::string& name, const std::string& text, int ms) {
    return WaitUntil(
        [&] {
            Lines received = Received(name);
            return std::find(received.begin(), received.end(), text) != received.end();
        },
        ms);
}

void RoomFixture::Control(const std::string& name, const std::string& order) {
    pid_t pid = -1;
    ASSERT_TRUE(WaitUntil([&] { return (pid = FakePid(name)) > 0; })) << name << " never started";
    // Its control endpoint is bound just after the report starts.
    ASSERT_TRUE(
        WaitUntil([&] { return access(EndpointPath(controlDir, pid).c_str(), F_OK) == 0; }));
    ASSERT_TRUE(m_control.Post(pid, order)) << name;
    Flush(m_control);
}

void RoomFixture::PostToHost(const std::string& text) {
    std::string error;
    if (!m_raw.IsBound()) {
        ASSERT_TRUE(m_raw.Bind(runtimeDir, 1, error)) << error;
    }
    ASSERT_TRUE(m_raw.Post(host, text));
    Flush(m_raw);
}

void RoomFixture::Flush(DatagramEndpoint& endpoint) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (std::vector<int> fds; !(fds = endpoint.WaitingFds()).empty();) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "a receiver stopped reading";
        pollfd p{fds.front(), POLLOUT, 0};
        if (poll(&p, 1, 50) > 0) {
            endpoint.OnWritable(fds.front());
        }
    }
}

void RoomFixture::WriteStdin(const std::string& text) {
    ASSERT_GE(m_stdin, 0);
    ASSERT_EQ(write(m_stdin, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

void RoomFixture::CloseStdin() {
    if (m_stdin >= 0) {
        close(m_stdin);
        m_stdin = -1;
    }
}

std::string RoomFixture::HostEndpoint() const {
    return EndpointPath(runtimeDir, host);
}

}  // namespace ironwake::zorvex::testing
