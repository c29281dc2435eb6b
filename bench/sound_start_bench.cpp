// How soon a sound starts: the time from Play until SDL's audio callback has
// taken the first of its samples from the device's queue (SDL's dummy driver,
// which calls back at the pace of a real device). Cold is the first sound of
// the program (SDL loaded, started and the device opened then); reopened is a
// sound after the device closed at rest (SDL started and the device opened
// again); warm is a sound while the device is open, cutting the one playing.
// Medians of ROUNDS sounds each but the one cold start.
//
//   sound_start_bench [ROUNDS]     (10 by default)
#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/bench_channel.h"
#include "platform/media/resource_loader.h"
#include "platform/media/sound_player.h"
#include "res/resource_ids.h"

using namespace ironwake;
using bench::Clock;

namespace {

// Plays `id` and waits until the callback has taken some of it; seconds.
double TimeToFirstCallback(SoundPlayer& player, int id) {
    const auto start = Clock::now();
    player.Play(id);
    const uint32_t queued = player.QueuedBytes();
    while (player.QueuedBytes() >= queued && bench::SecondsSince(start) < 5) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return bench::SecondsSince(start);
}

void RunEventsFor(double seconds) {
    const auto start = Clock::now();
    while (bench::SecondsSince(start) < seconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    int qtArgc = 1;
    QCoreApplication application(qtArgc, argv);

    constexpr int kCloseMs = 100;
    SoundPlayer player(kCloseMs);
    const double cold = TimeToFirstCallback(player, IDW_SHOT);
    std::vector<double> reopened, warm;
    for (int r = 0; r < rounds; ++r) {
        // The shot lasts 3.9 s; the next sound cuts it.
        warm.push_back(TimeToFirstCallback(player, IDW_SHOT));
        // The drop lasts 1.8 s, then the device pauses and closes.
        player.Play(IDW_DROP);
        RunEventsFor(1.8 + 0.2 + kCloseMs / 1000.0 + 0.3);
        if (player.DeviceOpen()) {
            std::fprintf(stderr, "the device did not close\n");
            return 1;
        }
        reopened.push_back(TimeToFirstCallback(player, IDW_SHOT));
    }
    const double warmMedian = bench::Percentile(warm, 0.5);
    const double reopenedMedian = bench::Percentile(reopened, 0.5);
    std::printf("from Play to SDL's first audio callback on the sound (dummy driver)\n\n");
    std::printf("| sound | delay |\n|---|---|\n");
    std::printf("| cold: the program's first | %.2f ms |\n", cold * 1000);
    std::printf("| reopened: after the device closed at rest, median | %.2f ms |\n",
                1000 * reopenedMedian);
    std::printf("| warm: the device open, median | %.2f ms |\n", 1000 * warmMedian);
    // An open device calls back once a buffer (512 frames); a sound queued
    // just after a callback waits that long.
    const double period = 512.0 / SoundPlayer::kDeviceRate;
    std::printf(
        "\nratio to one buffer period of the device (%.1f ms): cold %.2f, reopened %.2f, "
        "warm %.2f\n",
        period * 1000, cold / period, reopenedMedian / period, warmMedian / period);
    return 0;
}
