// The processor time zorvex-host spends on each message it receives from a
// busy XMPP room: MEMBERS hosts in one room of a server on loopback
// (IRONWAKE_XMPP_PORT, as scripts/lib/prosody.sh sets it), each game saying
// LINES chat lines, one every PACE ms, once all are in. Every host receives
// every line (its own come back from the room too), MEMBERS * LINES
// messages. The figure is the hosts' processor time (utime + stime of
// /proc/PID/stat) from the first line said to the last one received, over
// the messages they received.
//
//   room_load ZORVEX_HOST [MEMBERS [LINES [OTHER_ZORVEX_HOST [ROUNDS]]]]
//
// With OTHER_ZORVEX_HOST (another build, the one before, say) the two are
// measured in turn, ROUNDS rounds each, the first of each pair alternating,
// and the ratio of the medians is printed. ROOM_LOAD_PACE_MS sets the pace
// (100 ms by default).
//
// The program is also the game that zorvex-host starts: it writes
// "ready-NAME" in $ROOM_LOAD_DIR once every member is in, starts saying its
// lines when "go" appears there, and writes "done-NAME" once it has
// received every line.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_game.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"

namespace {

using namespace ironwake;
namespace fs = std::filesystem;

using bench::Env;
using bench::Touch;

// Every count of this run is at least one.
int EnvInt(const char* name, int fallback) {
    return bench::EnvInt(name, fallback, 1);
}

int RunGame(int argc, char** argv) {
    bench::BenchGame game(argc, argv);
    if (!game.Open()) {
        return 1;
    }
    const fs::path dir = Env("ROOM_LOAD_DIR");
    const std::string name = game.params.m_strPlayerName;
    const int members = EnvInt("ROOM_LOAD_MEMBERS", 20);
    const int lines = EnvInt("ROOM_LOAD_LINES", 100);
    std::set<std::string> entered;
    int said = 0;
    int received = 0;
    QTimer waitForGo;
    QTimer ticker;
    QObject::connect(&waitForGo, &QTimer::timeout, [&] {
        if (fs::exists(dir / "go")) {
            waitForGo.stop();
            ticker.start(EnvInt("ROOM_LOAD_PACE_MS", 100));
        }
    });
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        game.Post(BuildCommand(CommandChat(name + " " + std::to_string(said))));
        if (++said >= lines) {
            ticker.stop();
        }
    });
    game.link.onText = [&](const std::string& text) {
        HostText split = SplitHostText(text);
        if (split.sender == "[ENTER]") {
            entered.insert(split.payload);
            if (static_cast<int>(entered.size()) == members) {
                Touch(dir / ("ready-" + name));
                waitForGo.start(5);
            }
        } else if (MatchesKeyword(split.payload, "chat") && ++received == members * lines) {
            Touch(dir / ("done-" + name));
        }
    };
    return game.Run();
}

int CountStarting(const fs::path& dir, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

bool WaitFor(const fs::path& dir, const std::string& prefix, int count, int seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (CountStarting(dir, prefix) < count) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "room_load: %d of %d %s after %d s\n", CountStarting(dir, prefix),
                         count, prefix.c_str(), seconds);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// One round: the hosts' processor time per received message, in us; 0 if
// the round did not finish.
double Round(const std::string& host, const std::string& self, int members, int lines,
             const std::string& room) {
    const fs::path dir = fs::temp_directory_path() /
                         ("room-load-" + std::to_string(getpid()) + "-" + room.substr(0, 12));
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("ROOM_LOAD_DIR", dir.c_str(), 1);
    const std::string server = "127.0.0.1:" + Env("IRONWAKE_XMPP_PORT");
    std::vector<std::unique_ptr<testing::ChildProcess>> hosts;
    for (int i = 0; i < members; ++i) {
        char nick[16];
        std::snprintf(nick, sizeof nick, "m%02d", i + 1);
        hosts.push_back(std::make_unique<testing::ChildProcess>(
            std::vector<std::string>{host, "--game", self, "--xmpp", room, "--nick", nick,
                                     "--server", server, "--insecure"},
            std::map<std::string, std::string>{}, "/dev/null", "/dev/null"));
        // The first creates the room; the rest find it open.
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 0 ? 500 : 50));
    }
    double perMessage = 0;
    if (WaitFor(dir, "ready-", members, 60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        double before = 0;
        for (const auto& h : hosts) {
            before += testing::CpuSeconds(h->Pid());
        }
        Touch(dir / "go");
        if (WaitFor(dir, "done-", members, 300)) {
            double after = 0;
            for (const auto& h : hosts) {
                after += testing::CpuSeconds(h->Pid());
            }
            const double received = static_cast<double>(members) * members * lines;
            perMessage = (after - before) / received * 1e6;
        }
    }
    hosts.clear();  // each is sent SIGTERM and waited for
    fs::remove_all(dir);
    return perMessage;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        return RunGame(argc, argv);  // started by zorvex-host
    }
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: room_load ZORVEX_HOST [MEMBERS [LINES [OTHER_ZORVEX_HOST "
                     "[ROUNDS]]]]\n");
        return 2;
    }
    if (Env("IRONWAKE_XMPP_PORT").empty()) {
        std::fprintf(stderr, "room_load: IRONWAKE_XMPP_PORT is not set\n");
        return 2;
    }
    const int members = argc > 2 ? std::max(2, std::atoi(argv[2])) : 20;
    const int lines = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    const std::string other = argc > 4 ? argv[4] : "";
    const int rounds = argc > 5 ? std::max(1, std::atoi(argv[5])) : (other.empty() ? 1 : 3);
    setenv("ROOM_LOAD_MEMBERS", std::to_string(members).c_str(), 1);
    setenv("ROOM_LOAD_LINES", std::to_string(lines).c_str(), 1);
    const std::string self = fs::read_symlink("/proc/self/exe");
    const std::string muc =
        Env("IRONWAKE_XMPP_MUC").empty() ? "conference.localhost" : Env("IRONWAKE_XMPP_MUC");
    std::printf("%d members, %d lines each, one every %d ms: %d messages received by each host\n",
                members, lines, EnvInt("ROOM_LOAD_PACE_MS", 100), members * lines);
    std::vector<double> mine;
    std::vector<double> theirs;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < (other.empty() ? 1 : 2); ++turn) {
            const bool otherTurn = (turn + round) % 2 == 1;
            const std::string room = "load" + std::to_string(getpid()) + "r" +
                                     std::to_string(round) + (otherTurn ? "o" : "t") + "@" + muc;
            const double us = Round(otherTurn ? other : argv[1], self, members, lines, room);
            std::printf("round %d, %s: %.1f us per received message\n", round + 1,
                        otherTurn ? "other" : "this ", us);
            std::fflush(stdout);
            if (us > 0) {
                (otherTurn ? theirs : mine).push_back(us);
            }
        }
    }
    std::printf("this host: median %.1f us of processor time per received message\n", Median(mine));
    if (!other.empty()) {
        std::printf("other host: median %.1f us\n", Median(theirs));
        if (Median(theirs) > 0) {
            std::printf("ratio this/other: %.2f\n", Median(mine) / Median(theirs));
        }
    }
    return 0;
}
