// A host killed in the middle of a battle and started again under the same
// account and nick: its computer player takes its own kept fleet back,
// catches up from the room's archive and plays on to the match's end.
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/xmpp/xmpp_fixture.h"

namespace ironwake::zorvex::testing {
namespace {

class XmppHostRestartTest : public XmppHostTest {
protected:
    void SetUp() override {
        XmppHostTest::SetUp();
        traceDir = tmp / "traces";
        ASSERT_EQ(mkdir(traceDir.c_str(), 0700), 0);
    }

    // With an account of its own, so that the room knows it again: an
    // anonymous login comes back as another occupant, a new member.
    Launch Bot(const std::string& nick, const std::string& account, bool owner) {
        Launch launch{{"--game", TRACED_BOT, "--xmpp", room, "--nick", nick, "--server",
                       "127.0.0.1:" + Port(), "--insecure", "--jid",
                       account + "@" + Env("IRONWAKE_XMPP_ACCOUNTS"), "--no-record"}};
        if (owner) {
            launch.args.push_back("--owner");
        }
        launch.env = {{"ZORVEX_XMPP_PASSWORD", Env("IRONWAKE_XMPP_ACCOUNT_PASSWORD")},
                      {"ROOM_E2E_TRACE_DIR", traceDir},
                      {"IRONWAKE_TRACE", "1"},
                      {"IRONWAKE_BOT_ROOM_SIZE", "2"},
                      {"IRONWAKE_BOT_DELAY_MS", "40"},
                      // Short, but far longer than the match so far takes to hand over.
                      {"IRONWAKE_BOT_PAUSE_MS", "150"}};
        return launch;
    }

    Lines Trace(const std::string& name) const {
        std::ifstream in(traceDir + "/" + name + ".trace");
        Lines lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
    size_t Count(const std::string& name, const std::string& part) const {
        return Matching(Trace(name), part).size();
    }
    bool Wait(const std::string& name, const std::string& part, int ms) {
        return WaitUntil([&] { return Count(name, part) > 0; }, ms);
    }
    // The game's pid, which its "I" message carries as its handle.
    pid_t GamePid(const std::string& name) const {
        for (const std::string& line : Trace(name)) {
            if (const size_t at = line.find("<FF>I<FF>");
                line.rfind("send: ", 0) == 0 && at != std::string::npos) {
                return static_cast<pid_t>(std::atoi(line.c_str() + at + 9));
            }
        }
        return -1;
    }

    std::string traceDir;
};

TEST_F(XmppHostRestartTest, AHostKilledMidBattlePlaysOnToTheEnd) {
    StartNamedHost("alice", Bot("alice", "u11", true));
    ASSERT_TRUE(Wait("alice", "recv: [ENTER]<FF>alice", 15000)) << Output("alice.err");
    StartNamedHost("bob", Bot("bob", "u12", false));
    // A few of alice's shots answered: well into the battle.
    ASSERT_TRUE(WaitUntil([&] { return Count("bob", "<FF>C<FF>status<FE>") >= 4; }, 60000))
        << Output("bob.out");
    ASSERT_EQ(Count("alice", "wins the game"), 0u) << "the match ended before the kill";
    const pid_t game = GamePid("bob");
    ASSERT_GT(game, 0);
    kill(hosts["bob"], SIGKILL);
    kill(game, SIGKILL);
    EXPECT_EQ(WaitNamedHostExit("bob", 5000), 128 + SIGKILL);
    std::filesystem::rename(traceDir + "/bob.trace", traceDir + "/bob-killed.trace");

    StartNamedHost("bob-again", Bot("bob", "u12", false));
    ASSERT_TRUE(Wait("bob", "log: Your fleet of this match is back: you play on.", 30000))
        << Output("bob-again.out");
    const std::string winner = " wins the game!! ***";
    ASSERT_TRUE(Wait("alice", winner, 120000)) << Output("alice.out");
    for (const std::string name : {"alice", "bob"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Wait(name, winner, 10000));
        // Both reveals came and matched every answer, those given before the
        // restart and after.
        EXPECT_TRUE(Wait(name, "log: alice played fair", 10000));
        EXPECT_TRUE(Wait(name, "log: bob played fair", 10000));
        EXPECT_EQ(Count(name, "do not match"), 0u);
    }
    // Nobody saw bob leave, and the restarted bob fired again.
    EXPECT_EQ(Count("alice", "[EXIT]<FF>bob"), 0u);
    EXPECT_GT(Count("bob", "<FF>C<FF>fire<FE>"), 0u);
    // The kept secrets went with the match.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(runtimeDir + "/kept", ec)) {
        ADD_FAILURE() << "still kept: " << entry.path();
    }
}

// One ended on purpose says so as it leaves: the others hear of it after
// the usual settle, not after the while kept for a host that restarts.
TEST_F(XmppHostRestartTest, AHostEndedMidBattleIsGoneAtOnce) {
    // Accounts of its own: the other test may run at the same time.
    StartNamedHost("alice", Bot("alice", "u6", true));
    ASSERT_TRUE(Wait("alice", "recv: [ENTER]<FF>alice", 15000)) << Output("alice.err");
    StartNamedHost("bob", Bot("bob", "u10", false));
    ASSERT_TRUE(WaitUntil([&] { return Count("bob", "<FF>C<FF>status<FE>") >= 1; }, 60000))
        << Output("bob.out");
    ASSERT_EQ(Count("alice", "wins the game"), 0u) << "the match ended before bob's host did";
    kill(hosts["bob"], SIGTERM);
    EXPECT_EQ(WaitNamedHostExit("bob", 10000), 0) << Output("bob.err");
    // Far sooner than the 20 s a vanished host has to come back.
    EXPECT_TRUE(Wait("alice", "[EXIT]<FF>bob", 8000)) << Output("alice.out");
    EXPECT_EQ(Output("alice.out").find("left during the battle"), std::string::npos)
        << Output("alice.out");
}

}  // namespace
}  // namespace ironwake::zorvex::testing
