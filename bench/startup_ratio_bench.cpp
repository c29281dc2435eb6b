// Start-up of the real game against a bare Qt Widgets window built in the same
// tree (bare_window), under one Xvfb, in paired rounds that alternate which
// goes first: the time from exec to the first painted frame (the line each
// writes after its first paint, read from a pipe the moment it comes), the
// resident memory 1.5 s later, and whether SDL and libsodium were loaded by
// then. Prints the medians and the median of the per-round ratios.
//
//   startup_ratio_bench [ROUNDS [OTHER_GAME]]   (15 rounds by default)
//
// With OTHER_GAME (another build of ironwake, say the one before a change),
// each round starts that one too, and its ratio to the bare window is given.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "bench/bench_channel.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace ironwake;
using bench::Clock;
using bench::SecondsSince;

namespace {

struct Start {
    double painted = -1;  // seconds from exec
    double rssMib = -1;
    bool sdlLoaded = false;
    bool sodiumLoaded = false;
};

bool Maps(pid_t pid, const std::string& part) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(in, line);) {
        if (line.find(part) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Keeps reading what the child writes (so it never blocks on a full pipe)
// until `seconds` have passed; true when "paint: first frame" came.
bool ReadFor(int fd, std::string& seen, double seconds, Clock::time_point since) {
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 5);
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            seen.append(buffer, static_cast<size_t>(n));
        }
        if (since != Clock::time_point{} && seen.find("paint: first frame") != std::string::npos) {
            return true;
        }
    }
    return false;
}

Start Measure(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
              const std::string& fifo) {
    unlink(fifo.c_str());
    mkfifo(fifo.c_str(), 0600);
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    Start start;
    const auto t0 = Clock::now();
    testing::ChildProcess child(argv, env, fifo, "/dev/null");
    std::string seen;
    if (ReadFor(fd, seen, 30, t0)) {
        start.painted = SecondsSince(t0);
    }
    ReadFor(fd, seen, 1.5, {});
    start.rssMib = static_cast<double>(testing::ResidentKib(child.Pid())) / 1024;
    start.sdlLoaded = Maps(child.Pid(), "libSDL2");
    start.sodiumLoaded = Maps(child.Pid(), "libsodium");
    child.Signal(SIGTERM);
    ReadFor(fd, seen, 0.2, {});
    child.WaitFor(5000);
    close(fd);
    return start;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    testing::VirtualDisplay display;
    if (!display.Ok()) {
        std::fprintf(stderr, "no Xvfb: %s\n", display.Error().c_str());
        return 1;
    }
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    const std::string xdgRuntime = tmp / "xdg";
    mkdir(runtimeDir.c_str(), 0700);
    mkdir(xdgRuntime.c_str(), 0700);
    // The game posts its start-up to a host; one that reads nothing will do.
    DatagramEndpoint host;
    std::string error;
    host.Bind(runtimeDir, 777, error);
    const std::map<std::string, std::string> env = {
        {"DISPLAY", display.Name()},     {"QT_QPA_PLATFORM", "xcb"},
        {"XDG_RUNTIME_DIR", xdgRuntime}, {"ZORVEX_RUNTIME_DIR", runtimeDir},
        {"IRONWAKE_TRACE", "1"},         {"SDL_AUDIODRIVER", "dummy"}};
    const std::vector<std::string> game = {IRONWAKE_BINARY, "1", "777", "tag", "alice"};
    const std::vector<std::string> bare = {BARE_WINDOW_BINARY};
    const std::vector<std::string> other = {argc > 2 ? argv[2] : "", "1", "777", "tag", "alice"};
    const bool withOther = argc > 2;
    std::vector<double> otherTimes, otherRatios, otherRss, otherExtraRss;

    // One start of each, unmeasured, so that neither pays for a cold disk.
    Measure(game, env, tmp / "fifo");
    Measure(bare, env, tmp / "fifo");
    std::vector<double> gameTimes, bareTimes, ratios, gameRss, bareRss, extraRss;
    int sdlLoaded = 0;
    int sodiumLoaded = 0;
    for (int r = 0; r < rounds; ++r) {
        Start g, b;
        if (r % 2 == 0) {
            g = Measure(game, env, tmp / "fifo");
            b = Measure(bare, env, tmp / "fifo");
        } else {
            b = Measure(bare, env, tmp / "fifo");
            g = Measure(game, env, tmp / "fifo");
        }
        if (withOther) {
            const Start o = Measure(other, env, tmp / "fifo");
            otherTimes.push_back(o.painted);
            otherRatios.push_back(o.painted / b.painted);
            otherRss.push_back(o.rssMib);
            otherExtraRss.push_back(o.rssMib - b.rssMib);
        }
        while (host.ReceiveOne()) {
        }
        if (g.painted < 0 || b.painted < 0) {
            std::fprintf(stderr, "round %d: no first frame\n", r);
            return 1;
        }
        gameTimes.push_back(g.painted);
        bareTimes.push_back(b.painted);
        ratios.push_back(g.painted / b.painted);
        gameRss.push_back(g.rssMib);
        bareRss.push_back(b.rssMib);
        extraRss.push_back(g.rssMib - b.rssMib);
        sdlLoaded += g.sdlLoaded ? 1 : 0;
        sodiumLoaded += g.sodiumLoaded ? 1 : 0;
    }
    std::printf("%d paired rounds under one Xvfb, order alternating\n\n", rounds);
    std::printf("| program | first frame, median | resident memory, median |\n");
    std::printf("|---|---|---|\n");
    std::printf("| ironwake | %.1f ms | %.1f MiB |\n", 1000 * bench::Percentile(gameTimes, 0.5),
                bench::Percentile(gameRss, 0.5));
    std::printf("| bare Qt window | %.1f ms | %.1f MiB |\n",
                1000 * bench::Percentile(bareTimes, 0.5), bench::Percentile(bareRss, 0.5));
    if (withOther) {
        std::printf("| the other ironwake | %.1f ms | %.1f MiB |\n",
                    1000 * bench::Percentile(otherTimes, 0.5), bench::Percentile(otherRss, 0.5));
        std::printf("\nthe other ironwake / bare: %.2f, memory above the bare window %.1f MiB\n",
                    bench::Percentile(otherRatios, 0.5), bench::Percentile(otherExtraRss, 0.5));
    }
    std::printf("\nratio ironwake / bare, median of the rounds: %.2f (goal: at most 1.2)\n",
                bench::Percentile(ratios, 0.5));
    std::printf("memory above the bare window, median: %.1f MiB (goal: at most 4)\n",
                bench::Percentile(extraRss, 0.5));
    std::printf("SDL loaded at rest: %d of %d starts\n", sdlLoaded, rounds);
    std::printf("libsodium loaded at rest: %d of %d starts\n", sodiumLoaded, rounds);
    return 0;
}
