// A whole match played with the keys only (xdotool key), one window against
// a computer player: Ctrl+N starts the battle, keys 1 to 5, the arrows and R
// place the fleet, Alt+R declares ready, the list's keys choose the opponent,
// and the target board's cursor and Space fire every shot, up to the winner.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "tests/support/bot_room_window.h"
#include "tests/support/game_screen.h"

namespace ironwake {
namespace {

using testing::Fields;
using testing::GameScreen;
using testing::GameWindow;
using testing::WindowAgainstBots;
using Cell = std::pair<int, int>;  // (row, column)

// The next cell to try: next to a hit, else on the sweep's chequer, else any
// cell not yet shot.
Cell NextShot(const std::map<Cell, int>& results, const std::set<Cell>& sunk) {
    const auto open = [&](Cell cell) {
        return cell.first >= 0 && cell.first < 10 && cell.second >= 0 && cell.second < 10 &&
               results.count(cell) == 0;
    };
    for (const auto& [cell, result] : results) {
        if (result != 2 || sunk.count(cell) != 0) {
            continue;
        }
        for (Cell step : {Cell{0, 1}, Cell{1, 0}, Cell{0, -1}, Cell{-1, 0}}) {
            const Cell next{cell.first + step.first, cell.second + step.second};
            if (open(next)) {
                return next;
            }
        }
    }
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 100; ++i) {
            const Cell cell{i / 10, i % 10};
            if ((pass == 1 || (cell.first + cell.second) % 2 == 0) && open(cell)) {
                return cell;
            }
        }
    }
    return {0, 0};
}

// The keys that take the cursor from one cell to another.
std::vector<std::string> MovesBetween(Cell from, Cell to) {
    std::vector<std::string> keys;
    for (int r = from.first; r != to.first; r += to.first > r ? 1 : -1) {
        keys.push_back(to.first > r ? "Down" : "Up");
    }
    for (int c = from.second; c != to.second; c += to.second > c ? 1 : -1) {
        keys.push_back(to.second > c ? "Right" : "Left");
    }
    return keys;
}

class KeyboardOnly : public WindowAgainstBots {
protected:
    void Keys(const GameWindow& window, std::vector<std::string> keys) const {
        keys.insert(keys.begin(), {"windowfocus", "--sync", window.id, "key", "--delay", "40"});
        GameScreen(display.Name()).X(keys);
    }
    std::string Winner() const {
        for (const std::string& line : traces.Of("you")) {
            if (line.rfind("log: *** ", 0) == 0 && line.ends_with(" wins the game!! ***")) {
                return line.substr(9, line.size() - 9 - 20);
            }
        }
        return {};
    }
};

TEST_F(KeyboardOnly, PlaysAWholeMatchToTheWinner) {
    Open({"hal"});
    ASSERT_TRUE(WaitFor("you", "recv: [ENTER]<FF>hal")) << "hal never entered";
    GameScreen screen(display.Name());
    const GameWindow you = screen.Find(traces.Pid("you"));
    ASSERT_FALSE(you.id.empty());

    Keys(you, {"ctrl+n"});
    std::vector<std::string> roster;
    ASSERT_TRUE(testing::WaitUntil(
        [&] {
            for (const auto& [sender, fields] : Received()) {
                if (sender == "you" && fields[0] == "start" && fields.size() == 4) {
                    roster.assign(fields.begin() + 2, fields.end());
                }
            }
            return !roster.empty();
        },
        10000))
        << "no start";
    const int hal = roster[0] == "hal" ? 0 : 1;

    // From the chat input, Tab twice reaches the own board. Four ships along
    // the left edge, the fifth picked up at the top right and turned down.
    Keys(you, {"Tab",  "Tab",    "ctrl+Home", "1",         "Return", "Down",   "Down",
               "2",    "Return", "Down",      "Down",      "3",      "Return", "Down",
               "Down", "4",      "Return",    "ctrl+Home", "End",    "5",      "r"});
    testing::Cells fleet;
    ASSERT_TRUE(testing::WaitUntil([&] { return (fleet = screen.Fleet(you)).size() == 20; }, 5000))
        << "fleet of " << fleet.size() << " cells on screen";
    EXPECT_EQ(std::count(fleet.begin(), fleet.end(), std::make_pair(5, 9)), 1)
        << "the turned ship runs down the last column";
    Keys(you, {"alt+r"});
    ASSERT_TRUE(WaitFor("you", "log: All players ready. Game starting."));

    // The placement buttons are off now: Tab goes on to the list. Space
    // confirms hal there and sends the focus to the chat input, from which
    // Shift+Tab goes back to the target board.
    std::vector<std::string> choose = {"Tab"};
    if (hal == 1) {
        choose.push_back("Down");
    }
    choose.insert(choose.end(), {"space", "shift+Tab"});
    Keys(you, choose);

    Cell cursor{0, 0};
    size_t fired = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (Winner().empty()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no winner";
        ASSERT_TRUE(host->Running());
        std::map<Cell, int> results;
        std::set<Cell> sunk;
        for (const auto& [sender, fields] : Received()) {
            if (fields[0] == "status" && fields.size() >= 5 && std::stoi(fields[1]) == hal) {
                results[{std::stoi(fields[2]), std::stoi(fields[3])}] = std::stoi(fields[4]);
            } else if (fields[0] == "sunk" && fields.size() > 3 && std::stoi(fields[1]) == hal) {
                for (size_t i = 3; i + 1 < fields.size(); i += 2) {
                    sunk.insert({std::stoi(fields[i]), std::stoi(fields[i + 1])});
                }
            }
        }
        fired = 0;
        for (const std::string& line : traces.Of("you")) {
            fired +=
                line.rfind("send: ", 0) == 0 && line.find("<FF>C<FF>fire<FE>hal<FE>") != line.npos;
        }
        const Cell next = NextShot(results, sunk);
        std::vector<std::string> keys = MovesBetween(cursor, next);
        keys.push_back("space");
        cursor = next;
        const size_t seen = traces.Of("you").size();
        Keys(you, keys);
        WaitForChange(seen);
    }
    EXPECT_GT(fired, 10u) << "the window's shots";
    EXPECT_TRUE(Winner() == "you" || Winner() == "hal") << Winner();
    EXPECT_TRUE(WaitFor("hal", "log: *** " + Winner() + " wins the game!! ***", 5000));
}

}  // namespace
}  // namespace ironwake
