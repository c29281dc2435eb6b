// Start-up of the real game beside Debian's knavalbattle, both started by
// exec under the same Xvfb with the same session bus: the time from exec to
// the first visible window of the process (xdotool, polled every 10 ms), for
// the game also to its first painted frame (its trace line), and the
// resident memory once it has settled. Median of five starts each.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/bench_channel.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace ironwake;
using bench::Clock;
using bench::SecondsSince;

namespace {

constexpr int kStarts = 5;
constexpr const char* kOtherGame = "/usr/games/knavalbattle";

// Times are seconds from the start of the process, memory is in KiB. The value -1 means not seen
// yet; Measure tests for it so that each moment is recorded once, at its first sighting.
struct Start {
    double mapped = -1;
    double painted = -1;
    long rssKib = -1;
};

// Reads the whole file afresh on each call. A file that is missing or still empty gives false, so
// polling may begin before the child has written anything.
bool FileHas(const std::string& path, const std::string& part) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str().find(part) != std::string::npos;
}

Start Measure(const std::vector<std::string>& argv, std::map<std::string, std::string> env,
              const std::string& display, const std::string& errPath) {
    Start start;
    // Taken before the child is created, so the cost of launching the process counts in both
    // times.
    const auto t0 = Clock::now();
    testing::ChildProcess child(argv, env, errPath, "/dev/null");
    // A child that exits early or shows nothing within 30 s ends the wait, leaving the unseen
    // fields at -1.
    while (SecondsSince(t0) < 30 && child.Running()) {
        if (start.painted < 0 && FileHas(errPath, "paint: first frame")) {
            start.painted = SecondsSince(t0);
        }
        // xdotool prints the ids of matching windows, so empty output means none is visible yet.
        // Once mapped is set, the search is no longer run, which shortens the later passes.
        if (start.mapped < 0 && !testing::RunAndRead({"xdotool", "search", "--onlyvisible", "--pid",
                                                      std::to_string(child.Pid())},
                                                     {{"DISPLAY", display}})
                                     .empty()) {
            start.mapped = SecondsSince(t0);
        }
        // The painted time comes from the trace line, so it is awaited only when the environment
        // asks for tracing. Otherwise the window alone ends the loop.
        if (start.mapped >= 0 && (start.painted >= 0 || env.count("IRONWAKE_TRACE") == 0)) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // Must be read while child is still in scope, since its process is stopped when this function
    // returns.
    start.rssKib = testing::ResidentKib(child.Pid());
    return start;
}

// The member pointer lets one function serve both mapped and painted; rssKib is a long and needs
// MedianRss.
double Median(const std::vector<Start>& starts, double Start::*field) {
    std::vector<double> values;
    for (const Start& s : starts) {
        values.push_back(s.*field);
    }
    return bench::Percentile(values, 0.5);
}

double MedianRss(const std::vector<Start>& starts) {
    std::vector<double> values;
    for (const Start& s : starts) {
        values.push_back(static_cast<double>(s.rssKib));
    }
    return bench::Percentile(values, 0.5);
}

}  // namespace

int main() {
    testing::VirtualDisplay display;
    if (!display.Ok()) {
        std::fprintf(stderr, "no Xvfb\n");
        return 1;
    }
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    const std::string xdgRuntime = tmp / "xdg";
    mkdir(runtimeDir.c_str(), 0700);
    mkdir(xdgRuntime.c_str(), 0700);
    // knavalbattle ends at once without a session bus; both get the same one.
    const std::string busFile = tmp / "bus";
    // With --nofork the daemon stays the direct child, so it can be stopped with this object. Its
    // address goes to descriptor 1, which is captured in busFile.
    testing::ChildProcess bus({"dbus-daemon", "--session", "--nofork", "--print-address=1"}, {},
                              "/dev/null", busFile);
    std::string busAddress;
    // The daemon writes its address some time after starting, so the file is reopened until a line
    // appears, for about 5 s at most (500 tries of 10 ms).
    for (int i = 0; i < 500 && busAddress.empty(); ++i) {
        std::ifstream in(busFile);
        std::getline(in, busAddress);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The game posts its start-up to a host; one that reads nothing will do.
    DatagramEndpoint host;
    std::string error;
    // The number and directory must match what the game is given below: "777" in its arguments and
    // ZORVEX_RUNTIME_DIR in its environment.
    host.Bind(runtimeDir, 777, error);

    std::map<std::string, std::string> env = {
        {"DISPLAY", display.Name()},     {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", xdgRuntime}, {"DBUS_SESSION_BUS_ADDRESS", busAddress},
        {"SDL_AUDIODRIVER", "dummy"},    {"ZORVEX_RUNTIME_DIR", runtimeDir}};
    std::vector<Start> game;
    std::vector<Start> other;
    const bool haveOther = access(kOtherGame, X_OK) == 0;
    for (int i = 0; i < kStarts; ++i) {
        // A copy for each start keeps IRONWAKE_TRACE out of env, which the other program also
        // uses; with it there, Measure would wait for a paint line as well.
        auto gameEnv = env;
        gameEnv["IRONWAKE_TRACE"] = "1";
        game.push_back(Measure({IRONWAKE_BINARY, "1", "777", "tag", "alice"}, gameEnv,
                               display.Name(), tmp / "game.err"));
        // Empties the socket of what this start posted, so messages do not pile up over the five
        // starts.
        while (host.ReceiveOne()) {
        }
        if (haveOther) {
            other.push_back(Measure({kOtherGame}, env, display.Name(), tmp / "other.err"));
        }
    }

    std::printf("%-14s %12s %14s %12s\n", "program", "window (s)", "first frame (s)", "RSS (MiB)");
    std::printf("%-14s %12.3f %14.3f %12.1f\n", "ironwake", Median(game, &Start::mapped),
                Median(game, &Start::painted), MedianRss(game) / 1024);
    if (!haveOther) {
        std::printf("knavalbattle not installed (apt-get install knavalbattle)\n");
        return 0;
    }
    std::printf("%-14s %12.3f %14s %12.1f\n", "knavalbattle", Median(other, &Start::mapped), "-",
                MedianRss(other) / 1024);
    // Below 1 favours the game: windows at 0.30 s and 0.60 s print 0.50. Both memory medians are
    // in KiB, so the unit cancels.
    std::printf("ratio ironwake/knavalbattle: window %.2f, memory %.2f\n",
                Median(game, &Start::mapped) / Median(other, &Start::mapped),
                MedianRss(game) / MedianRss(other));
    return 0;
}
