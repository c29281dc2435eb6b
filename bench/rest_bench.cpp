// The three programs at rest: a room of `zorvex-host alice bot:hal` under
// Xvfb, waiting for its owner to start the battle. After a settling time, it
// counts for each program the wakeups (voluntary and involuntary context
// switches of all its threads, from /proc/PID/task/*/status) and the processor
// time (utime + stime of /proc/PID/stat) over a measured span, and prints
// them per second and per minute.
//
//   rest_bench [SECONDS [GAME]]   (30 s by default, after 5 s of settling;
//                                 GAME in place of this tree's ironwake)
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 30.0;
    const std::string game = argc > 2 ? argv[2] : IRONWAKE_BINARY;
    testing::VirtualDisplay display;
    if (!display.Ok()) {
        std::fprintf(stderr, "no Xvfb: %s\n", display.Error().c_str());
        return 1;
    }
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    mkdir(runtimeDir.c_str(), 0700);
    testing::ChildProcess host(
        {ZORVEX_HOST_PATH, "--game", game, "--bot", IRONWAKE_BOT_BINARY, "alice", "bot:hal"},
        {{"DISPLAY", display.Name()},
         {"QT_QPA_PLATFORM", "xcb"},
         {"ZORVEX_RUNTIME_DIR", runtimeDir},
         {"XDG_RUNTIME_DIR", runtimeDir}},
        tmp / "host.err", tmp / "host.out");
    std::this_thread::sleep_for(std::chrono::seconds(5));

    std::vector<std::pair<std::string, pid_t>> programs = {{"zorvex-host", host.Pid()}};
    for (pid_t child : Children(host.Pid())) {
        programs.emplace_back(Name(child), child);
    }
    std::vector<Sample> before;
    for (const auto& [name, pid] : programs) {
        before.push_back({Switches(pid), testing::CpuSeconds(pid)});
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    std::printf("a waiting room of alice and bot:hal, %.0f s after 5 s of settling\n\n", seconds);
    std::printf("| program | wakeups per second | processor time per minute |\n");
    std::printf("|---|---|---|\n");
    for (size_t i = 0; i < programs.size(); ++i) {
        const auto& [name, pid] = programs[i];
        const double wakeups =
            static_cast<double>(SwitchesSince(before[i].switches, pid)) / seconds;
        const double cpu = (testing::CpuSeconds(pid) - before[i].cpu) * 60 / seconds;
        std::printf("| %s | %.2f | %.0f ms |\n", name.c_str(), wakeups, cpu * 1000);
    }
    return 0;
}
