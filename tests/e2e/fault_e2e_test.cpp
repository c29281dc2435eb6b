// The real programs when things go wrong: junk on the channel, a burst of
// shots at one defender, a game killed in the battle, the host killed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/transport/datagram_endpoint.h"
#include "platform/transport/runtime_dir.h"
#include "protocol/host_text.h"
#include "res/resource_ids.h"
#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/datagram_flood.h"
#include "tests/support/game_screen.h"
#include "tests/support/game_traces.h"
#include "tests/support/host_separators.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_room.h"

namespace ironwake {

using ::ironwake::testing::FE;
using ::ironwake::testing::FF;
namespace {

using testing::Cells;
using testing::ChildProcess;
using testing::GameScreen;
using testing::GameWindow;
using testing::TempDir;
using testing::Traces;
using testing::VirtualDisplay;
using testing::WaitUntil;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

const std::string kUnreachable = "log: *** The chat host cannot be reached. ***";

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time a thread that never waits gets over `span` of real time.
double BusyLoopSeconds(std::chrono::milliseconds span) {
    timespec start{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    const auto end = Clock::now() + span;
    while (Clock::now() < end) {
    }
    timespec stop{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stop);
    return static_cast<double>(stop.tv_sec - start.tv_sec) +
           static_cast<double>(stop.tv_nsec - start.tv_nsec) / 1e9;
}

// The test plays the host for one game: it owns the endpoint the game posts
// to and posts to the game's.
class HostSeat {
public:
    bool Bind(const std::string& dir, int64_t handle, std::string& error) {
        return m_endpoint.Bind(dir, handle, error);
    }
    void Post(int64_t to, const std::string& text) { m_endpoint.Post(to, text); }

    // Moves queued texts out and received texts in until `done` holds for a
    // received text, or `ms` pass. Every text received is kept in `received`.
    bool Pump(const std::function<bool(const std::string&)>& done, int ms) {
        auto deadline = Clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            while (std::optional<std::string> text = m_endpoint.ReceiveOne()) {
                received.push_back(*text);
                if (done && done(*text)) {
                    return true;
                }
            }
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                return false;
            }
            std::vector<pollfd> fds = {{m_endpoint.ReadFd(), POLLIN, 0}};
            for (int fd : m_endpoint.WaitingFds()) {
                fds.push_back({fd, POLLOUT, 0});
            }
            poll(fds.data(), fds.size(), static_cast<int>(std::min<long>(left.count(), 100)));
            for (size_t i = 1; i < fds.size(); ++i) {
                if ((fds[i].revents & POLLOUT) != 0) {
                    m_endpoint.OnWritable(fds[i].fd);
                }
            }
        }
    }
    // Waits for a text holding `part`.
    bool WaitFor(const std::string& part, int ms) {
        return Pump([&](const std::string& t) { return t.find(part) != std::string::npos; }, ms);
    }

