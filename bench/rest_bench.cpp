// The three programs at rest: a room of `zorvex-host alice bot:hal` under
// Xvfb, waiting for its owner to start the battle. After a settling time, it
// counts for each program the wakeups (voluntary and involuntary context
// switches of all its threads, from /proc/PID/task/*/status) and the processor
// time (utime + stime of /proc/PID/stat) over a measured span, and prints
// them per second and per minute; then the same with the game window focused
// (by xdotool), its caret in the chat line, from 11 s after the focus.
//
//   rest_bench [SECONDS [GAME [OTHER_ZORVEX_HOST]]]
//       (30 s by default, after 5 s of settling; GAME in place of this
//       tree's ironwake, "" for it)
//
// With IRONWAKE_XMPP_PORT (scripts/lib/prosody.sh), the same for the host of
// a game waiting in an XMPP room with one other, and with OTHER_ZORVEX_HOST
// for that build of the host too (the one before, say).
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace ironwake;

namespace {

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') {
                names.emplace_back(e->d_name);
            }
        }
        closedir(d);
    }
    return names;
}

std::vector<pid_t> Children(pid_t pid) {
    std::vector<pid_t> children;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const std::string& tid : Entries(tasks)) {
        std::ifstream in(tasks + "/" + tid + "/children");
        for (pid_t child; in >> child;) {
            children.push_back(child);
        }
    }
    return children;
}

std::string Name(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

// Context switches of each thread of `pid`.
std::map<std::string, long> Switches(pid_t pid) {
    std::map<std::string, long> threads;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const std::string& tid : Entries(tasks)) {
        std::ifstream in(tasks + "/" + tid + "/status");
        for (std::string line; std::getline(in, line);) {
            if (line.find("ctxt_switches:") != std::string::npos) {
                threads[tid] += std::atol(line.c_str() + line.find(':') + 1);
            }
        }
    }
    return threads;
}

// The switches since `before` of the threads alive now; a thread that ended
// meanwhile takes its count with it (Qt's pool ends idle threads after 30 s).
long SwitchesSince(const std::map<std::string, long>& before, pid_t pid) {
    long total = 0;
    for (const auto& [tid, count] : Switches(pid)) {
        const auto was = before.find(tid);
        total += count - (was != before.end() ? was->second : 0);
    }
    return total;
}

struct Sample {
    std::map<std::string, long> switches;
    double cpu;
};

// Runs `host` (with the environment `env`) and prints, for it and the
// programs it started, the wakeups and processor time over `seconds` after
// 5 s of settling. `others` run beside it, unmeasured.
void Measure(const std::vector<std::string>& host,
             const std::vector<std::vector<std::string>>& others,
             const std::map<std::string, std::string>& env, const std::string& dir, double seconds,
             bool focusGame = false) {
    std::vector<std::unique_ptr<testing::ChildProcess>> beside;
    for (const auto& argv : others) {
        beside.push_back(
            std::make_unique<testing::ChildProcess>(argv, env, "/dev/null", "/dev/null"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    testing::ChildProcess measured(host, env, dir + "/host.err", dir + "/host.out");
    std::this_thread::sleep_for(std::chrono::seconds(5));
    if (focusGame) {
        // The game window takes the input focus, which starts in its chat
        // line; the caret blinks for its 10 s, then rests.
        const std::string command = "DISPLAY=" + env.at("DISPLAY") +
                                    " xdotool search --name 'Ironwake for Zorvex' windowfocus";
        if (std::system(command.c_str()) != 0) {
            std::printf("| (xdotool could not focus the window) | | |\n");
        }
        std::this_thread::sleep_for(std::chrono::seconds(11));
    }

    std::vector<std::pair<std::string, pid_t>> programs = {{"zorvex-host", measured.Pid()}};
    for (pid_t child : Children(measured.Pid())) {
        programs.emplace_back(Name(child), child);
    }
    std::vector<Sample> before;
    for (const auto& [name, pid] : programs) {
        before.push_back({Switches(pid), testing::CpuSeconds(pid)});
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    for (size_t i = 0; i < programs.size(); ++i) {
        const auto& [name, pid] = programs[i];
        const double wakeups =
            static_cast<double>(SwitchesSince(before[i].switches, pid)) / seconds;
        const double cpu = (testing::CpuSeconds(pid) - before[i].cpu) * 60 / seconds;
        std::printf("| %s | %.2f | %.0f ms |\n", name.c_str(), wakeups, cpu * 1000);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 30.0;
    const std::string game = argc > 2 && *argv[2] != '\0' ? argv[2] : IRONWAKE_BINARY;
    const std::string otherHost = argc > 3 ? argv[3] : "";
    testing::VirtualDisplay display;
    if (!display.Ok()) {
        std::fprintf(stderr, "no Xvfb: %s\n", display.Error().c_str());
        return 1;
    }
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    mkdir(runtimeDir.c_str(), 0700);
    const std::map<std::string, std::string> env = {{"DISPLAY", display.Name()},
                                                    {"QT_QPA_PLATFORM", "xcb"},
                                                    {"ZORVEX_RUNTIME_DIR", runtimeDir},
                                                    {"XDG_RUNTIME_DIR", runtimeDir}};
    std::printf("a waiting room of alice and bot:hal, %.0f s after 5 s of settling\n\n", seconds);
    std::printf("| program | wakeups per second | processor time per minute |\n");
    std::printf("|---|---|---|\n");
    Measure({ZORVEX_HOST_PATH, "--game", game, "--bot", IRONWAKE_BOT_BINARY, "alice", "bot:hal"},
            {}, env, tmp.Path(), seconds);
    std::printf(
        "\nthe same room, the game window focused (xdotool), from 11 s after the focus\n\n");
    std::printf("| program | wakeups per second | processor time per minute |\n");
    std::printf("|---|---|---|\n");
    Measure({ZORVEX_HOST_PATH, "--game", game, "--bot", IRONWAKE_BOT_BINARY, "alice", "bot:hal"},
            {}, env, tmp.Path(), seconds, true);

    const char* port = std::getenv("IRONWAKE_XMPP_PORT");
    if (port == nullptr || *port == '\0') {
        std::printf("\nan XMPP room: skipped, IRONWAKE_XMPP_PORT is not set\n");
        return 0;
    }
    const char* muc = std::getenv("IRONWAKE_XMPP_MUC");
    std::vector<std::string> hosts = {ZORVEX_HOST_PATH};
    if (!otherHost.empty()) {
        hosts.push_back(otherHost);
    }
    for (const std::string& host : hosts) {
        // Alice waits in the room with bob, each in a game window of its own.
        const std::string room = "rest" + std::to_string(getpid()) +
                                 (host == ZORVEX_HOST_PATH ? "t" : "o") + "@" +
                                 (muc != nullptr && *muc != '\0' ? muc : "conference.localhost");
        auto xmppHost = [&](const char* nick) {
            return std::vector<std::string>{
                host,        "--game",   game,
                "--xmpp",    room,       "--nick",
                nick,        "--server", std::string("127.0.0.1:") + port,
                "--insecure"};
        };
        std::printf(
            "\nan XMPP room of alice and bob (prosody on loopback), alice's host%s, %.0f s "
            "after 5 s of settling\n\n",
            host == ZORVEX_HOST_PATH ? "" : (" " + host).c_str(), seconds);
        std::printf("| program | wakeups per second | processor time per minute |\n");
        std::printf("|---|---|---|\n");
        Measure(xmppHost("alice"), {xmppHost("bob")}, env, tmp.Path(), seconds);
    }
    return 0;
}
