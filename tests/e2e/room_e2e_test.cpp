// A whole match in a room: zorvex-host starts two real game windows on a
// virtual screen, and xdotool plays them as two people would. The room is
// the local one, or a room of a loopback XMPP server with one zorvex-host
// per player (skipped when IRONWAKE_XMPP_PORT names no server).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/qt_dialog_template.h"
#include "tests/e2e/child_process.h"
#include "tests/platform/temp_dir.h"
#include "ui/resource_ids.h"

namespace ironwake {
namespace {

using testing::ChildProcess;
using testing::RunAndRead;
using testing::TempDir;
using testing::VirtualDisplay;
using Lines = std::vector<std::string>;

constexpr int kCell = 16;
constexpr int kTargetOffsetX = 300;
constexpr int kSurfaceWidth = DialogUnitsToPixelsX(kDialogWidthUnits);

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb kSea{0, 0, 255};

// A window's pixels, read from ImageMagick's portable pixmap.
struct Picture {
    int width = 0;
    int height = 0;
    std::string rgb;

    static Picture FromPpm(const std::string& ppm) {
        Picture picture;
        std::istringstream in(ppm);
        std::string magic;
        int maxValue = 0;
        in >> magic >> picture.width >> picture.height >> maxValue;
        in.get();
        if (magic != "P6" || maxValue != 255) {
            return {};
        }
        picture.rgb = ppm.substr(static_cast<size_t>(in.tellg()));
        if (picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height * 3) {
            return {};
        }
        return picture;
    }
    Rgb At(int x, int y) const {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]),
                static_cast<unsigned char>(rgb[i + 2])};
    }
};

struct Player {
    std::string name;
    pid_t pid = -1;
    std::string window;
    int top = 0;  // the board surface's top in the window, below the menu bar
    std::vector<std::pair<int, int>> shipCells;
};

class RoomEndToEnd : public ::testing::TestWithParam<std::string> {
  protected:
    bool OverXmpp() const { return GetParam() == "Xmpp"; }