    Lines received;

private:
    DatagramEndpoint m_endpoint;
};

// One real game, started as the host would start it, with this test as its
// host.
class GameWithTestHost : public ::testing::Test {
protected:
    void SetUp() override {
        runtimeDir = tmp / "rt";
        ASSERT_EQ(mkdir(runtimeDir.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(traces.Dir().c_str(), 0700), 0);
        std::string error;
        ASSERT_TRUE(host.Bind(runtimeDir, kHostHandle, error)) << error;
    }

    // `name` joins as a non-owner; returns once it has identified itself.
    void Start(const std::string& name, std::map<std::string, std::string> env) {
        env["ZORVEX_RUNTIME_DIR"] = runtimeDir;
        env["ROOM_E2E_TRACE_DIR"] = traces.Dir();
        env["IRONWAKE_TRACE"] = "1";
        env["SDL_AUDIODRIVER"] = "dummy";
        game = std::make_unique<ChildProcess>(
            std::vector<std::string>{ROOM_E2E_GAME, "0", std::to_string(kHostHandle), "tag9", name},
            env);
        ASSERT_TRUE(host.WaitFor(FF + "I" + FF, 30000)) << "no identification";
        ASSERT_TRUE(host.WaitFor(FF + "A" + FF, 5000)) << "no announcement";
    }
    void Relay(const std::string& sender, const std::string& payload) {
        host.Post(game->Pid(), sender + FF + payload);
    }

    static constexpr int64_t kHostHandle = 777;
    TempDir tmp;
    std::string runtimeDir;
    Traces traces{tmp / "traces"};
    HostSeat host;
    std::unique_ptr<ChildProcess> game;
};

TEST_F(GameWithTestHost, OutlastsAFloodOfJunkAndHandlesAllTheRealTrafficAfter) {
    ASSERT_NO_FATAL_FAILURE(Start("alice", {{"QT_QPA_PLATFORM", "offscreen"}}));
    std::string error;
    const auto start = Clock::now();
    ASSERT_EQ(testing::FloodEndpoint(EndpointPath(runtimeDir, game->Pid()), 10000, 5, &error),
              10000)
        << error;
    std::printf("10,000 junk datagrams taken in %.2f s\n", SecondsSince(start));
    ASSERT_TRUE(game->Running());

    Relay("[ENTER]", "bob");
    const int chats = 30;
    for (int i = 0; i < chats; ++i) {
        Relay("bob", "chat" + FE + "after#" + std::to_string(i));
    }
    const std::string last = "log: bob    after#" + std::to_string(chats - 1);
    ASSERT_TRUE(WaitUntil(
        [&] {
            host.Pump({}, 20);
            return traces.Count("alice", last) > 0;
        },
        10000))
        << "the real traffic did not all arrive";
    Lines logged;
    for (const std::string& line : traces.Of("alice")) {
        if (line.rfind("log: bob", 0) == 0) {
            logged.push_back(line);
        }
    }
    Lines expected = {"log: bob entered the room."};
    for (int i = 0; i < chats; ++i) {
        expected.push_back("log: bob    after#" + std::to_string(i));
    }
    // Junk may have reached the log as chat from nobody in particular; the real
    // lines are all there, once each and in order.
    Lines real;
    std::copy_if(logged.begin(), logged.end(), std::back_inserter(real), [&](const std::string& l) {
        return std::find(expected.begin(), expected.end(), l) != expected.end();
    });
    EXPECT_EQ(real, expected);
    EXPECT_TRUE(game->Running());
}

// Three thousand "fire" texts arrive at once, as a member flooding the room
// would send them. Only the first is a shot the room waits on: it is judged
// once after its pause, the others are refused while it waits, so no pause
// nests in another and the window lives on.
TEST_F(GameWithTestHost, AFloodOfShotsIsJudgedOneShotAtATime) {
    VirtualDisplay display;
    if (!display.Ok()) {
        IRONWAKE_CANNOT_RUN(display.Error());
    }
    GameScreen screen(display.Name());
    ASSERT_NO_FATAL_FAILURE(
        Start("alice", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}}));
    Relay("[ENTER]", "bob");
    Relay("[ENTER]", "alice");
    Relay("[OWNER]", "bob");
    Relay("bob", "start" + FE + "2" + FE + "bob" + FE + "alice");
    ASSERT_TRUE(traces.Wait("alice", "recv: bob<FF>start"));

    GameWindow window = screen.Find(game->Pid());
    ASSERT_FALSE(window.id.empty());
    screen.ClickControl(window, IDC_RANDOM);
    Cells fleet;
    ASSERT_TRUE(WaitUntil([&] { return (fleet = screen.Fleet(window)).size() == 20; }, 5000))
        << "fleet of " << fleet.size() << " cells on screen";
    screen.ClickControl(window, IDC_READY);
    ASSERT_TRUE(host.WaitFor("C" + FF + "ready", 5000));
    // The commitment to the fleet and to its cells follows the "ready".
    ASSERT_TRUE(host.WaitFor("C" + FF + "commit" + FE, 5000));
    ASSERT_TRUE(host.WaitFor("C" + FF + "cells" + FE + "96" + FE, 5000));
    Relay("bob", "ready");
    Relay("alice", "ready");
    ASSERT_TRUE(traces.Wait("alice", "log: All players ready. Game starting."));

