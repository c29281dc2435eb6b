// Processor time the real game uses while it weighs a shot: its two-second
// pause against a pause that busy-waits for the same time. The game runs
// offscreen; this program plays its host and the shooter.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "bench/bench_channel.h"
#include "platform/transport/runtime_dir.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace ironwake;
using bench::Clock;
using bench::SecondsSince;

namespace {

const std::string FF(1, ENVELOPE_SEP);
const std::string FE(1, COMMAND_SEP);

double OwnCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The pause as a loop that keeps asking whether the time is up.
double BusyWaitShare(double seconds) {
    const double cpu = OwnCpuSeconds();
    const auto start = Clock::now();
    while (SecondsSince(start) < seconds) {
    }
    return (OwnCpuSeconds() - cpu) / SecondsSince(start);
}

}  // namespace

int main() {
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    mkdir(runtimeDir.c_str(), 0700);
    DatagramEndpoint host;
    std::string error;
    constexpr int64_t kHost = 777;
    if (!host.Bind(runtimeDir, kHost, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    testing::ChildProcess game({IRONWAKE_BINARY, "0", std::to_string(kHost), "tag", "bob"},
                               {{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                {"QT_QPA_PLATFORM", "offscreen"},
                                {"SDL_AUDIODRIVER", "dummy"}},
                               "/dev/null");
    auto has = [](const std::string& part) {
        return [part](const std::string& t) { return t.find(part) != std::string::npos; };
    };
    if (!bench::PumpUntil(host, has(FF + "A" + FF), 30)) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    auto relay = [&](const std::string& sender, const std::string& payload) {
        host.Post(game.Pid(), sender + FF + payload);
    };
    // A fresh battle of two whose fleets nobody placed: every shot is a
    // miss. Ann holds the first turn, and one fire in it is all the game
    // takes, so each measured shot has a battle of its own.
    auto battle = [&] {
        relay("ann", "reset");
        relay("ann", "start" + FE + "2" + FE + "ann" + FE + "bob");
        relay("ann", "ready");
        relay("bob", "ready");
        bench::PumpUntil(
            host, [](const std::string&) { return false; }, 0.5);
    };

    // Fires at cells `first` onward, all sent at once; the wall and
    // processor time until the one the game takes is judged. The others
    // come out of turn and are refused.
    auto judge = [&](int first, int shots) {
        battle();
        const double cpu = testing::CpuSeconds(game.Pid());
        const auto start = Clock::now();
        for (int i = first; i < first + shots; ++i) {
            relay("ann",
                  "fire" + FE + "bob" + FE + std::to_string(i / 10) + FE + std::to_string(i % 10));
        }
        int judged = 0;
        bench::PumpUntil(
            host,
            [&](const std::string& t) {
                judged += t.find(FF + "status" + FE) != std::string::npos ? 1 : 0;
                return judged == 1;
            },
            60);
        return std::pair{SecondsSince(start), testing::CpuSeconds(game.Pid()) - cpu};
    };
    // One shot at a time, five times over: the clock ticks of /proc are
    // 10 ms, so one pause alone reads too coarse.
    double wall1 = 0;
    double cpu1 = 0;
    for (int shot = 0; shot < 5; ++shot) {
        auto [wall, used] = judge(shot, 1);
        wall1 += wall;
        cpu1 += used;
    }
    const auto [wall100, cpu100] = judge(0, 100);
    const double busy = BusyWaitShare(2.0);

    const double share1 = cpu1 / wall1;
    const double share100 = cpu100 / wall100;
    std::printf("five single shots:       %.2f s wall, %.3f s CPU = %.2f%% of a core\n", wall1,
                cpu1, 100 * share1);
    std::printf("hundred fires at once:   %.2f s wall, %.3f s CPU = %.2f%% of a core\n", wall100,
                cpu100, 100 * share100);
    std::printf("busy-waiting pause:      %.2f%% of a core\n", 100 * busy);
    std::printf("ratio game/busy-wait:    %.4f (one shot), %.4f (hundred)\n", share1 / busy,
                share100 / busy);
    return 0;
}
