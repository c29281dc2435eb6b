// The room window on a virtual screen: a person asks for two computer
// players, presses "Play against the computer", and plays the one game
// window that opens to the winner line while the room window shows who is
// there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <sstream>
#include <thread>

#include "room_window/game_launcher.h"
#include "room_window/password_store.h"
#include "room_window/room_window.h"
#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/game_screen.h"
#include "tests/support/game_traces.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_match.h"

namespace ironwake {
namespace {

using testing::GameScreen;
using testing::MatchResult;
using testing::ScopedEnv;
using testing::TempDir;
using testing::Traces;
using testing::VirtualDisplay;
using zorvex::window::GameLauncher;
using zorvex::window::PasswordStore;
using zorvex::window::Programs;
using zorvex::window::RoomWindow;

// The screen first, then the application on it; gone in the other order.
class ScreenEnvironment : public ::testing::Environment {
public:
    // Without a display this returns early and leaves app null, which the test checks; display
    // itself stays, because its Error() gives the reason.
    void SetUp() override {
        display = std::make_unique<VirtualDisplay>();
        if (!display->Ok()) {
            return;
        }
        // Qt chooses its platform and X server from the environment while QApplication is
        // constructed, so these must be set before it.
        setenv("DISPLAY", display->Name().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override {
        app.reset();
        display.reset();
    }

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<QApplication> app;

private:
    // QApplication keeps references to argc and argv for as long as it lives, so they are members
    // and not locals of SetUp.
    int argc = 1;
    char name[17] = "room_window_e2e";
    char* argv[2] = {name, nullptr};
};

// Registered during static initialisation, because an environment has to be known before the tests
// run. GoogleTest owns and deletes the object; this pointer merely lets the test reach its fields.
ScreenEnvironment* const kScreen =
    static_cast<ScreenEnvironment*>(::testing::AddGlobalTestEnvironment(new ScreenEnvironment));

// Calls done before returning, so the window gets its answer at once and no real password store is
// touched: Read finds no password and Write drops what it is given.
class NoKeyring : public PasswordStore {
public:
    void Read(const std::string&,
              std::function<void(std::optional<std::string>, std::string)> done) override {
        done(std::nullopt, {});
    }
    void Write(const std::string&, const std::string&,
               std::function<void(std::string)> done) override {
        done({});
    }
};

TEST(RoomWindowOnScreen, StartsAGameAgainstTwoComputerPlayersThatIsPlayedToTheWinner) {
    if (!kScreen->app) {
        IRONWAKE_CANNOT_RUN(kScreen->display->Error());
    }
    TempDir tmp;
    Traces traces{tmp / "traces"};
    ASSERT_EQ(mkdir(traces.Dir().c_str(), 0700), 0);
    ASSERT_EQ(mkdir((tmp / "rt").c_str(), 0700), 0);
    // Set before the launcher starts anything, since child processes inherit the environment. The
    // game wrapper reads ROOM_E2E_TRACE_DIR and sends standard error to a file named after the
    // player, such as you.trace.
    ScopedEnv runtime("ZORVEX_RUNTIME_DIR", (tmp / "rt").c_str());
    ScopedEnv traceDir("ROOM_E2E_TRACE_DIR", traces.Dir().c_str());
    ScopedEnv trace("IRONWAKE_TRACE", "1");
    ScopedEnv delay("IRONWAKE_BOT_DELAY_MS", "50");
    ScopedEnv pause("IRONWAKE_BOT_PAUSE_MS", "50");

    // An ini file in the temporary directory keeps the user's own settings out of the test and
    // unchanged by it.
    QSettings settings(QString::fromStdString(tmp / "room.conf"), QSettings::IniFormat);
    NoKeyring keyring;
    RoomWindow window(settings, keyring);
    window.move(700, 60);  // beside the game window
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GameLauncher launcher(window, Programs{ROOM_E2E_GAME, TRACED_BOT, ""});

    auto* nick = window.findChild<QLineEdit*>("nick");
    // keyClicks adds to the text already there, so the field is emptied first; the name must be
    // exactly "you", by which the trace is looked up below.
    nick->clear();
    QTest::keyClicks(nick, "you");
    QTest::keyClick(window.findChild<QSpinBox*>("botCount"), Qt::Key_Up);
    bool requested = false;
    // The slot just records that the button asked for a game; the test starts it itself with
    // RunComputerGame. Both ends live on this thread, so the flag is set before mouseClick
    // returns.
    QObject::connect(&window, &RoomWindow::computerGameRequested, [&] { requested = true; });
    QTest::mouseClick(window.findChild<QPushButton*>("playComputer"), Qt::LeftButton);
    ASSERT_TRUE(requested);
    ASSERT_EQ(window.Choices().botCount, 2);

    // The person at the game window, while the room runs on this thread.
    std::atomic<bool> running{true};
    std::atomic<bool> done{false};
    MatchResult match;
    std::string gameGeometry;
    // RunComputerGame occupies the main thread, so the playing happens here, without touching Qt
    // widgets. match and gameGeometry need no lock because the main thread reads them after join.
    std::thread player([&] {
        GameScreen screen(kScreen->display->Name());
        testing::GameWindow you;
        // Up to 300 rounds with 50 ms pauses, about 15 s plus the searches. The window is looked
        // for once the trace shows kit and hal entering, one line each making 2, and a failed
        // search is repeated.
        for (int i = 0; i < 300 && you.id.empty() && running; ++i) {
            if (traces.Pid("you") > 0 && traces.Count("you", "recv: [ENTER]<FF>kit") +
                                                 traces.Count("you", "recv: [ENTER]<FF>hal") ==
                                             2) {
                you = screen.Find(traces.Pid("you"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (you.id.empty()) {
            match.problem = "no game window";
        } else {
            gameGeometry = screen.X({"getwindowgeometry", "--shell", you.id});
            match = PlayMatch(screen, you, traces, "you", 3, [&] { return running.load(); });
        }
        // Set on both paths, so the poll stops the launcher even when no window was found.
        done = true;
    });
    std::vector<std::string> members;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* list = window.findChild<QListWidget*>("members");
        // Taken once, at the first poll that sees all three, because the list is empty again by
        // the end of the test.
        if (list->count() == 3 && members.empty()) {
            for (int i = 0; i < list->count(); ++i) {
                members.push_back(list->item(i)->text().toStdString());
            }
            QDir().mkpath(E2E_ARTEFACT_DIR);
            window.grab().save(QString::fromStdString(std::string(E2E_ARTEFACT_DIR) +
                                                      "/room-window-computer.png"));
        }
        if (done) {
            poll.stop();
            launcher.Stop();
        }
    });
    poll.start(100);
    const int status = launcher.RunComputerGame(window.Choices());
    // Cleared before join, so that if the launcher returns early the player thread gives up its
    // search instead of waiting it out. No ASSERT may return between the thread's start and the
    // join: destroying a joinable std::thread terminates the program.
    running = false;
    player.join();

    EXPECT_EQ(status, 0);
    ASSERT_EQ(match.problem, "");
    // The game window opened beside the room window, not over it.
    int x = -1;
    int width = -1;
    std::istringstream shell(gameGeometry);
    // sscanf leaves its variable alone on a line that does not match, so x and width stay -1 if
    // their lines are missing.
    for (std::string line; std::getline(shell, line);) {
        std::sscanf(line.c_str(), "X=%d", &x);
        std::sscanf(line.c_str(), "WIDTH=%d", &width);
    }
    const QRect room = window.frameGeometry();
    // QRect::right() is the last column inside the frame, hence the strict comparison. On the
    // left, x 20 and width 500 end at 520, which passes for a frame starting at 700. The x >= 0
    // test keeps a missing geometry, -1 + -1 = -2, from passing as left of it.
    EXPECT_TRUE(x > room.right() || (x >= 0 && x + width <= room.left()))
        << gameGeometry << " room " << room.left() << ".." << room.right();
    EXPECT_NE(match.winner, "");
    EXPECT_GT(match.fired, 0u);
    // Sorted because who is present matters here, not the order in which the list shows them.
    std::sort(members.begin(), members.end());
    EXPECT_EQ(members, (std::vector<std::string>{"hal", "kit", "you"}));
    // The game itself guided its player, hints being on by default.
    EXPECT_EQ(traces.CountLine(
                  "you", "log: When everyone is here, choose Game > Start the Battle (Ctrl+N)."),
              1u);
    EXPECT_EQ(traces.CountLine("you",
                               "log: Place your fleet: drag each ship onto your board (the "
                               "right button or R turns it), or press Random Placement; "
                               "then press Ready!"),
              1u);
    EXPECT_EQ(window.findChild<QListWidget*>("members")->count(), 0);
}

}  // namespace
}  // namespace ironwake