    host.received.clear();
    const auto start = Clock::now();
    constexpr int kShots = 3000;
    for (int shot = 0; shot < kShots; ++shot) {
        Relay("bob", "fire" + FE + "alice" + FE + std::to_string(shot % 10) + FE +
                         std::to_string(shot / 10 % 10));
    }
    const std::string prefix = "G" + FF + "tag9" + FF + "C" + FF;
    int judged = 0;
    host.Pump(
        [&](const std::string& t) {
            judged += t.rfind(prefix + "status" + FE, 0) == 0 ? 1 : 0;
            return judged == 1;
        },
        60000);
    const double seconds = SecondsSince(start);
    std::printf("the first of %d shots judged in %.2f s\n", kShots, seconds);
    RecordProperty("flood_seconds", std::to_string(seconds));
    ASSERT_TRUE(traces.Wait("alice", "recv: bob<FF>fire<FE>alice<FE>9<FE>9", 1, 30000))
        << "the flood never all arrived";
    host.Pump({}, 2500);  // longer than a pause: nothing more may follow

    int answers = 0;
    for (const std::string& text : host.received) {
        answers += text.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(judged, 1);
    EXPECT_EQ(answers, 1) << "one shot, one status";
    EXPECT_GE(traces.Count("alice", "log: Ignored \"fire\" from bob: "), 1u);
    EXPECT_LE(traces.Count("alice", "log: Ignored \"fire\" from bob: "), 30u)
        << "at most one line a second";
    EXPECT_TRUE(game->Running());
}

// A local room through the real zorvex-host, every window on a virtual screen.
class RoomUnderFault : public testing::WindowRoom {
protected:
    // Wide enough for three windows side by side.
    RoomUnderFault() : WindowRoom(1600, 800) {}

    void StartRoom(const Lines& players) {
        names = players;
        std::vector<std::string> argv = {ZORVEX_HOST_PATH, "--game", ROOM_E2E_GAME};
        argv.insert(argv.end(), names.begin(), names.end());
        host = &StartHost(argv);
        for (const auto& name : names) {
            for (const auto& other : names) {
                ASSERT_TRUE(traces.Wait(name, "recv: [ENTER]<FF>" + other))
                    << name << " never heard of " << other;
            }
            windows[name] = screen.Find(traces.Pid(name));
            ASSERT_FALSE(windows[name].id.empty()) << name << "'s window";
        }
    }
    // Posts to the room's host as any process of this user can, speaking for
    // the game that holds `tag`.
    void PostToHost(const std::string& tag, const std::string& body) {
        std::string error;
        if (!me.IsBound()) {
            ASSERT_TRUE(me.Bind(runtimeDir, 1, error)) << error;
        }
        ASSERT_TRUE(me.Post(host->Pid(), "G" + FF + tag + FF + body));
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (int fd : me.WaitingFds()) {
                    me.OnWritable(fd);
                }
                return me.WaitingFds().empty();
            },
            5000));
    }

    ChildProcess* host = nullptr;
    Lines names;
    std::map<std::string, GameWindow> windows;
    DatagramEndpoint me;
};

