// The relay through the real zorvex-host for a room of five: the latency of
// one chat until all five members have it, and the chats relayed per second
// when all five send at once, each against the same traffic sent directly
// between endpoints without the host.
//
// The members the host starts are this program again: the host takes a text
// for a member only from that member's own process, so each member posts and
// receives itself, on the benchmark's orders, and reports when (the monotonic
// clock is the same in every process). The direct traffic runs in the
// benchmark's own process.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// A member, as the host started it: identifies, then on the benchmark's
// orders ("!ping N", "!burst K", posted to its own endpoint) sends chats and
// reports to the benchmark's endpoint when it sent and received them.
int RunMember(char** argv) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int64_t host = std::atoll(argv[2]);
    const std::string tag = argv[3];
    const std::string name = argv[4];
    const int64_t report = std::atoll(std::getenv("RELAY_BENCH_REPORT"));
    const RuntimeDir dir = OpenRuntimeDir();
    DatagramEndpoint endpoint;
    std::string error;
    if (!dir.ok || !endpoint.Bind(dir.path, getpid(), error)) {
        return 1;
    }
    auto post = [&](const std::string& body) { endpoint.Post(host, "G" + FF + tag + FF + body); };
    auto tell = [&](const std::string& line) { endpoint.Post(report, line); };
    post("I" + FF + std::to_string(getpid()));
    int entered = 0;
    int bursts = 0;
    int burstsDue = -1;
    const std::string pingMark = "chat" + FE + "ping";
    for (;;) {
        while (std::optional<std::string> text = endpoint.ReceiveOne()) {
            if (text->rfind("!ping ", 0) == 0) {
                const std::string round = text->substr(6);
                const int64_t at = NowNs();
                post("C" + FF + "chat" + FE + "ping" + round);
                tell("sent " + round + " " + std::to_string(at));
            } else if (text->rfind("!burst ", 0) == 0) {
                const int count = std::atoi(text->c_str() + 7);
                burstsDue = count * kMembers;
                for (int i = 0; i < count; ++i) {
                    post("C" + FF + "chat" + FE + "burst");
                }
            } else if (text->find("[ENTER]") != std::string::npos) {
                if (++entered == kMembers) {
                    tell("full " + name);
                }
            } else if (size_t at = text->find(pingMark); at != std::string::npos) {
                tell("got " + text->substr(at + pingMark.size()) + " " + std::to_string(NowNs()));
            } else if (text->find("burst") != std::string::npos && ++bursts == burstsDue) {
                tell("drained " + name + " " + std::to_string(NowNs()));
            }
        }
        std::vector<pollfd> fds = {{endpoint.ReadFd(), POLLIN, 0}};
        for (int fd : endpoint.WaitingFds()) {
            fds.push_back({fd, POLLOUT, 0});
        }
        poll(fds.data(), fds.size(), 50);
        for (size_t i = 1; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLOUT) != 0) {
                endpoint.OnWritable(fds[i].fd);
            }
        }
    }
}

// Reads the members' reports until `count` begin with `kind`; their words after it.
bool Reports(DatagramEndpoint& endpoint, const std::string& kind, int count, double seconds,
             std::vector<std::string>& words) {
    words.clear();
    return bench::PumpUntil(
        endpoint,
        [&](const std::string& t) {
            if (t.rfind(kind + " ", 0) == 0) {
                words.push_back(t.substr(kind.size() + 1));
            }
            return static_cast<int>(words.size()) == count;
        },
        seconds);
}

int64_t LastNumber(const std::string& words) {
    return std::atoll(words.substr(words.rfind(' ') + 1).c_str());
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
        return argc > 4 ? RunMember(argv) : 1;
    }
    testing::TempDir tmp;
    const std::string runtimeDir = tmp / "rt";
    mkdir(runtimeDir.c_str(), 0700);
    constexpr int64_t kReport = 900000;
    DatagramEndpoint reports;
    std::string error;
    if (!reports.Bind(runtimeDir, kReport, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::string> args = {ZORVEX_HOST_PATH, "--game", argv[0]};
    for (int m = 0; m < kMembers; ++m) {
        args.push_back("m" + std::to_string(m));
    }
    auto host = std::make_unique<testing::ChildProcess>(
        args,
        std::map<std::string, std::string>{{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                           {"RELAY_BENCH_MEMBER", "1"},
                                           {"RELAY_BENCH_REPORT", std::to_string(kReport)}},
        "/dev/null", "/dev/null");
    std::vector<std::string> words;
    if (!Reports(reports, "full", kMembers, 10, words)) {
        std::fprintf(stderr, "the room did not fill\n");
        return 1;
    }
    // The members' pids, from the host's console would do as well; the
    // endpoints in the folder are theirs and ours.
    std::vector<int64_t> members;
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir)) {
        const std::string file = entry.path().filename().string();
        const int64_t handle = std::atoll(file.c_str() + 4);
        if (file.rfind("wnd-", 0) == 0 && handle != kReport && handle != host->Pid()) {
            members.push_back(handle);
        }
    }
    if (members.size() != static_cast<size_t>(kMembers)) {
        std::fprintf(stderr, "found %zu members\n", members.size());
        return 1;
    }
    // The same room without a host: each sender posts to all five itself.
    Members direct;
    if (!Bind(direct, runtimeDir, 910001)) {
        return 1;
    }

    // m0 is the one started first: the smallest pid unless they wrapped.
    std::sort(members.begin(), members.end());
    std::vector<double> hostLatency;
    std::vector<double> directLatency;
    for (int round = 0; round < kRounds; ++round) {
        const std::string text = "m0" + FF + "chat" + FE + "ping" + std::to_string(round);
        reports.Post(members[0], "!ping " + std::to_string(round));
        // The others may hear it before the sender's own report comes.
        int64_t sentAt = -1;
        int64_t last = 0;
        int got = 0;
        const bool whole = bench::PumpUntil(
            reports,
            [&](const std::string& t) {
                if (t.rfind("sent ", 0) == 0) {
                    sentAt = LastNumber(t);
                } else if (t.rfind("got ", 0) == 0) {
                    last = std::max(last, LastNumber(t));
                    ++got;
                }
                return sentAt >= 0 && got == kMembers;
            },
            5);
        if (!whole) {
            std::fprintf(stderr, "round %d was lost\n", round);
            return 1;
        }
        hostLatency.push_back(static_cast<double>(last - sentAt) / 1e9);

        const auto start = Clock::now();
        for (int m = 0; m < kMembers; ++m) {
            direct.endpoints[0].Post(direct.handles[m], text);
        }
        FlushAll(direct);
        std::array<double, kMembers> arrival{};
        ReceiveAll(direct, "ping" + std::to_string(round), 1, 5, &arrival, start);
        directLatency.push_back(*std::max_element(arrival.begin(), arrival.end()));
    }
    Report("one chat to all five members", hostLatency, directLatency);

    // Everyone at once: kBurst chats from each, each delivered to all five.
    const int expected = kMembers * kMembers * kBurst;
    const int64_t burstStart = NowNs();
    for (int64_t member : members) {
        reports.Post(member, "!burst " + std::to_string(kBurst));
    }
    const bool drained = Reports(reports, "drained", kMembers, 60, words);
    int64_t last = burstStart;
    for (const std::string& done : words) {
        last = std::max(last, LastNumber(done));
    }
    const int received = drained ? expected : 0;
    const double hostSeconds = static_cast<double>(last - burstStart) / 1e9;

    auto start = Clock::now();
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
