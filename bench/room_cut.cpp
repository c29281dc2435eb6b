// How long a game cut off from an XMPP room takes, once its link is back,
// to receive the last command it missed. Two zorvex-hosts in one room of a
// server on loopback (IRONWAKE_XMPP_PORT, as scripts/lib/prosody.sh sets
// it); the receiver's goes through a fault proxy that cuts its link for
// CUT seconds, ROUNDS times, in both ways a link fails: packets dropped
// (the bytes wait) and sockets reset. Prints the median and the worst.
//
//   room_cut ZORVEX_HOST [ROUNDS [CUT]]
//
// ROOM_CUT_ONLY=dropped or =reset measures one way only.
//
// The server's resumption window must be longer than CUT and the
// reconnection after it: start it with IRONWAKE_XMPP_RESUME_SECS=60.
//
// The hosts log in with the test accounts u11 and u12
// ($IRONWAKE_XMPP_ACCOUNTS, $IRONWAKE_XMPP_ACCOUNT_PASSWORD), as a stream
// is resumed only by the account that opened it. The program is also the
// game that zorvex-host starts: "sender" sends a chat line holding the
// monotonic time every 100 ms and appends it to $ROOM_CUT_OUT.sent;
// "receiver" appends "<sent> <received>" to $ROOM_CUT_OUT for each.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/bench_game.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"
#include "tests/support/fault_proxy.h"

extern char** environ;

namespace {

using namespace ironwake;
using bench::Env;
using bench::NowNs;

int RunGame(int argc, char** argv) {
    bench::BenchGame game(argc, argv);
    if (!game.Open()) {
        return 1;
    }
    const bool sender = game.params.m_strPlayerName == "sender";
    std::ofstream out(Env("ROOM_CUT_OUT") + (sender ? ".sent" : ""), std::ios::app);
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const std::string now = std::to_string(NowNs());
        game.Post(BuildCommand(CommandChat(now)));
        out << now << std::endl;
    });
    game.link.onText = [&](const std::string& text) {
        HostText split = SplitHostText(text);
        if (sender && split.sender == "[ENTER]" && split.payload == "receiver") {
            ticker.start(100);
        } else if (!sender && split.sender == "sender" && MatchesKeyword(split.payload, "chat")) {
            out << Field(split.payload, 1) << " " << NowNs() << std::endl;
        }
    };
    return game.Run();
}

std::vector<std::pair<int64_t, int64_t>> ReadOut(const std::string& file) {
    std::vector<std::pair<int64_t, int64_t>> lines;
    std::ifstream in(file);
    for (int64_t sent, received; in >> sent >> received;) {
        lines.emplace_back(sent, received);
    }
    return lines;
}

// Seconds from `restoredNs` until the receiver had the last line sent
// before it; negative if it never came within a minute.
double Recovery(const std::string& outFile, int64_t restoredNs) {
    int64_t lastSent = 0;
    std::ifstream sent(outFile + ".sent");
    for (int64_t ns; sent >> ns;) {
        if (ns < restoredNs) {
            lastSent = std::max(lastSent, ns);
        }
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& line : ReadOut(outFile)) {
            if (line.first == lastSent) {
                return double(std::max<int64_t>(0, line.second - restoredNs)) / 1e9;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

void Report(const char* label, std::vector<double> secs) {
    std::sort(secs.begin(), secs.end());
    int lost = 0;
    while (!secs.empty() && secs.front() < 0) {
        secs.erase(secs.begin());
        ++lost;
    }
    if (secs.empty()) {
        std::printf("%-16s nothing recovered\n", label);
        return;
    }
    std::printf("%-16s %2zu cuts  median %.2f s  worst %.2f s%s\n", label, secs.size(),
                secs[secs.size() / 2], secs.back(),
                lost > 0 ? ("  (" + std::to_string(lost) + " never)").c_str() : "");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        return RunGame(argc, argv);  // started by zorvex-host
    }
    if (argc < 2 || Env("IRONWAKE_XMPP_PORT").empty()) {
        std::fprintf(stderr,
                     "usage: room_cut ZORVEX_HOST [ROUNDS [CUT]] (with IRONWAKE_XMPP_PORT)\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    const int cut = argc > 3 ? std::max(1, std::atoi(argv[3])) : 10;
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return 1;
    }
    self[n] = '\0';
    const std::string host = argv[1];
    const int port = std::atoi(Env("IRONWAKE_XMPP_PORT").c_str());
    const std::string outFile = "/tmp/room-cut-" + std::to_string(getpid()) + ".txt";
    setenv("ROOM_CUT_OUT", outFile.c_str(), 1);
    setenv("ZORVEX_XMPP_PASSWORD", Env("IRONWAKE_XMPP_ACCOUNT_PASSWORD").c_str(), 1);

    const std::string only = Env("ROOM_CUT_ONLY");
    for (bool reset : {false, true}) {
        if (!only.empty() && only != (reset ? "reset" : "dropped")) {
            continue;
        }
        std::remove(outFile.c_str());
        std::remove((outFile + ".sent").c_str());
        ironwake::testing::FaultProxy proxy(port);
        const std::string room =
            "cut" + std::to_string(getpid()) + (reset ? "r" : "d") + "@conference.localhost";
        auto args = [&](const char* nick, const char* account, int to) {
            return std::vector<std::string>{
                host,
                "--game",
                self,
                "--xmpp",
                room,
                "--nick",
                nick,
                "--jid",
                std::string(account) + "@" + Env("IRONWAKE_XMPP_ACCOUNTS"),
                "--server",
                "127.0.0.1:" + std::to_string(to),
                "--insecure"};
        };
        testing::ChildProcess receiver(args("receiver", "u11", proxy.Port()), {}, "",
                                       outFile + ".receiver.log");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        testing::ChildProcess sender(args("sender", "u12", port), {}, "", "/dev/null");
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::vector<double> secs;
        for (int round = 0; round < rounds; ++round) {
            if (reset) {
                proxy.Cut();
            } else {
                proxy.Stall();
            }
            std::this_thread::sleep_for(std::chrono::seconds(cut));
            const int64_t restored = NowNs();
            proxy.Restore();
            secs.push_back(Recovery(outFile, restored));
            std::printf("  %s cut %d: %.2f s\n", reset ? "reset" : "dropped", round + 1,
                        secs.back());
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::seconds(2));
        }
        sender.Signal(SIGTERM);
        receiver.Signal(SIGTERM);
        sender.WaitFor(10000);
        receiver.WaitFor(10000);
        Report(reset ? "sockets reset" : "packets dropped", secs);
    }
    std::remove(outFile.c_str());
    std::remove((outFile + ".sent").c_str());
    return 0;
}