TEST_F(RoomUnderFault, KilledGamesLeaveTheBattleAndTheLastPlayerInWins) {
    ASSERT_NO_FATAL_FAILURE(StartRoom({"alice", "carol", "bob"}));
    screen.StartTheBattle(windows["alice"]);
    const std::string start = "recv: alice<FF>start<FE>3<FE>";
    for (const auto& name : names) {
        ASSERT_TRUE(traces.Wait(name, start)) << name << " never saw the start";
    }
    // The roster is in the order the owner heard of the members.
    Lines roster;
    for (const std::string& line : traces.Of("alice")) {
        if (line.rfind(start, 0) == 0) {
            std::string rest = line.substr(start.size());
            for (size_t at = 0, next; at != std::string::npos; at = next) {
                next = rest.find("<FE>", at);
                roster.push_back(rest.substr(at, next == std::string::npos ? next : next - at));
                next = next == std::string::npos ? next : next + 4;
            }
        }
    }
    ASSERT_EQ(roster.size(), 3u);
    auto position = [&](const std::string& name) {
        return static_cast<int>(std::find(roster.begin(), roster.end(), name) - roster.begin());
    };
    // The first on turn shoots; the second is killed; the third loses.
    const std::string shooter = roster[0];
    const std::string killed = roster[1];
    const std::string loser = roster[2];
    Cells losersFleet;
    for (const auto& name : names) {
        screen.ClickControl(windows[name], IDC_RANDOM);
        Cells fleet;
        ASSERT_TRUE(
            WaitUntil([&] { return (fleet = screen.Fleet(windows[name])).size() == 20; }, 5000))
            << name;
        if (name == loser) {
            losersFleet = fleet;
        }
        screen.ClickControl(windows[name], IDC_READY);
    }
    for (const auto& name : names) {
        ASSERT_TRUE(traces.Wait(name, "log: All players ready. Game starting.")) << name;
    }

    // A shot at the second, who is killed while he weighs it.
    ASSERT_TRUE(screen.SelectEntry(windows[shooter], position(killed)));
    screen.ClickTarget(windows[shooter], 0, 0);
    ASSERT_TRUE(traces.Wait(killed, "recv: " + shooter + "<FF>fire<FE>" + killed + "<FE>0<FE>0"));
    ASSERT_EQ(kill(traces.Pid(killed), SIGKILL), 0);
    for (const std::string& name : {shooter, loser}) {
        ASSERT_TRUE(traces.Wait(name, "recv: [EXIT]<FF>" + killed)) << name;
        // The log line follows its trace line a moment later.
        EXPECT_TRUE(traces.Wait(name, "log: " + killed + " left the room.", 1, 2000)) << name;
        EXPECT_EQ(traces.Count(name, "log: " + killed + " left the room."), 1u) << name;
    }

    // The shooter is still on turn and shoots at the loser's first ship cell.
    roster.erase(roster.begin() + position(killed));
    ASSERT_TRUE(screen.SelectEntry(windows[shooter], position(loser)));
    const auto [row, column] = losersFleet.front();
    screen.ClickTarget(windows[shooter], row, column);
    const std::string shot = "<FE>" + std::to_string(row) + "<FE>" + std::to_string(column);
    ASSERT_TRUE(traces.Wait(loser, "recv: " + shooter + "<FF>fire<FE>" + loser + shot))
        << shooter << " could not shoot after " << killed << " left";
    const std::string losersStatus =
        "recv: " + loser + "<FF>status<FE>" + std::to_string(position(loser));
    ASSERT_TRUE(traces.Wait(shooter, losersStatus + shot + "<FE>2"));

    // The loser's game is killed too: nobody is left to shoot at the
    // shooter, who wins on its own window.
    ASSERT_EQ(kill(traces.Pid(loser), SIGKILL), 0);
    ASSERT_TRUE(traces.Wait(shooter, "log: *** " + shooter + " wins the game!! ***", 1, 30000));
    EXPECT_TRUE(host->Running());
}

TEST_F(RoomUnderFault, KilledHostIsReportedOnceAndTheWindowsStayUsable) {
    ASSERT_NO_FATAL_FAILURE(StartRoom({"captain", "admiral"}));
    host->Signal(SIGKILL);
    ASSERT_NE(host->WaitFor(5000), -1);

    for (const auto& name : names) {
        // What the player types cannot go anywhere now: one line says so.
        screen.TypeChat(windows[name], "anyone there?");
        ASSERT_TRUE(traces.Wait(name, kUnreachable, 1, 5000)) << name;
        screen.TypeChat(windows[name], "hello?");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const auto& name : names) {
        EXPECT_EQ(traces.Count(name, kUnreachable), 1u) << name;
    }

    // Idle, they use a small share of what a busy loop gets over the same
    // second, however loaded the machine is.
    std::map<std::string, double> before;
    for (const auto& name : names) {
        before[name] = testing::CpuSeconds(traces.Pid(name));
    }
    const double spun = BusyLoopSeconds(std::chrono::seconds(1));
    ASSERT_GT(spun, 0.0);
    for (const auto& name : names) {
        double used = testing::CpuSeconds(traces.Pid(name)) - before[name];
        std::printf(
            "%s used %.3f s of processor time without a host while a busy loop got %.3f s\n",
            name.c_str(), used, spun);
        EXPECT_LT(used, 0.25 * spun) << name << " spins";
    }

    // Their windows still paint and take input: the menu's Exit ends each.
    for (const auto& name : names) {
        EXPECT_GT(screen.Shoot(windows[name]).width, 0) << name;
        screen.X(
            {"windowfocus", "--sync", windows[name].id, "key", "--delay", "100", "alt+g", "x"});
        const pid_t pid = traces.Pid(name);
        EXPECT_TRUE(WaitUntil([&] { return testing::Ended(pid); }, 10000))
            << name << " did not end on Exit";
    }
}

}  // namespace
}  // namespace ironwake
