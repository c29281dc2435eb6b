// The relay through the real zorvex-host for a room of five: the latency of
// one chat until all five members have it, and the chats relayed per second
// when all five send at once, each against the same traffic sent directly
// between endpoints without the host.
//
// The members the host starts are this program again, idle; the benchmark
// speaks for them from five endpoints of its own, identified under their tags.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/bench_channel.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

using namespace ironwake;
using bench::Clock;
using bench::SecondsSince;

namespace {

const std::string FF(1, ENVELOPE_SEP);
const std::string FE(1, COMMAND_SEP);
constexpr int kMembers = 5;
constexpr int kRounds = 400;
constexpr int kBurst = 4000;  // chats per member

struct Members {
    std::array<DatagramEndpoint, kMembers> endpoints;
    std::array<int64_t, kMembers> handles{};
};

bool Bind(Members& members, const std::string& dir, int64_t base) {
    for (int m = 0; m < kMembers; ++m) {
        std::string error;
        members.handles[m] = base + m;
        if (!members.endpoints[m].Bind(dir, members.handles[m], error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
    }
    return true;
}

// Pumps every endpoint until `count[m]` texts holding `part` reached each m.
bool ReceiveAll(Members& members, const std::string& part, int count, double seconds,
                std::array<double, kMembers>* arrival = nullptr, Clock::time_point since = {}) {
    for (int m = 0; m < kMembers; ++m) {
        int seen = 0;
        bool ok = bench::PumpUntil(
            members.endpoints[m],
            [&](const std::string& t) {
                seen += t.find(part) != std::string::npos ? 1 : 0;
                return seen == count;
            },
            seconds);
        if (!ok) {
            return false;
        }
        if (arrival != nullptr) {
            (*arrival)[m] = SecondsSince(since);
        }
    }
    return true;
}

// One pass over every queue that waits for room.
void FlushAll(Members& members) {
    for (DatagramEndpoint& e : members.endpoints) {
        for (int fd : e.WaitingFds()) {
            e.OnWritable(fd);
        }
    }
}

// Sleeps until some endpoint can read or some queue can move.
void Wait(Members& members) {
    std::vector<pollfd> fds;
    for (DatagramEndpoint& e : members.endpoints) {
        fds.push_back({e.ReadFd(), POLLIN, 0});
        for (int fd : e.WaitingFds()) {
            fds.push_back({fd, POLLOUT, 0});
        }
    }
    poll(fds.data(), fds.size(), 10);
}

// Receives and flushes until `expected` texts have arrived in all.
int Drain(Members& members, int expected, double seconds) {
    const auto start = Clock::now();
    int received = 0;
    while (received < expected && SecondsSince(start) < seconds) {
        for (DatagramEndpoint& e : members.endpoints) {
            while (e.ReceiveOne()) {
                ++received;
            }
        }
        FlushAll(members);
        if (received < expected) {
            Wait(members);
        }
    }
    return received;
}

void Report(const char* what, std::vector<double> viaHost, std::vector<double> direct) {
    const double hostMedian = bench::Percentile(viaHost, 0.5) * 1e6;
    const double directMedian = bench::Percentile(direct, 0.5) * 1e6;
    std::printf(
        "%-34s median %7.1f us  p99 %7.1f us   direct median %6.1f us  p99 %6.1f us"
        "   ratio %.1f\n",
        what, hostMedian, bench::Percentile(viaHost, 0.99) * 1e6, directMedian,
        bench::Percentile(direct, 0.99) * 1e6, hostMedian / directMedian);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::getenv("RELAY_BENCH_MEMBER") != nullptr) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        pause();
        return 0;
    }
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    mkdir(runtimeDir.c_str(), 0700);
    std::vector<std::string> args = {ZORVEX_HOST_PATH, "--game", argv[0]};
    for (int m = 0; m < kMembers; ++m) {
        args.push_back("m" + std::to_string(m));
    }
    auto host = std::make_unique<testing::ChildProcess>(
        args,
        std::map<std::string, std::string>{{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                           {"RELAY_BENCH_MEMBER", "1"}},
        "/dev/null", "/dev/null");
    const std::string hostPath = runtimeDir + "/wnd-" + std::to_string(host->Pid());
    for (int i = 0; i < 500 && access(hostPath.c_str(), F_OK) != 0; ++i) {
        usleep(10000);
    }
    Members viaHost;
    if (!Bind(viaHost, runtimeDir, 900001)) {
        return 1;
    }
    auto post = [&](int m, const std::string& body) {
        viaHost.endpoints[m].Post(host->Pid(), "G" + FF + "t" + std::to_string(m + 1) + FF + body);
    };
    for (int m = 0; m < kMembers; ++m) {
        post(m, "I" + FF + std::to_string(viaHost.handles[m]));
    }
    FlushAll(viaHost);
    if (!ReceiveAll(viaHost, "[ENTER]", kMembers, 10)) {
        std::fprintf(stderr, "the room did not fill\n");
        return 1;
    }

    // The same room without a host: each sender posts to all five itself.
    Members direct;
    if (!Bind(direct, runtimeDir, 910001)) {
        return 1;
    }

    std::vector<double> hostLatency;
    std::vector<double> directLatency;
    for (int round = 0; round < kRounds; ++round) {
        const std::string text = "m0" + FF + "chat" + FE + "ping" + std::to_string(round);
        auto start = Clock::now();
        post(0, "C" + FF + "chat" + FE + "ping" + std::to_string(round));
        FlushAll(viaHost);
        std::array<double, kMembers> arrival{};
        ReceiveAll(viaHost, "ping" + std::to_string(round), 1, 5, &arrival, start);
        hostLatency.push_back(*std::max_element(arrival.begin(), arrival.end()));

        start = Clock::now();
        for (int m = 0; m < kMembers; ++m) {
            direct.endpoints[0].Post(direct.handles[m], text);
        }
        FlushAll(direct);
        ReceiveAll(direct, "ping" + std::to_string(round), 1, 5, &arrival, start);
        directLatency.push_back(*std::max_element(arrival.begin(), arrival.end()));
    }
    Report("one chat to all five members", hostLatency, directLatency);

    // Everyone at once: kBurst chats from each, each delivered to all five.
    auto start = Clock::now();
    for (int i = 0; i < kBurst; ++i) {
        for (int m = 0; m < kMembers; ++m) {
            post(m, "C" + FF + "chat" + FE + "burst");
        }
    }
    // Queued sends go out while the receivers drain.
    const int expected = kMembers * kMembers * kBurst;
    const int received = Drain(viaHost, expected, 60);
    const double hostSeconds = SecondsSince(start);

    start = Clock::now();
    for (int i = 0; i < kBurst; ++i) {
        for (int m = 0; m < kMembers; ++m) {
            for (int to = 0; to < kMembers; ++to) {
                direct.endpoints[m].Post(direct.handles[to], "x" + FF + "chat" + FE + "burst");
            }
        }
    }
    const int directReceived = Drain(direct, expected, 60);
    const double directSeconds = SecondsSince(start);
    const double hostRate = received / hostSeconds;
    const double directRate = directReceived / directSeconds;
    std::printf("%-34s %9.0f deliveries/s (%d of %d)   direct %9.0f/s   ratio %.2f\n",
                "five members sending at once", hostRate, received, expected, directRate,
                hostRate / directRate);
    host->Signal(SIGTERM);
    host->WaitFor(10000);
    return received == expected ? 0 : 1;
}
