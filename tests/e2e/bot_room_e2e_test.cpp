// One real window on a virtual screen against two computer players, in a
// room of the real zorvex-host: xdotool plays the window as a person would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "tests/e2e/game_screen.h"
#include "tests/e2e/game_traces.h"
#include "tests/e2e/window_match.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "ui/resource_ids.h"

namespace ironwake {
namespace {

using testing::ChildProcess;
using testing::GameScreen;
using testing::GameWindow;
using testing::MatchResult;
using testing::TempDir;
using testing::Traces;
using testing::VirtualDisplay;
using Lines = std::vector<std::string>;

const std::vector<std::string> kBots = {"hal", "kit"};

class WindowAgainstBots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ok()) {
            GTEST_SKIP() << "no Xvfb";
        }
        runtimeDir = tmp / "rt";
        ASSERT_EQ(mkdir(traces.Dir().c_str(), 0700), 0);
        ASSERT_EQ(mkdir(runtimeDir.c_str(), 0700), 0);
        // The window's pause is the game's own two seconds; the bots', that
        // only they would wait for, is cut short.
        host = std::make_unique<ChildProcess>(
            std::vector<std::string>{ZORVEX_HOST_PATH, "--game", ROOM_E2E_GAME, "--bot", TRACED_BOT,
                                     "--bot-level", "hard", "you", "bot:hal", "bot:kit"},
            std::map<std::string, std::string>{{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                               {"ROOM_E2E_TRACE_DIR", traces.Dir()},
                                               {"IRONWAKE_TRACE", "1"},
                                               {"IRONWAKE_BOT_DELAY_MS", "50"},
                                               {"IRONWAKE_BOT_PAUSE_MS", "50"},
                                               {"DISPLAY", display.Name()},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"SDL_AUDIODRIVER", "dummy"}});
    }

    void TearDown() override {
        if (host) {
            host->Signal(SIGTERM);
            EXPECT_NE(host->WaitFor(15000), -1) << "the host did not end on SIGTERM";
        }
    }

    bool WaitFor(const std::string& name, const std::string& line, int ms = 15000) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (traces.CountLine(name, line) == 0) {
            if (std::chrono::steady_clock::now() > deadline || !host->Running()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    VirtualDisplay display;
    TempDir tmp;
    Traces traces{tmp / "traces"};
    std::string runtimeDir;
    std::unique_ptr<ChildProcess> host;
};

TEST_F(WindowAgainstBots, PlaysAMatchToTheWinnerLine) {
    for (const std::string& bot : kBots) {
        ASSERT_TRUE(WaitFor("you", "recv: [ENTER]<FF>" + bot)) << bot << " never entered";
    }
    const pid_t pid = traces.Pid("you");
    GameScreen screen(display.Name());
    const GameWindow you = screen.Find(pid);
    ASSERT_FALSE(you.id.empty()) << "the window of pid " << pid;

    const MatchResult match =
        PlayMatch(screen, you, traces, "you", 3, [&] { return host->Running(); });
    ASSERT_EQ(match.problem, "");
    ASSERT_NE(std::find(match.roster.begin(), match.roster.end(), "you"), match.roster.end());
    const std::string& winner = match.winner;
    const size_t fired = match.fired;

    // Every instance declared the same winner; the two bots end on the same
    // boards.
    const std::string winLine = "*** " + winner + " wins the game!! ***";
    EXPECT_EQ(traces.CountLine("you", "log: " + winLine), 1u);
    EXPECT_GT(fired, 0u) << "the window never fired";
    std::map<std::string, Lines> boards;
    for (const std::string& bot : kBots) {
        ASSERT_TRUE(WaitFor(bot, "final: " + bot + " result " + winLine, 5000)) << bot;
        for (const std::string& line : traces.Of(bot)) {
            const std::string prefix = "final: " + bot + " board ";
            if (line.rfind(prefix, 0) == 0) {
                boards[bot].push_back(line.substr(prefix.size()));
            }
        }
        EXPECT_EQ(boards[bot].size(), 3u) << bot;
        // A greeting, maybe before the window came in, and a "good game"
        // that reached it; each once.
        size_t hellos = 0;
        for (const std::string& line : traces.Of(bot)) {
            hellos +=
                line.rfind("send: ", 0) == 0 && line.find("<FF>C<FF>chat<FE>Hello!") != line.npos;
        }
        size_t goodGames = 0;
        for (const auto& [sender, fields] : ReceivedCommands(traces, "you")) {
            goodGames += sender == bot && fields[0] == "chat" && fields[1] == "good game";
        }
        EXPECT_EQ(hellos, 1u) << bot;
        EXPECT_EQ(goodGames, 1u) << bot;
    }
    EXPECT_EQ(boards["hal"], boards["kit"]);
    EXPECT_EQ(traces.CountLine("you", "log: *** you is out of the game. ***") +
                  traces.CountLine("you", "log: *** hal is out of the game. ***") +
                  traces.CountLine("you", "log: *** kit is out of the game. ***"),
              2u);
}

}  // namespace
}  // namespace ironwake
