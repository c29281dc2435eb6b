// The real program started the way the host starts it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/transport/datagram_endpoint.h"
#include "platform/transport/runtime_dir.h"
#include "protocol/host_text.h"
#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/host_separators.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace ironwake {

using ::ironwake::testing::FF;
namespace {

using testing::ChildProcess;
using testing::VirtualDisplay;

// Starts the built game as a child process, plays the host's side itself, and checks what the game
// sends and how it ends. Start puts together the arguments and environment and hands back the
// running child. A test then calls Receive once per expected text, in sending order, since each
// call takes the next one; nullopt stands for silence during the given wait. SIGTERM or the
// window's own menu ends the child, and WaitFor yields its wait status, or -1 when it has not
// ended in time.
class LaunchedGame : public testing::TestHost {
protected:
    std::unique_ptr<ChildProcess> Start(const std::string& owner, const std::string& name,
                                        std::map<std::string, std::string> env = {},
                                        const std::string& tag = "tag9",
                                        const std::string& stderrPath = "") {
        env["ZORVEX_RUNTIME_DIR"] = runtimeDir;
        // emplace keeps a platform the caller has already set, which is how the window test gets
        // xcb; the plain assignments around it replace whatever the caller passed.
        env.emplace("QT_QPA_PLATFORM", "offscreen");
        env["SDL_AUDIODRIVER"] = "dummy";
        return std::make_unique<ChildProcess>(
            std::vector<std::string>{IRONWAKE_BINARY, owner, std::to_string(kHostHandle), tag,
                                     name},
            env, stderrPath);
    }

    // The next text the host receives, waiting up to `ms`.
};

TEST_F(LaunchedGame, OwnerIdentifiesAnnouncesResetsAndEndsCleanlyOnSigterm) {
    auto game = Start("1", "alice");
    const std::string prefix = "G" + FF + "tag9" + FF;
    EXPECT_EQ(Receive(15000), prefix + "I" + FF + std::to_string(game->Pid()));
    EXPECT_EQ(Receive(5000), prefix + "A" + FF + "Ironwake" + FF + " ");
    EXPECT_EQ(Receive(5000), prefix + "C" + FF + "reset");
    // Seen here while the game runs, so that its absence after the exit proves a removal.
    EXPECT_EQ(access(Endpoint(game->Pid()).c_str(), F_OK), 0);

    EXPECT_EQ(Receive(300), std::nullopt) << "nothing follows the start-up traffic";
    EXPECT_TRUE(game->Running());
    game->Signal(SIGTERM);
    int status = game->WaitFor(10000);
    ASSERT_NE(status, -1) << "the game did not end on SIGTERM";
    // WIFEXITED is false for a process killed by the signal itself, so SIGTERM has to be handled
    // and lead to a normal exit; the exit code is left open here.
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_NE(access(Endpoint(game->Pid()).c_str(), F_OK), 0) << "endpoint left behind";
    EXPECT_EQ(Receive(200), std::nullopt) << "nothing is sent on the way out";
}

TEST_F(LaunchedGame, TagTooLongForItsIdentificationSaysWhyAndEnds) {
    const std::string errors = tmp / "game.err";
    auto game = Start("0", "alice", {}, std::string(1000, 'x'), errors);
    const int status = game->WaitFor(10000);
    ASSERT_NE(status, -1) << "the game waits for a host that never hears of it";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
    const std::string said = testing::RunAndRead({"cat", errors});
    EXPECT_NE(said.find("(1000 bytes) is too long"), std::string::npos) << said;
    // The tag alone is 1000 bytes, so a message under 400 cannot hold it whole.
    EXPECT_LT(said.size(), 400u) << "the whole tag was echoed";
    EXPECT_EQ(Receive(200), std::nullopt);
}

TEST_F(LaunchedGame, OtherPlayerSendsOnlyIdentificationAndAnnouncement) {
    auto game = Start("0", "-style");  // a name Qt would take for one of its options
    const std::string prefix = "G" + FF + "tag9" + FF;
    EXPECT_EQ(Receive(15000), prefix + "I" + FF + std::to_string(game->Pid()));
    EXPECT_EQ(Receive(5000), prefix + "A" + FF + "Ironwake" + FF + " ");
    // An owner's third text, C with reset, would arrive during this wait; with owner 0 there must
    // be none.
    EXPECT_EQ(Receive(700), std::nullopt);
    EXPECT_TRUE(game->Running());

    // The room relays a chat back: the game stays up and answers nothing.
    ASSERT_TRUE(
        host.Post(game->Pid(), "-style" + FF + "chat" + std::string(1, COMMAND_SEP) + "hi"));
    EXPECT_EQ(Receive(300), std::nullopt);
    EXPECT_TRUE(game->Running());
}

TEST_F(LaunchedGame, ClosingTheWindowEndsTheGameAndRemovesItsEndpoint) {
    VirtualDisplay display;
    if (!display.Ok()) {
        IRONWAKE_CANNOT_RUN(display.Error());
    }
    auto game = Start("1", "alice", {{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", display.Name()}});
    ASSERT_TRUE(Receive(15000).has_value());
    std::string window =
        testing::RunAndRead({"xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid",
                             std::to_string(game->Pid()), "--name", "Ironwake for Zorvex"},
                            {{"DISPLAY", display.Name()}});
    ASSERT_FALSE(window.empty());
    // xdotool prints one id per line and several windows may match, so the first is used. Without
    // a newline, find gives npos and substr keeps the whole text.
    window = window.substr(0, window.find('\n'));
    // Game menu, then Exit, by their mnemonics, as a player would.
    testing::RunAndRead(
        {"xdotool", "windowfocus", "--sync", window, "key", "--delay", "100", "alt+g", "x"},
        {{"DISPLAY", display.Name()}});
    int status = game->WaitFor(10000);
    ASSERT_NE(status, -1) << "the game did not end on Exit";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(access(Endpoint(game->Pid()).c_str(), F_OK), 0);
    // Only the start-up traffic ever left the game.
    int texts = 1;
    while (Receive(200)) {
        ++texts;
    }
    // The identification was taken before the window search, so counting starts at 1; the
    // announcement and the reset make 3, and a farewell text would make 4.
    EXPECT_EQ(texts, 3);
}

}  // namespace
}  // namespace ironwake
