/*
 * Starts hosts as child processes in a temporary folder and learns what happened from files: each
 * host's captured output and the reports of the fake games. SetUp makes the folders before a test
 * calls Spawn, which passes their paths on in the environment. Orders go to a fake game through
 * m_control in controlDir and raw text to the host through m_raw in runtimeDir; Flush completes
 * both. Ends already seen are kept in m_status and hosts, so TearDown signals only hosts not yet
 * collected.
 */
#include "tests/support/room_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/transport/runtime_dir.h"

namespace ironwake::zorvex::testing {
namespace {

// A file that cannot be opened reads as an empty string, so a report may be asked for before it is
// written.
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
    // Killed at once: a test that ends with a host running has no use for
    // its own way of ending.
    if (m_host && m_status < 0) {
        m_host->Signal(SIGKILL);
        m_host->WaitFor(5000);
    }
    for (auto& [label, process] : m_namedHosts) {
        // WaitNamedHostExit sets the pid to -1 once it has seen the end, so a host already
        // collected is not signalled again.
        if (hosts[label] > 0) {
            process->Signal(SIGKILL);
            process->WaitFor(5000);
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

namespace {

// An exit status as a shell shows it; -1 while the process runs.
int ExitCode(int status) {
    if (status < 0) {
        return -1;
    }
    // A host killed by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

void RoomFixture::StartHost(const Launch& launch) {
    m_host = Spawn(launch, "stdout", "stderr");
    host = m_host->Pid();
}

void RoomFixture::StartNamedHost(const std::string& label, const Launch& launch) {
    std::unique_ptr<ChildProcess>& process = m_namedHosts[label];
    process = Spawn(launch, label + ".out", label + ".err");
    hosts[label] = process->Pid();
}

// The end is reported once: it sets hosts[label] to -1, and later calls return -1 at the first
// check, as does a label that was never started.
int RoomFixture::WaitNamedHostExit(const std::string& label, int ms) {
    pid_t& pid = hosts[label];
    if (pid <= 0) {
        return -1;
    }
    int code = ExitCode(m_namedHosts[label]->WaitFor(ms));
    if (code >= 0) {
        pid = -1;
    }
    return code;
}

std::string RoomFixture::Output(const std::string& file) const {
    return Slurp(tmp / file);
}

std::unique_ptr<RoomFixture::ChildProcess> RoomFixture::Spawn(const Launch& launch,
                                                              const std::string& out,
                                                              const std::string& err) {
    std::vector<std::string> args = {launch.program.empty() ? ZORVEX_HOST_PATH : launch.program};
    for (const std::string& arg : launch.args) {
        args.push_back(arg == "%GAME%" ? std::string(FAKE_GAME_PATH) : arg);
    }
    std::map<std::string, std::string> env(launch.env.begin(), launch.env.end());
    // Set after the launch's own pairs, so launch.env cannot point these four elsewhere.
    env["ZORVEX_RUNTIME_DIR"] = runtimeDir;
    env["ZORVEX_REGISTRY"] = registry;
    env["FAKE_GAME_REPORT_DIR"] = reportDir;
    env["FAKE_GAME_CONTROL_DIR"] = controlDir;
    // ChildProcess takes the error file before the output file, the reverse of Spawn's order.
    // pipeStdin wins when closeStdin is set too.
    auto process = std::make_unique<ChildProcess>(args, env, tmp / err, tmp / out,
                                                  launch.pipeStdin    ? ChildProcess::Input::kPipe
                                                  : launch.closeStdin ? ChildProcess::Input::kClosed
                                                                      : ChildProcess::Input::kNone);
    // An EXPECT, since gtest's ASSERT macros return without a value and do not compile in a
    // function that must return one.
    EXPECT_GT(process->Pid(), 0) << "cannot start " << args[0];
    return process;
}

// The first end seen is kept in m_status, and later calls return it without waiting.
int RoomFixture::WaitHostExit(int ms) {
    if (m_status < 0 && m_host) {
        m_status = ExitCode(m_host->WaitFor(ms));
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

// The line "start ann pid=4321" gives 4321; the 5 skips " pid=". With no digits after it the
// result is 0, so callers test for a pid above 0.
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

bool RoomFixture::WaitReceived(const std::string& name, const std::string& text, int ms) {
    return WaitUntil(
        [&] {
            // The report is read afresh at each poll, and a line that came before the call
            // satisfies the wait too.
            Lines received = Received(name);
            return std::find(received.begin(), received.end(), text) != received.end();
        },
        ms);
}

void RoomFixture::Control(const std::string& name, const std::string& order) {
    pid_t pid = -1;
    // The pid comes first because the control endpoint's path is made from it. A failing ASSERT
    // leaves only this method; the calling test goes on unless it checks.
    ASSERT_TRUE(WaitUntil([&] { return (pid = FakePid(name)) > 0; })) << name << " never started";
    // Its control endpoint is bound just after the report starts.
    ASSERT_TRUE(
        WaitUntil([&] { return access(EndpointPath(controlDir, pid).c_str(), F_OK) == 0; }));
    ASSERT_TRUE(m_control.Post(pid, order)) << name;
    Flush(m_control);
}

void RoomFixture::PostToHost(const std::string& text) {
    std::string error;
    // Bound at the first post and kept, so a test that never posts leaves no endpoint of the
    // fixture in the host's folder.
    if (!m_raw.IsBound()) {
        ASSERT_TRUE(m_raw.Bind(runtimeDir, 1, error)) << error;
    }
    ASSERT_TRUE(m_raw.Post(host, text));
    Flush(m_raw);
}

// Sends what Post left waiting, one descriptor at a time. The poll lasts 50 ms at most, so the
// five-second limit is checked even while the receiver reads nothing.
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
    ASSERT_TRUE(m_host && m_host->WriteStdin(text));
}

void RoomFixture::CloseStdin() {
    if (m_host) {
        m_host->CloseStdin();
    }
}

void RoomFixture::ExpectOneCommandSequence() const {
    std::vector<std::pair<std::string, Lines>> games;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(reportDir, ec)) {
        const std::string name = entry.path().stem().string();
        games.emplace_back(name, Commands(Received(name)));
    }
    if (games.empty()) {
        return;
    }
    const auto longest = std::max_element(
        games.begin(), games.end(),
        [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    const Lines& all = longest->second;
    for (const auto& [name, commands] : games) {
        // If the longest list is a b c d, a game that saw b c passes and one that saw a c fails,
        // since std::search wants an unbroken run. The empty check matters when all lists are
        // empty: the search would then return all.end() and fail.
        EXPECT_TRUE(commands.empty() || std::search(all.begin(), all.end(), commands.begin(),
                                                    commands.end()) != all.end())
            << name << "'s game saw another sequence of commands than " << longest->first << "'s:\n"
            << ::testing::PrintToString(commands) << "\n"
            << ::testing::PrintToString(all);
    }
}

Lines RoomFixture::Commands(const Lines& received) const {
    Lines out;
    for (const std::string& line : received) {
        // "ann<FF>text" gives ann. In a line without the marker, find returns npos and the whole
        // line stands as the sender.
        const std::string sender = line.substr(0, line.find("<FF>"));
        // The host's own reports come to each game at its own moment.
        if (sender != "zorvex host" && sender != "[ENTER]" && sender != "[EXIT]" &&
            sender != "[OWNER]" &&
            std::find(unsequenced.begin(), unsequenced.end(), sender) == unsequenced.end()) {
            out.push_back(line);
        }
    }
    return out;
}

std::string RoomFixture::HostEndpoint() const {
    return EndpointPath(runtimeDir, host);
}

}  // namespace ironwake::zorvex::testing
