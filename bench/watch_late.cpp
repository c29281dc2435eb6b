// A host that enters an XMPP room while a battle of 50 goes on, at its
// 200th shot: how long from the host's start until its game has been handed
// the match so far, read back from the room's archive. The room is filled
// first with what such a match holds: the start, every player's ready,
// commitment and 25 cell commitments, and 200 shots with their answers
// (about 1,760 messages, each of the size the game sends). The server is a
// loopback one (IRONWAKE_XMPP_PORT, as scripts/lib/prosody.sh sets it, or
// ironwake_ejabberd_env for ejabberd), on its default archive pages.
//
//   watch_late ZORVEX_HOST [ROUNDS]
//
// What the watching game then takes to go through the match is
// catch_up_bench's figure; the two together must stay within 5 s.
//
// The program is also the game that zorvex-host starts: player "p0" owns
// the battle and sends all of it (the room's order and bytes are what
// count here, not who sent each); player "watcher" notes the time its own
// entry comes, which the host hands it after the match.
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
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

constexpr int kPlayers = 50;
constexpr int kShots = 200;
// Commands of the owner on their way to the room at once: well inside what
// its host queues for one game.
constexpr size_t kInFlight = 64;

std::string Hex(size_t digits, int seed) {
    static const char* kDigits = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < digits; ++i) {
        text += kDigits[(static_cast<size_t>(seed) * 7 + i * 13) % 16];
    }
    return text;
}

std::string Name(int p) {
    return "p" + std::to_string(p);
}

std::vector<std::string> Match() {
    std::vector<std::string> names;
    for (int p = 0; p < kPlayers; ++p) {
        names.push_back(Name(p));
    }
    std::vector<std::string> commands{CommandStart(names),
                                      "clock\xFE"
                                      "30"};
    for (int p = 0; p < kPlayers; ++p) {
        commands.push_back(CommandReady());
        commands.push_back("commit\xFE" + Hex(64, p));
        for (int first = 0; first < 100; first += 4) {
            commands.push_back("cells\xFE" + std::to_string(first) + "\xFE" + Hex(192, first + p));
        }
    }
    for (int k = 0; k < kShots; ++k) {
        const int target = (k % kPlayers + 1) % kPlayers;
        const int row = k / kPlayers;
        commands.push_back(CommandFire(Name(target), row, k % 10));
        commands.push_back("status\xFE" + std::to_string(target) + "\xFE" + std::to_string(row) +
                           "\xFE" + std::to_string(k % 10) +
                           "\xFE"
                           "1\xFE" +
                           Hex(32, k));
    }
    return commands;
}

int RunGame(int argc, char** argv) {
    bench::BenchGame game(argc, argv);
    if (!game.Open()) {
        return 1;
    }
    const std::string self = game.params.m_strPlayerName;
    std::ofstream out(std::getenv("WATCH_LATE_OUT"), std::ios::app);
    if (self == "watcher") {
        size_t texts = 0;
        game.link.onText = [&](const std::string& text) {
            ++texts;
            HostText split = SplitHostText(text);
            if (split.sender == "[ENTER]" && split.payload == self) {
                const double ms =
                    static_cast<double>(NowNs() - std::atoll(std::getenv("WATCH_LATE_T0"))) / 1e6;
                out << "watched " << ms << " " << texts << std::endl;
                QCoreApplication::exit(0);
            }
        };
        return game.Run();
    }
    const std::vector<std::string> commands = Match();
    size_t sent = 0;
    size_t echoed = 0;
    auto pump = [&] {
        while (sent < commands.size() && sent - echoed < kInFlight) {
            game.Post(BuildCommand(commands[sent++]));
        }
    };
    game.link.onText = [&](const std::string& text) {
        HostText split = SplitHostText(text);
        if (split.sender == "[ENTER]" && split.payload == self && sent == 0) {
            pump();
        } else if (split.sender == self) {
            if (++echoed == commands.size()) {
                out << "filled " << commands.size() << std::endl;
            }
            pump();
        }
    };
    return game.Run();
}

bool WaitFor(const std::string& file, const std::string& word, int seconds, std::string& line) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) {
            if (l.rfind(word, 0) == 0) {
                line = l;
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        return RunGame(argc, argv);  // started by zorvex-host
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: watch_late ZORVEX_HOST [ROUNDS]\n");
        return 2;
    }
    const char* port = std::getenv("IRONWAKE_XMPP_PORT");
    if (port == nullptr || *port == '\0') {
        std::fprintf(stderr,
                     "watch_late: IRONWAKE_XMPP_PORT is not set (scripts/lib/prosody.sh)\n");
        return 2;
    }
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        return 2;
    }
    self[n] = '\0';
    const char* mucEnv = std::getenv("IRONWAKE_XMPP_MUC");
    const std::string muc = mucEnv != nullptr && *mucEnv != '\0' ? mucEnv : "conference.localhost";
    const std::string outFile = "/tmp/watch-late-" + std::to_string(getpid()) + ".txt";
    setenv("WATCH_LATE_OUT", outFile.c_str(), 1);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        std::remove(outFile.c_str());
        const std::string room =
            "watch" + std::to_string(getpid()) + "-" + std::to_string(round) + "@" + muc;
        auto host = [&](const char* nick, bool owner) {
            std::vector<std::string> args{
                argv[1],      "--game",     self,
                "--xmpp",     room,         "--nick",
                nick,         "--server",   std::string("127.0.0.1:") + port,
                "--insecure", "--no-record"};
            if (owner) {
                args.push_back("--owner");
            }
            return std::make_unique<testing::ChildProcess>(
                args, std::map<std::string, std::string>{}, "", "/dev/null");
        };
        auto owner = host("p0", true);
        std::string line;
        if (!WaitFor(outFile, "filled", 300, line)) {
            std::printf("round %d: the room was not filled within 300 s\n", round);
            return 1;
        }
        setenv("WATCH_LATE_T0", std::to_string(NowNs()).c_str(), 1);
        auto watcher = host("watcher", false);
        if (!WaitFor(outFile, "watched", 60, line)) {
            std::printf("round %d: the late host's game never entered\n", round);
            return 1;
        }
        double ms = 0;
        size_t texts = 0;
        std::sscanf(line.c_str(), "watched %lf %zu", &ms, &texts);
        std::printf("round %d: handed %zu texts in %.0f ms\n", round, texts, ms);
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "late host in a battle of %d at shot %d: median %.0f ms, worst %.0f ms (budget 5000 ms)\n",
        kPlayers, kShots, times[times.size() / 2], times.back());
    std::remove(outFile.c_str());
    return 0;
}
