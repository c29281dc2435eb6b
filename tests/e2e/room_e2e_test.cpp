// Two people in a room: zorvex-host starts two real game windows on a
// virtual screen, and xdotool plays them as two people would. In the local
// room they play a whole match; in a room of a loopback XMPP server, with one
// zorvex-host per player (IRONWAKE_XMPP_PORT names the server), they play
// until the first ship sinks, which shows the server keeps each sender's order.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "platform/window/qt_dialog_template.h"
#include "res/resource_ids.h"
#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/game_screen.h"
#include "tests/support/game_traces.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_room.h"

namespace ironwake {
namespace {

using testing::Cells;
using testing::GameWindow;
using testing::Picture;
using testing::Rgb;
using testing::RunAndRead;
using Lines = std::vector<std::string>;

struct Player {
    std::string name;
    pid_t pid = -1;
    GameWindow window;
    Cells shipCells;
};

class RoomEndToEnd : public testing::WindowRoom {
protected:
    explicit RoomEndToEnd(bool overXmpp) : m_overXmpp(overXmpp) {}
    bool OverXmpp() const { return m_overXmpp; }

    void SetUp() override {
        const char* port = std::getenv("IRONWAKE_XMPP_PORT");
        if (OverXmpp() && (port == nullptr || *port == '\0')) {
            IRONWAKE_CANNOT_RUN(
                "no XMPP server: IRONWAKE_XMPP_PORT is not set (scripts/test starts prosody on "
                "loopback and sets it)");
        }
        WindowRoom::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        artefacts = std::string(E2E_ARTEFACT_DIR) + (OverXmpp() ? "/room-xmpp" : "/room");
        std::filesystem::create_directories(artefacts);
        if (!OverXmpp()) {
            StartHost({ZORVEX_HOST_PATH, "--game", ROOM_E2E_GAME, "captain", "admiral"});
            return;
        }
        const std::string room = "match" + std::to_string(getpid()) + "@conference.localhost";
        for (const char* name : {"captain", "admiral"}) {
            std::vector<std::string> args{ZORVEX_HOST_PATH,
                                          "--game",
                                          ROOM_E2E_GAME,
                                          "--xmpp",
                                          room,
                                          "--nick",
                                          name,
                                          "--server",
                                          std::string("127.0.0.1:") + port,
                                          "--insecure"};
            if (std::string(name) == "captain") {
                args.push_back("--owner");
            }
            StartHost(args);
            // The owner first, so the roster's order is known.
            if (hosts.size() == 1) {
                ASSERT_TRUE(WaitOne("captain", "recv: [ENTER]<FF>captain"))
                    << "captain never entered";
            }
        }
    }

