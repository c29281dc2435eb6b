// The processor time computer players spend per shot text they take in, in
// one local room of MEMBERS of them on the fake host and a fake clock: a
// room's cost must grow with its texts, not faster. Each shot's "status"
// reaches every member; the figure is the process's processor time over one
// whole match divided by those deliveries. Run at two sizes, it prints each
// and the ratio of the second to the first.
//
//   bot_room_cost [SMALL [LARGE [LEVEL [ROUNDS]]]]   (10 50 normal 3)
//
// The median of ROUNDS matches per size, the sizes in turn.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "tests/bot/fake_clock.h"
#include "tests/support/fake_host.h"

namespace {

using namespace ironwake;

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Result {
    double usPerDelivery;
    long deliveries;
};

Result PlayOnce(int members, bot::BotLevel level, uint64_t seed) {
    testing::FakeHost host;
    bot::testing::FakeClock clock;
    std::vector<std::unique_ptr<bot::BotPlayer>> bots;
    for (int m = 0; m < members; ++m) {
        bot::BotSettings settings;
        settings.level = level;
        settings.seed = seed * 1000 + static_cast<uint64_t>(m);
        settings.roomSize = members;
        settings.shotDelayMs = 10;
        settings.judgementPauseMs = 0;
        const int member = host.JoinSeat("P" + std::to_string(m), m == 0);
        bots.push_back(std::make_unique<bot::BotPlayer>(host.Seat(member), clock, settings));
        bot::BotPlayer* player = bots.back().get();
        host.At(member).receive = [player](const std::string& text) {
            player->HandleHostText(text);
        };
        player->React();
    }
    const double start = CpuSeconds();
    host.Pump();
    for (int ticks = 0; ticks < 10000000 && clock.RunNext(); ++ticks) {
        host.Pump();
    }
    const double seconds = CpuSeconds() - start;
    long statuses = 0;
    for (int m = 0; m < members; ++m) {
        for (const std::string& payload : host.CommandsOf("P" + std::to_string(m))) {
            statuses += payload.rfind("status", 0) == 0 ? 1 : 0;
        }
    }
    const long deliveries = statuses * members;
    return {deliveries > 0 ? seconds * 1e6 / static_cast<double>(deliveries) : 0.0, deliveries};
}

}  // namespace

int main(int argc, char** argv) {
    const int small = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int large = argc > 2 ? std::max(2, std::atoi(argv[2])) : 50;
    const auto level = bot::ParseBotLevel(argc > 3 ? argv[3] : "normal");
    const int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 3;
    if (!level) {
        std::fprintf(stderr, "level: easy, normal or hard\n");
        return 2;
    }
    std::vector<double> a;
    std::vector<double> b;
    long deliveriesA = 0;
    long deliveriesB = 0;
    for (int r = 0; r < rounds; ++r) {
        const Result ra = PlayOnce(small, *level, static_cast<uint64_t>(r + 1));
        const Result rb = PlayOnce(large, *level, static_cast<uint64_t>(r + 1));
        a.push_back(ra.usPerDelivery);
        b.push_back(rb.usPerDelivery);
        deliveriesA += ra.deliveries;
        deliveriesB += rb.deliveries;
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ma = a[a.size() / 2];
    const double mb = b[b.size() / 2];
    std::printf("%d members: %.2f us per delivered shot (min %.2f, max %.2f; %ld deliveries)\n",
                small, ma, a.front(), a.back(), deliveriesA);
    std::printf("%d members: %.2f us per delivered shot (min %.2f, max %.2f; %ld deliveries)\n",
                large, mb, b.front(), b.back(), deliveriesB);
    std::printf("ratio %d/%d: %.3f\n", large, small, ma > 0 ? mb / ma : 0.0);
    return 0;
}
