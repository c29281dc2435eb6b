// The ironwake-bot program with the test playing the host's part.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/transport/datagram_endpoint.h"
#include "platform/transport/runtime_dir.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"
#include "tests/support/host_separators.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_host.h"

namespace ironwake {

using ::ironwake::testing::FF;
namespace {

using testing::ChildProcess;

// Plays the host for a real child process: Start launches the bot, ReceiveCommand reads what it
// posts, and Relay hands commands back. Nothing is echoed by itself, so a test must relay the
// bot's own commands before the bot sees them as part of the match.
class BotProgram : public testing::TestHost {
protected:
    std::unique_ptr<ChildProcess> Start(std::vector<std::string> args,
                                        std::map<std::string, std::string> env = {}) {
        // Both paths are set after the caller's map arrives, so they override it and keep the
        // endpoint and the registry inside the test's own directories.
        env["ZORVEX_RUNTIME_DIR"] = runtimeDir;
        env["ZORVEX_REGISTRY"] = tmp / "registry.reg";
        args.insert(args.begin(), IRONWAKE_BOT_BINARY);
        return std::make_unique<ChildProcess>(args, env);
    }

    // The next game command the bot sends, without its envelope.
    std::optional<std::string> ReceiveCommand(int ms) {
        // The tag is fixed, so this works only for a bot started with "tag9".
        const std::string prefix = "G" + FF + "tag9" + FF + "C" + FF;
        std::optional<std::string> text = Receive(ms);
        if (!text || text->rfind(prefix, 0) != 0) {
            // A timeout and a text of another kind both fail here and come back as nullopt, which
            // callers must check before dereferencing.
            ADD_FAILURE() << "not a command: " << (text ? VisibleText(*text) : "nothing");
            return std::nullopt;
        }
        return text->substr(prefix.size());
    }
    // As the host relays it: to the bot, in the sender's name.
    void Relay(pid_t bot, const std::string& sender, const std::string& command) {
        ASSERT_TRUE(host.Post(bot, sender + FF + command));
    }
};

TEST_F(BotProgram, WithoutItsFourTokensPrintsUsageAndNeverRegisters) {
    auto bot = Start({});
    const int status = bot->WaitFor(10000);
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
    EXPECT_NE(access((tmp / "registry.reg").c_str(), F_OK), 0) << "it registered";
    EXPECT_NE(access(Endpoint(bot->Pid()).c_str(), F_OK), 0) << "it bound an endpoint";
    EXPECT_EQ(Receive(200), std::nullopt);
    // The order of the redirections matters: stderr first takes over the pipe, then stdout is
    // dropped, so the usage text is found only if it went to stderr.
    const std::string usage = testing::RunAndRead(
        {"sh", "-c", std::string("\"") + IRONWAKE_BOT_BINARY + "\" 2>&1 >/dev/null"});
    EXPECT_NE(usage.find("Usage: ironwake-bot OWNER HOST TAG NAME"), std::string::npos) << usage;
}

TEST_F(BotProgram, TagTooLongForItsIdentificationSaysWhyAndEnds) {
    auto bot = Start({"0", std::to_string(kHostHandle), std::string(241, 't'), "hal"});
    const int status = bot->WaitFor(10000);
    ASSERT_NE(status, -1) << "the bot waits for a host that never hears of it";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "status " << status;
    EXPECT_EQ(Receive(200), std::nullopt);
}

// A whole exchange: identification, greeting, placement and ready, a shot at
// it judged after the pause, its own shot after the delay, and its end when
// the host's endpoint vanishes.
TEST_F(BotProgram, PlaysItsPartAndEndsWhenTheHostIsGone) {
    auto bot = Start({"0", std::to_string(kHostHandle), "tag9", "hal"},
                     {{"IRONWAKE_BOT_DELAY_MS", "300"}, {"IRONWAKE_BOT_LEVEL", "normal"}});
    const pid_t pid = bot->Pid();
    const std::string prefix = "G" + FF + "tag9" + FF;
    // The identification carries the process id, which is also the handle Relay posts to.
    EXPECT_EQ(Receive(15000), prefix + "I" + FF + std::to_string(pid));
    EXPECT_EQ(Receive(5000), prefix + "A" + FF + "Ironwake" + FF + " ");

    Relay(pid, "[ENTER]", "ann");
    // The bot's own entry comes second, so ann is already there to read the greeting.
    Relay(pid, "[ENTER]", "hal");
    std::optional<std::string> greeting = ReceiveCommand(5000);
    ASSERT_TRUE(greeting);
    EXPECT_EQ(greeting->rfind("chat", 0), 0u) << VisibleText(*greeting);

    Relay(pid, "[OWNER]", "ann");
    Relay(pid, "ann", CommandStart({"ann", "hal"}));
    EXPECT_EQ(ReceiveCommand(5000), "ready");
    // The computer player binds itself to its fleet as every player does.
    std::optional<std::string> commit = ReceiveCommand(5000);
    ASSERT_TRUE(commit);
    EXPECT_EQ(Field(*commit, 0), "commit");
    EXPECT_EQ(Field(*commit, 1).size(), 64u);
    // And to every cell of it, four leaves a command.
    for (int first = 0; first < 100; first += 4) {
        // `first` runs 0, 4, up to 96, so 25 commands cover the 100 cells, and they must arrive in
        // that order.
        std::optional<std::string> leaves = ReceiveCommand(5000);
        ASSERT_TRUE(leaves);
        EXPECT_EQ(Field(*leaves, 0), "cells");
        EXPECT_EQ(Field(*leaves, 1), std::to_string(first));
    }
    // Both players' "ready" go back to the bot, its own included, because it learns of its own
    // commands only through the room.
    Relay(pid, "ann", "ready");
    Relay(pid, "hal", "ready");
    Relay(pid, "hal", *commit);

    // Ann shoots first; hal judges after its two seconds.
    const auto fired = std::chrono::steady_clock::now();
    Relay(pid, "ann", CommandFire("hal", 4, 4));
    std::optional<std::string> status = ReceiveCommand(6000);
    ASSERT_TRUE(status);
    // The clock was read before the shot was posted, so the wait cannot come out short through the
    // test's own delay. Ten milliseconds of tolerance remain.
    EXPECT_GE(std::chrono::steady_clock::now() - fired, std::chrono::milliseconds(1990));
    ASSERT_EQ(Field(*status, 0), "status") << VisibleText(*status);
    // Position 1 is hal, second on the roster {"ann", "hal"}.
    EXPECT_EQ(Field(*status, 1), "1");
    // The echoed answer completes ann's shot and passes the turn to hal.
    Relay(pid, "hal", *status);

    // Its own turn: one shot at ann, not before the delay.
    const auto turn = std::chrono::steady_clock::now();
    std::optional<std::string> shot = ReceiveCommand(5000);
    ASSERT_TRUE(shot);
    EXPECT_GE(std::chrono::steady_clock::now() - turn, std::chrono::milliseconds(290));
    EXPECT_EQ(Field(*shot, 0), "fire");
    EXPECT_EQ(Field(*shot, 1), "ann");
    // The cast also rejects negative numbers: -1 becomes a huge unsigned value and fails the
    // comparison with 10.
    EXPECT_LT(static_cast<unsigned>(FieldInt(*shot, 2)), 10u);
    EXPECT_LT(static_cast<unsigned>(FieldInt(*shot, 3)), 10u);
    // The shot is deliberately not relayed, so it stays pending. 700 ms is more than twice the 300
    // ms delay, long enough for a second shot to show up.
    EXPECT_EQ(Receive(700), std::nullopt) << "a second shot while the first is pending";

    host.Close();
    const int exit = bot->WaitFor(5000);
    ASSERT_NE(exit, -1) << "still running without a host";
    EXPECT_TRUE(WIFEXITED(exit) && WEXITSTATUS(exit) == 0) << "status " << exit;
    EXPECT_NE(access(Endpoint(pid).c_str(), F_OK), 0) << "endpoint left behind";
}

TEST_F(BotProgram, EndsCleanlyOnSigtermAndSigint) {
    for (int signo : {SIGTERM, SIGINT}) {
        // A name that begins with a dash must be taken as a name, not as an option.
        auto bot = Start({"1", std::to_string(kHostHandle), "tag9", "-style"});
        ASSERT_TRUE(Receive(15000).has_value());
        // Reads until 300 ms pass in silence, so the signal reaches a bot that has finished its
        // opening messages.
        while (Receive(300)) {
        }
        // The endpoint must exist now, or its absence after the signal would prove nothing.
        EXPECT_EQ(access(Endpoint(bot->Pid()).c_str(), F_OK), 0);
        bot->Signal(signo);
        const int status = bot->WaitFor(5000);
        ASSERT_NE(status, -1) << "did not end on signal " << signo;
        // WIFEXITED is false for a process killed by the signal itself, so this passes only if the
        // bot handled it and exited with 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_NE(access(Endpoint(bot->Pid()).c_str(), F_OK), 0) << "endpoint left behind";
    }
}

}  // namespace
}  // namespace ironwake
