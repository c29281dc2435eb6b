// One real window on a virtual screen against two computer players, in a
// room of the real zorvex-host: xdotool plays the window as a person would,
// until the first ship sinks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "res/resource_ids.h"
#include "tests/support/bot_room_window.h"
#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/game_screen.h"
#include "tests/support/game_traces.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_match.h"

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
using testing::WindowAgainstBots;

const std::vector<std::string> kBots = {"hal", "kit"};

TEST_F(WindowAgainstBots, PlaysUntilAShipSinks) {
    Open(kBots);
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

    // Shoot row by row at the next opponent, whenever a press fires, until a
    // computer player has judged a shot of the window's and a ship has sunk.
    // Two windows play a whole match to its winner in the local room's test.
    const std::string target = roster[(positionOf("you") + 1) % 3];
    ASSERT_TRUE(screen.SelectEntry(you, static_cast<int>(positionOf(target))))
        << "no list entry for " << target;
    std::string sunk;  // the first "sunk" the window received, as traced
    size_t next = 0;   // the next cell of the sweep
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    for (;;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no ship sank";
        ASSERT_TRUE(host->Running());
        std::set<std::pair<size_t, size_t>> fired;  // the window's shots: (position, cell)
        for (const std::string& line : traces.Of("you")) {
            const size_t at = line.find("<FF>C<FF>fire<FE>");
            if (line.rfind("send: ", 0) == 0 && at != line.npos) {
                const Lines f = testing::SplitFields(line.substr(at + 9));
                fired.insert({positionOf(f[1]), std::stoul(f[2]) * 10 + std::stoul(f[3])});
            } else if (line.rfind("recv: ", 0) == 0 && line.find("<FF>sunk<FE>") != line.npos &&
                       sunk.empty()) {
                sunk = line;
            }
        }
        std::set<std::pair<size_t, size_t>> shot;  // judged: (position, cell)
        bool judgedByABot = false;
        for (const auto& [sender, fields] : Received()) {
            // Its opening follows the four fields.
            if (fields[0] == "status" && fields.size() >= 5) {
                const std::pair<size_t, size_t> cell{
                    std::stoul(fields[1]), std::stoul(fields[2]) * 10 + std::stoul(fields[3])};
                shot.insert(cell);
                judgedByABot = judgedByABot || (sender == target && fired.count(cell) != 0);
            }
        }
        if (!sunk.empty() && judgedByABot) {
            break;
        }
        while (next < 100 && shot.count({positionOf(target), next}) != 0) {
            ++next;
        }
        ASSERT_LT(next, 100u) << "every cell of " << target << " shot, and no ship sank";
        // Outside the own turn, or while the shot is judged, a press fires
        // nothing: the next press follows the next event of the match.
        const size_t seen = traces.Of("you").size();
        screen.ClickTarget(you, static_cast<int>(next / 10), static_cast<int>(next % 10));
        WaitForChange(seen);
    }

    // Every instance had the same sinking, and its red line; each computer
    // player greeted the room once.
    for (const std::string& bot : kBots) {
        ASSERT_TRUE(WaitFor(bot, sunk, 5000)) << bot << " never had " << sunk;
        size_t hellos = 0;
        for (const std::string& line : traces.Of(bot)) {
            hellos +=
                line.rfind("send: ", 0) == 0 && line.find("<FF>C<FF>chat<FE>Hello!") != line.npos;
        }
        EXPECT_EQ(hellos, 1u) << bot;
    }
    const std::string owner = sunk.substr(6, sunk.find("<FF>") - 6);
    size_t redLines = 0;
    for (const std::string& line : traces.Of("you")) {
        redLines +=
            line.rfind("log: " + owner + "'s ", 0) == 0 && line.ends_with(" was destroyed.");
    }
    EXPECT_GE(redLines, 1u) << "no line for " << owner << "'s sunk ship";
}

}  // namespace
}  // namespace ironwake
