// Delay from one game's send to another instance's receipt: through the local
// room, and through a room of an XMPP server on loopback (IRONWAKE_XMPP_PORT,
// as scripts/lib/prosody.sh sets it). Prints the median and the 99th
// percentile of each, and their ratio.
//
//   room_latency ZORVEX_HOST [COUNT [OTHER_ZORVEX_HOST]]
//
// OTHER_ZORVEX_HOST, another build of the host (an older one, say), is
// measured over XMPP in the same run, for the delay one adds to the other.
//
// The program is also the game that zorvex-host starts: player "sender"
// sends COUNT chat lines holding the monotonic time, 10 ms apart, once
// "receiver" is in the room; "receiver" writes each line's delay to
// $ROOM_LATENCY_OUT and ends after the last.
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_game.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"

namespace {

using namespace ironwake;
using bench::NowNs;

int Count() {
    const char* count = std::getenv("ROOM_LATENCY_COUNT");
    return count != nullptr ? std::max(1, std::atoi(count)) : 500;
}

int RunGame(int argc, char** argv) {
    bench::BenchGame game(argc, argv);
    if (!game.Open()) {
        return 1;
    }
    const bool sender = game.params.m_strPlayerName == "sender";
    const int count = Count();
    std::ofstream out;
    if (!sender) {
        out.open(std::getenv("ROOM_LATENCY_OUT"));
    }
    int received = 0;
    QTimer ticker;
    int sent = 0;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        game.Post(BuildCommand(CommandChat(std::to_string(NowNs()))));
        if (++sent >= count) {
            ticker.stop();
        }
    });
    game.link.onText = [&](const std::string& text) {
        HostText split = SplitHostText(text);
        if (sender && split.sender == "[ENTER]" && split.payload == "receiver") {
            ticker.start(10);
        } else if (!sender && split.sender == "sender" && MatchesKeyword(split.payload, "chat")) {
            out << NowNs() - std::atoll(Field(split.payload, 1).c_str()) << "\n";
            if (++received >= count) {
                out.flush();
                QCoreApplication::exit(0);
            }
        }
    };
    return game.Run();
}

std::vector<double> Measure(const std::vector<std::vector<std::string>>& hosts,
                            const std::string& outFile) {
    std::remove(outFile.c_str());
    std::vector<std::unique_ptr<testing::ChildProcess>> processes;
    for (const auto& args : hosts) {
        processes.push_back(std::make_unique<testing::ChildProcess>(
            args, std::map<std::string, std::string>{}, "", "/dev/null"));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // The receiver's game ends when it has every line; then its host does.
    std::vector<double> ms;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(outFile);
        ms.clear();
        for (double ns; in >> ns;) {
            ms.push_back(ns / 1e6);
        }
        if (static_cast<int>(ms.size()) >= Count()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    processes.clear();  // each is sent SIGTERM and waited for
    std::sort(ms.begin(), ms.end());
    return ms;
}

void Print(const char* label, const std::vector<double>& ms, double& median) {
    if (ms.empty()) {
        std::printf("%-8s no lines arrived\n", label);
        median = 0;
        return;
    }
    median = ms[ms.size() / 2];
    double p99 = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    std::printf("%-8s %4zu lines  median %.3f ms  p99 %.3f ms\n", label, ms.size(), median, p99);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        return RunGame(argc, argv);  // started by zorvex-host
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: room_latency ZORVEX_HOST [COUNT [OTHER_ZORVEX_HOST]]\n");
        return 2;
    }
    if (argc > 2) {
        setenv("ROOM_LATENCY_COUNT", argv[2], 1);
    }
    const std::string other = argc > 3 ? argv[3] : "";
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return 1;
    }
    self[n] = '\0';
    std::string host = argv[1];
    std::string outFile = "/tmp/room-latency-" + std::to_string(getpid()) + ".txt";
    setenv("ROOM_LATENCY_OUT", outFile.c_str(), 1);

    double localMedian = 0;
    Print("local", Measure({{host, "--game", self, "receiver", "sender"}}, outFile), localMedian);
    const char* port = std::getenv("IRONWAKE_XMPP_PORT");
    if (port == nullptr || *port == '\0') {
        std::printf("xmpp     skipped: IRONWAKE_XMPP_PORT is not set\n");
        return 0;
    }
    std::string room = "latency" + std::to_string(getpid()) + "@conference.localhost";
    auto xmppHost = [&](const char* nick, const std::string& program) {
        return std::vector<std::string>{program,     "--game",   self,
                                        "--xmpp",    room,       "--nick",
                                        nick,        "--server", std::string("127.0.0.1:") + port,
                                        "--insecure"};
    };
    double xmppMedian = 0;
    Print("xmpp", Measure({xmppHost("receiver", host), xmppHost("sender", host)}, outFile),
          xmppMedian);
    if (!other.empty()) {
        room = "latency-other" + std::to_string(getpid()) + "@conference.localhost";
        double otherMedian = 0;
        Print("other", Measure({xmppHost("receiver", other), xmppHost("sender", other)}, outFile),
              otherMedian);
        std::printf("median added over the other: %.3f ms\n", xmppMedian - otherMedian);
    }
    if (localMedian > 0) {
        std::printf("median ratio xmpp/local: %.1f\n", xmppMedian / localMedian);
    }
    std::remove(outFile.c_str());
    return 0;
}
