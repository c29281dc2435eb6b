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

#include "tests/e2e/child_process.h"
#include "tests/e2e/game_screen.h"
#include "tests/e2e/game_traces.h"
#include "tests/e2e/wait_until.h"
#include "tests/platform/temp_dir.h"
#include "tests/support/cannot_run.h"
#include "ui/resource_ids.h"

namespace ironwake {
namespace {

using testing::ChildProcess;
using testing::GameScreen;
using testing::GameWindow;
using testing::TempDir;
using testing::Traces;
using testing::VirtualDisplay;
using Lines = std::vector<std::string>;

const std::vector<std::string> kBots = {"hal", "kit"};

// The fields of a traced command: "status<FE>1<FE>2<FE>3<FE>1" -> {status, 1, 2, 3, 1}.
Lines Fields(const std::string& command) {
    Lines fields;
    size_t start = 0;
    for (size_t at; (at = command.find("<FE>", start)) != std::string::npos; start = at + 4) {
        fields.push_back(command.substr(start, at - start));
    }
    fields.push_back(command.substr(start));
    return fields;
}

class WindowAgainstBots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ok()) {
            IRONWAKE_CANNOT_RUN(display.Error());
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
    // Waits until the window's trace grows past `lines` lines: a shot, a
    // result, a line of the log.
    void WaitForChange(size_t lines) const {
        testing::WaitUntil([&] { return traces.Of("you").size() > lines || !host->Running(); },
                           5000);
    }
    // The received commands of the window's trace, as "sender", fields.
    std::vector<std::pair<std::string, Lines>> Received() const {
        std::vector<std::pair<std::string, Lines>> commands;
        for (const std::string& line : traces.Of("you")) {
            const size_t ff = line.find("<FF>");
            if (line.rfind("recv: ", 0) == 0 && ff != std::string::npos) {
                commands.emplace_back(line.substr(6, ff - 6), Fields(line.substr(ff + 4)));
            }
        }
        return commands;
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

    // Start the Battle, the first command of the Game menu, from the keyboard.
    screen.X({"windowfocus", "--sync", you.id, "key", "--delay", "150", "alt+g", "Return"});
    Lines roster;
    ASSERT_TRUE([&] {
        for (int i = 0; i < 500 && roster.empty(); ++i) {
            for (const auto& [sender, fields] : Received()) {
                if (sender == "you" && fields[0] == "start" && fields.size() == 5) {
                    roster.assign(fields.begin() + 2, fields.end());
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return !roster.empty();
    }()) << "no start";
    auto positionOf = [&](const std::string& name) {
        return static_cast<size_t>(std::find(roster.begin(), roster.end(), name) - roster.begin());
    };
    ASSERT_LT(positionOf("you"), 3u);

    screen.ClickControl(you, IDC_RANDOM);
    testing::Cells fleet;
    ASSERT_TRUE(testing::WaitUntil([&] { return (fleet = screen.Fleet(you)).size() == 20; }, 5000))
        << "fleet of " << fleet.size() << " cells on screen";
    screen.ClickControl(you, IDC_READY);
    ASSERT_TRUE(WaitFor("you", "log: All players ready. Game starting."));

    // Shoot row by row at the first opponent still in, whenever a press fires.
    std::string winner;
    std::string target;
    size_t next = 0;  // the next cell of the sweep
    size_t fired = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(6);
    while (winner.empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the match does not end";
        ASSERT_TRUE(host->Running());
        std::set<std::string> out;
        std::set<std::pair<size_t, size_t>> shot;  // (position, cell)
        size_t sent = 0;
        for (const std::string& line : traces.Of("you")) {
            if (line.rfind("log: *** ", 0) == 0 && line.ends_with(" is out of the game. ***")) {
                out.insert(line.substr(9, line.size() - 9 - 24));
            } else if (line.rfind("log: *** ", 0) == 0 && line.ends_with(" wins the game!! ***")) {
                winner = line.substr(9, line.size() - 9 - 20);
            } else if (line.rfind("send: ", 0) == 0 &&
                       line.find("<FF>C<FF>fire<FE>") != line.npos) {
                ++sent;
            }
        }
        for (const auto& [sender, fields] : Received()) {
            if (fields[0] == "status" && fields.size() == 5) {
                shot.insert(
                    {std::stoul(fields[1]), std::stoul(fields[2]) * 10 + std::stoul(fields[3])});
            }
        }
        if (!winner.empty() || out.count("you") != 0) {
            WaitForChange(traces.Of("you").size());
            continue;
        }
        if (sent > fired) {
            fired = sent;  // that press went out; wait for its result
        }
        std::string wanted;
        for (const std::string& name : roster) {
            if (name != "you" && out.count(name) == 0 && wanted.empty()) {
                wanted = name;
            }
        }
        if (wanted != target) {
            target = wanted;
            next = 0;
            ASSERT_TRUE(screen.SelectEntry(you, static_cast<int>(positionOf(target))))
                << "no list entry for " << target;
        }
        while (next < 100 && shot.count({positionOf(target), next}) != 0) {
            ++next;
        }
        ASSERT_LT(next, 100u) << "every cell of " << target << " shot, yet " << target << " is in";
        // Outside the own turn, or while the shot is judged, a press fires
        // nothing: the next press follows the next event of the match.
        const size_t seen = traces.Of("you").size();
        screen.ClickTarget(you, static_cast<int>(next / 10), static_cast<int>(next % 10));
        WaitForChange(seen);
    }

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
        for (const auto& [sender, fields] : Received()) {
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