    void SetUp() override {
        const char* port = std::getenv("IRONWAKE_XMPP_PORT");
        if (OverXmpp() && (port == nullptr || *port == '\0')) {
            GTEST_SKIP() << "no XMPP server: IRONWAKE_XMPP_PORT is not set (scripts/test starts "
                            "prosody on loopback and sets it)";
        }
        if (!display.Ok()) {
            GTEST_SKIP() << "no Xvfb";
        }
        traceDir = tmp / "traces";
        runtimeDir = tmp / "rt";
        ASSERT_EQ(mkdir(traceDir.c_str(), 0700), 0);
        ASSERT_EQ(mkdir(runtimeDir.c_str(), 0700), 0);
        artefacts = std::string(E2E_ARTEFACT_DIR) + (OverXmpp() ? "/room-xmpp" : "/room");
        std::filesystem::create_directories(artefacts);
        const std::map<std::string, std::string> env{{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                                     {"ROOM_E2E_TRACE_DIR", traceDir},
                                                     {"IRONWAKE_TRACE", "1"},
                                                     {"DISPLAY", display.Name()},
                                                     {"QT_QPA_PLATFORM", "xcb"},
                                                     {"SDL_AUDIODRIVER", "dummy"}};
        if (!OverXmpp()) {
            hosts.push_back(std::make_unique<ChildProcess>(
                std::vector<std::string>{ZORVEX_HOST_PATH, "--game", ROOM_E2E_GAME, "captain",
                                         "admiral"},
                env));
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
            hosts.push_back(std::make_unique<ChildProcess>(args, env));
            // The owner first, so the roster's order is known.
            if (hosts.size() == 1) {
                ASSERT_TRUE(WaitOne("captain", "recv: [ENTER]<FF>captain"))
                    << "captain never entered";
            }
        }
    }

    void TearDown() override {
        for (auto& host : hosts) {
            host->Signal(SIGTERM);
        }
        for (auto& host : hosts) {
            EXPECT_NE(host->WaitFor(15000), -1) << "a host did not end on SIGTERM";
        }
        // Only if the host failed to end them.
        for (const Player& player : players) {
            if (player.pid > 0 && kill(player.pid, 0) == 0) {
                kill(player.pid, SIGKILL);
            }
        }
        for (const char* name : {"captain", "admiral"}) {
            std::error_code ec;
            std::filesystem::copy_file(traceDir + "/" + name + ".trace",
                                       artefacts + "/" + name + ".trace",
                                       std::filesystem::copy_options::overwrite_existing, ec);
        }
    }

    Lines Trace(const std::string& name) const {
        Lines lines;
        std::ifstream in(traceDir + "/" + name + ".trace");
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    size_t Count(const std::string& name, const std::string& part) const {
        Lines lines = Trace(name);
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
            return l.find(part) != std::string::npos;
        }));
    }
    bool HostsRunning() {
        return std::all_of(hosts.begin(), hosts.end(), [](auto& host) { return host->Running(); });
    }
    // Waits until both traces hold `part` at least `times` times.
    bool WaitBoth(const std::string& part, size_t times = 1, int ms = 15000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (Count("captain", part) < times || Count("admiral", part) < times) {
            if (std::chrono::steady_clock::now() > deadline || !HostsRunning()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    bool WaitOne(const std::string& name, const std::string& part, int ms = 15000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (Count(name, part) == 0) {
            if (std::chrono::steady_clock::now() > deadline || !HostsRunning()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::string X(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return RunAndRead(args, {{"DISPLAY", display.Name()}});
    }
    // A window just shown may not be readable yet: tries for a while.
    Picture Shoot(const Player& player) {
        for (int attempt = 0; attempt < 50; ++attempt) {
            Picture picture = Picture::FromPpm(
                RunAndRead({"import", "-window", player.window, "-depth", "8", "ppm:-"},
                           {{"DISPLAY", display.Name()}}));
            if (picture.width > 0) {
                return picture;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }
    void SaveShot(const Player& player, const std::string& file) {
        RunAndRead({"import", "-window", player.window, artefacts + "/" + file},
                   {{"DISPLAY", display.Name()}});
    }
    // A click at a point of the board surface, as a person makes it.
    void Click(const Player& player, int x, int y) {
        X({"mousemove", "--window", player.window, std::to_string(x),
           std::to_string(player.top + y), "click", "1"});
    }
    void ClickControl(const Player& player, int id) {
        for (const ControlTemplate& control : kControlTemplates) {
            if (control.id == id) {
                QRect r = control.Pixels();
                Click(player, r.center().x(), r.center().y());
            }
        }
    }

    // The window of `name`, found by its pid once it has identified itself.
    void FindPlayer(const std::string& name, Player& player) {
        player.name = name;
        for (const std::string& line : Trace(name)) {
            if (size_t at = line.find("<FF>I<FF>");
                line.rfind("send: ", 0) == 0 && at != line.npos) {
                player.pid = std::atoi(line.c_str() + at + 9);
            }
        }
        ASSERT_GT(player.pid, 0) << name << " never identified itself";
        std::string found = X({"search", "--sync", "--all", "--onlyvisible", "--pid",
                               std::to_string(player.pid), "--name", "Ironwake for Zorvex"});
        ASSERT_FALSE(found.empty()) << name << "'s window";
        player.window = found.substr(0, found.find('\n'));
        Picture picture = Shoot(player);
        ASSERT_EQ(picture.width, kSurfaceWidth);
        // The menu bar ends where the sea begins.
        while (player.top < picture.height && !(picture.At(24, player.top) == kSea)) {
            ++player.top;
        }
        ASSERT_LT(player.top, 40) << "no board below the menu bar";
    }

    // The cells of the own grid a ship's picture covers.
    void ReadFleet(Player& player) {
        Picture picture = Shoot(player);
        player.shipCells.clear();
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                int left = kCell * (column + 1);
                int top = player.top + kCell * (row + 1);
                int hull = 0;
                for (int y = top + 3; y < top + 13; ++y) {
                    for (int x = left + 3; x < left + 13; ++x) {
                        hull += picture.At(x, y) == kSea ? 0 : 1;
                    }
                }
                if (hull > 8) {
                    player.shipCells.emplace_back(row, column);
                }
            }
        }
    }

    // Picks the entry of `name` in the player list: the entries are the
    // list's bands of text, top down, in roster order.
    void SelectInList(const Player& player, const Lines& roster, const std::string& name) {
        QRect list;
        for (const ControlTemplate& control : kControlTemplates) {
            if (control.id == IDC_PLAYERS) {
                list = control.Pixels();
            }
        }
        Picture picture = Shoot(player);
        std::vector<std::pair<int, int>> bands;
        bool inBand = false;
        for (int y = list.top() + 2; y < list.bottom() - 2; ++y) {
            bool marked = false;
            for (int x = list.left() + 4; x < list.right() - 4 && !marked; ++x) {
                marked = !(picture.At(x, player.top + y) == Rgb{255, 255, 255});
            }
            if (marked && !inBand) {
                bands.emplace_back(y, y);
            }
            if (marked) {
                bands.back().second = y;
            }
            inBand = marked;
        }
        size_t index =
            static_cast<size_t>(std::find(roster.begin(), roster.end(), name) - roster.begin());
        ASSERT_LT(index, bands.size()) << "entry of " << name << " in " << player.name << "'s list";
        Click(player, list.left() + 30, (bands[index].first + bands[index].second) / 2);
    }

    void Fire(const Player& shooter, int row, int column) {
        Click(shooter, kTargetOffsetX + kCell * (column + 1) + kCell / 2,
              kCell * (row + 1) + kCell / 2);
    }

    VirtualDisplay display;
    TempDir tmp;
    std::string traceDir;
    std::string runtimeDir;
    std::string artefacts;
    std::vector<std::unique_ptr<ChildProcess>> hosts;
    std::vector<Player> players;
};

TEST_P(RoomEndToEnd, TwoPlayersPlayAWholeMatchThroughTheRoom) {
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
        X({"windowmove", "--sync", admiral.window, "540", "40"});
        ASSERT_NO_FATAL_FAILURE(FindPlayer("captain", captain));
    } else {
        ASSERT_NO_FATAL_FAILURE(FindPlayer("captain", captain));
        ASSERT_NO_FATAL_FAILURE(FindPlayer("admiral", admiral));
    }
    // Side by side where the room put them.
    EXPECT_NE(X({"getwindowgeometry", captain.window}).find("Position: 20,40"), std::string::npos);
    EXPECT_NE(X({"getwindowgeometry", admiral.window}).find("Position: 540,40"), std::string::npos);

    // The owner opens the Game menu and takes its first command.
    X({"mousemove", "--window", captain.window, "30", std::to_string(captain.top / 2), "click",
       "1"});
    X({"key", "--delay", "150", "Down", "Return"});
    ASSERT_TRUE(WaitBoth("recv: captain<FF>start<FE>2")) << "no start";
    Lines roster;
    for (const std::string& line : Trace("captain")) {
        if (line.rfind("recv: captain<FF>start<FE>2<FE>", 0) == 0) {
            std::string names = line.substr(31);
            roster = {names.substr(0, names.find("<FE>")), names.substr(names.find("<FE>") + 4)};
        }
    }
    ASSERT_EQ(roster.size(), 2u);

    for (Player* player : {&captain, &admiral}) {
        ClickControl(*player, IDC_RANDOM);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (Player* player : {&captain, &admiral}) {
        ReadFleet(*player);
        ASSERT_EQ(player->shipCells.size(), 20u) << player->name << "'s fleet on screen";
        ClickControl(*player, IDC_READY);
    }
    ASSERT_TRUE(WaitBoth("log: All players ready. Game starting."));
    SaveShot(captain, "captain-ready.png");
    SaveShot(admiral, "admiral-ready.png");

    SelectInList(captain, roster, "admiral");
    SelectInList(admiral, roster, "captain");

    // The captain aims at the admiral's ships, the admiral at open water.
    std::vector<std::pair<int, int>> water;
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
    const std::string winner = "log: *** captain wins the game!! ***";
    for (size_t turn = 0; Count("captain", winner) == 0; ++turn) {
        ASSERT_LT(turn, 45u) << "the match does not end";
        bool captainFires = roster[turn % 2] == "captain";
        if (captainFires) {
            auto [row, column] = admiral.shipCells[captainShots++];
            Fire(captain, row, column);
        } else {
            auto [row, column] = water[admiralShots++];
            Fire(admiral, row, column);
        }
        // Judged once every instance has had the defender's result back.
        ASSERT_TRUE(
            WaitBoth("recv: " + roster[(turn + 1) % 2] + "<FF>status<FE>", turn / 2 + 1, 10000))
            << (captainFires ? "captain" : "admiral") << "'s shot " << turn << " was not judged";
        if (captainShots == admiral.shipCells.size()) {
            break;  // the last ship: the win follows its status, through the room
        }
    }
    ASSERT_TRUE(WaitBoth(winner));
    EXPECT_EQ(captainShots, 20u);
    EXPECT_EQ(Count("captain", "log: *** admiral is out of the game. ***"), 1u);
    EXPECT_EQ(Count("admiral", "log: *** admiral is out of the game. ***"), 1u);
    SaveShot(captain, "captain-won.png");
    SaveShot(admiral, "admiral-won.png");
}

INSTANTIATE_TEST_SUITE_P(Rooms, RoomEndToEnd, ::testing::Values("Local", "Xmpp"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace ironwake