    void TearDown() override {
        WindowRoom::TearDown();
        for (const char* name : {"captain", "admiral"}) {
            std::error_code ec;
            std::filesystem::copy_file(traces.Dir() + "/" + name + ".trace",
                                       artefacts + "/" + name + ".trace",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }

    // Waits until both traces hold `part` at least `times` times.
    bool WaitBoth(const std::string& part, size_t times = 1, int ms = 15000) {
        return WaitWhileRunning(
            [&] {
                return traces.Count("captain", part) >= times &&
                       traces.Count("admiral", part) >= times;
            },
            ms);
    }
    bool WaitOne(const std::string& name, const std::string& part, int ms = 15000) {
        return WaitWhileRunning([&] { return traces.Count(name, part) != 0; }, ms);
    }

    std::string X(std::vector<std::string> args) { return screen.X(std::move(args)); }
    void SaveShot(const Player& player, const std::string& file) {
        screen.Save(player.window, artefacts + "/" + file);
    }
    void Click(const Player& player, int x, int y) { screen.Click(player.window, x, y); }
    void ClickControl(const Player& player, int id) { screen.ClickControl(player.window, id); }

    // The window of `name`, found by its pid once it has identified itself.
    void FindPlayer(const std::string& name, Player& player) {
        player.name = name;
        player.pid = traces.Pid(name);
        ASSERT_GT(player.pid, 0) << name << " never identified itself";
        player.window = screen.Find(player.pid);
        ASSERT_FALSE(player.window.id.empty()) << name << "'s window and board";
    }

    void ReadFleet(Player& player) { player.shipCells = screen.Fleet(player.window); }

    // Picks the entry of `name` in the player list, which is in roster order.
    void SelectInList(const Player& player, const Lines& roster, const std::string& name) {
        int index =
            static_cast<int>(std::find(roster.begin(), roster.end(), name) - roster.begin());
        ASSERT_TRUE(screen.SelectEntry(player.window, index))
            << "entry of " << name << " in " << player.name << "'s list";
    }

    void Fire(const Player& shooter, int row, int column) {
        screen.ClickTarget(shooter.window, row, column);
    }

    // Both windows found, the battle started from the owner's menu, each
    // fleet placed at random and read from the screen, both ready, and each
    // player's opponent picked in the list.
    void StartTheBattle() {
        // Each has heard of both, itself included.
        ASSERT_TRUE(WaitBoth("recv: [ENTER]<FF>captain")) << "captain never entered";
        ASSERT_TRUE(WaitBoth("recv: [ENTER]<FF>admiral")) << "admiral never entered";
        players.resize(2);
        Player& captain = players[0];
        Player& admiral = players[1];
        if (OverXmpp()) {
            // Each host opens its one window where the first of a room goes:
            // the admiral's, on top, moves aside before the captain's is read.
            ASSERT_NO_FATAL_FAILURE(FindPlayer("admiral", admiral));
            X({"windowmove", "--sync", admiral.window.id, "540", "40"});
            ASSERT_NO_FATAL_FAILURE(FindPlayer("captain", captain));
        } else {
            ASSERT_NO_FATAL_FAILURE(FindPlayer("captain", captain));
            ASSERT_NO_FATAL_FAILURE(FindPlayer("admiral", admiral));
        }
        // Side by side where the room put them.
        EXPECT_NE(X({"getwindowgeometry", captain.window.id}).find("Position: 20,40"),
                  std::string::npos);
        EXPECT_NE(X({"getwindowgeometry", admiral.window.id}).find("Position: 540,40"),
                  std::string::npos);

        // The owner opens the Game menu and takes its first command.
        screen.StartTheBattle(captain.window);
        ASSERT_TRUE(WaitBoth("recv: captain<FF>start<FE>2")) << "no start";
        for (const std::string& line : traces.Of("captain")) {
            if (line.rfind("recv: captain<FF>start<FE>2<FE>", 0) == 0) {
                std::string names = line.substr(31);
                roster = {names.substr(0, names.find("<FE>")),
                          names.substr(names.find("<FE>") + 4)};
            }
        }
        ASSERT_EQ(roster.size(), 2u);

        for (Player* player : {&captain, &admiral}) {
            ClickControl(*player, IDC_RANDOM);
        }
        for (Player* player : {&captain, &admiral}) {
            ASSERT_TRUE(testing::WaitUntil(
                [&] {
                    ReadFleet(*player);
                    return player->shipCells.size() == 20u;
                },
                5000))
                << player->name << "'s fleet on screen: " << player->shipCells.size() << " cells";
            ClickControl(*player, IDC_READY);
        }
        ASSERT_TRUE(WaitBoth("log: All players ready. Game starting."));
        SaveShot(captain, "captain-ready.png");
        SaveShot(admiral, "admiral-ready.png");

        SelectInList(captain, roster, "admiral");
        SelectInList(admiral, roster, "captain");
    }

    // Turns in roster order, each shot judged by every instance before the
    // next: the captain fires at `targets` in turn, the admiral at open water,
    // until `done` holds after a judged shot of the captain's.
    void PlayTurns(const Cells& targets, const std::function<bool()>& done) {
        const Player& captain = players[0];
        const Player& admiral = players[1];
        Cells water;
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                std::pair<int, int> cell{row, column};
                if (std::find(captain.shipCells.begin(), captain.shipCells.end(), cell) ==
                    captain.shipCells.end()) {
                    water.push_back(cell);
                }
            }
        }
        size_t captainShots = 0;
        size_t admiralShots = 0;
        for (size_t turn = 0;; ++turn) {
            ASSERT_LT(turn, 45u) << "the captain's shots never got there";
            bool captainFires = roster[turn % 2] == "captain";
            if (captainFires) {
                ASSERT_LT(captainShots, targets.size()) << "no cell left to fire at";
                auto [row, column] = targets[captainShots++];
                Fire(captain, row, column);
            } else {
                auto [row, column] = water[admiralShots++];
                Fire(admiral, row, column);
            }
            // Judged once every instance has had the defender's result back.
            ASSERT_TRUE(
                WaitBoth("recv: " + roster[(turn + 1) % 2] + "<FF>status<FE>", turn / 2 + 1, 10000))
                << (captainFires ? "captain" : "admiral") << "'s shot " << turn
                << " was not judged";
            if (captainFires && done()) {
                return;
            }
        }
    }

    std::string artefacts;
    std::vector<Player> players;
    Lines roster;

private:
    bool m_overXmpp;
};

// The cells of a fleet grouped by the ships they touch, smallest group first:
// fired in this order, the first group sinks a ship unless ships lie side by
// side.
Cells SmallestShipsFirst(const Cells& fleet) {
    std::vector<Cells> groups;
    std::set<std::pair<int, int>> left(fleet.begin(), fleet.end());
    while (!left.empty()) {
        Cells group{*left.begin()};
        left.erase(left.begin());
        for (size_t i = 0; i < group.size(); ++i) {
            auto [row, column] = group[i];
            for (std::pair<int, int> next : {std::pair{row - 1, column},
                                             {row + 1, column},
                                             {row, column - 1},
                                             {row, column + 1}}) {
                if (left.erase(next) != 0) {
                    group.push_back(next);
                }
            }
        }
        std::sort(group.begin(), group.end());
        groups.push_back(group);
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const Cells& a, const Cells& b) { return a.size() < b.size(); });
    Cells order;
    for (const Cells& group : groups) {
        order.insert(order.end(), group.begin(), group.end());
    }
    return order;
}

class LocalRoom : public RoomEndToEnd {
protected:
    LocalRoom() : RoomEndToEnd(false) {}
};

class XmppRoom : public RoomEndToEnd {
protected:
    XmppRoom() : RoomEndToEnd(true) {}
};

TEST_F(LocalRoom, TwoPlayersPlayAWholeMatch) {
    ASSERT_NO_FATAL_FAILURE(StartTheBattle());
    Player& captain = players[0];
    Player& admiral = players[1];
    // The captain aims at the admiral's ships, the admiral at open water.
    size_t captainShots = 0;
    ASSERT_NO_FATAL_FAILURE(PlayTurns(admiral.shipCells, [&] {
        // The last ship: the win follows its status, through the room.
        return ++captainShots == admiral.shipCells.size();
    }));
    const std::string winner = "log: *** captain wins the game!! ***";
    ASSERT_TRUE(WaitBoth(winner));
    EXPECT_EQ(traces.Count("captain", winner), 1u);
    EXPECT_EQ(traces.Count("captain", "log: *** admiral is out of the game. ***"), 1u);
    EXPECT_EQ(traces.Count("admiral", "log: *** admiral is out of the game. ***"), 1u);
    SaveShot(captain, "captain-won.png");
    SaveShot(admiral, "admiral-won.png");
}

TEST_F(XmppRoom, TwoPlayersPlayUntilTheFirstShipSinks) {
    ASSERT_NO_FATAL_FAILURE(StartTheBattle());
    // The owner entered first, so is first on the roster and first on turn.
    ASSERT_EQ(roster, (Lines{"captain", "admiral"}));
    const Player& admiral = players[1];
    ASSERT_NO_FATAL_FAILURE(PlayTurns(SmallestShipsFirst(admiral.shipCells), [&] {
        // The defender sends "sunk" right after the status that completes a ship.
        return traces.Count("admiral", "<FF>C<FF>sunk<FE>1<FE>") > 0;
    }));
    ASSERT_TRUE(WaitBoth("recv: admiral<FF>sunk<FE>1<FE>")) << "the sinking never came back";
    // Its line is traced once the received text is handled, a moment later.
    ASSERT_TRUE(WaitBoth("log: admiral's ")) << "no red line of the sinking";
    for (const std::string& name : {"captain", "admiral"}) {
        SCOPED_TRACE(name);
        // What the admiral sent arrives in the order it was sent: the
        // statuses one by one, then the sinking right after the last hit.
        Lines sent;
        Lines received;
        for (const std::string& line : traces.Of("admiral")) {
            const size_t command = line.find("<FF>C<FF>");
            if (line.rfind("send: ", 0) == 0 && command != std::string::npos) {
                sent.push_back(line.substr(command + 9));
            }
        }
        for (const std::string& line : traces.Of(name)) {
            if (line.rfind("recv: admiral<FF>", 0) == 0 &&
                (line.find("<FF>status<FE>") != std::string::npos ||
                 line.find("<FF>sunk<FE>") != std::string::npos)) {
                received.push_back(line.substr(17));
            }
        }
        Lines judged;
        std::copy_if(sent.begin(), sent.end(), std::back_inserter(judged), [](const auto& c) {
            return c.rfind("status<FE>", 0) == 0 || c.rfind("sunk<FE>", 0) == 0;
        });
        EXPECT_EQ(received, judged);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back().rfind("sunk<FE>1<FE>", 0), 0u) << received.back();
        EXPECT_EQ(traces.Count(name, "log: admiral's "), 1u) << "the red line of the sinking";
    }
    EXPECT_EQ(traces.Count("captain", "wins the game"), 0u);
}

}  // namespace
}  // namespace ironwake
