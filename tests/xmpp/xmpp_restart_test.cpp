// A restart of the XMPP server in the middle of a match. It stops the one
// server every XMPP test uses, so these tests run alone (RUN_SERIAL).
#include <thread>

#include "protocol/catalogue.h"
#include "tests/support/fault_proxy.h"
#include "tests/xmpp/xmpp_fixture.h"

namespace ironwake::zorvex::testing {
namespace {

class XmppRestartTest : public XmppHostTest {
protected:
    void SetUp() override {
        XmppHostTest::SetUp();
        if (!IsSkipped() && Env("IRONWAKE_XMPP_RESTART").empty()) {
            IRONWAKE_CANNOT_RUN(
                "IRONWAKE_XMPP_RESTART is not set (scripts/lib/prosody.sh sets it)");
        }
    }
    void Restart() {
        ASSERT_EQ(std::system(Env("IRONWAKE_XMPP_RESTART").c_str()), 0)
            << "the server did not come back";
    }
    bool Told(const std::string& name, const std::string& part) {
        return !Matching(Received(name), "zorvex host<FF>chat<FE>" + part).empty();
    }
};

// Bob's link stalls, alice plays on, the server restarts (so bob's session
// and what it held for him are gone): bob finds what he missed in the
// room's archive, and no one sees anyone leave.
TEST_F(XmppRestartTest, MissedCommandsComeBackFromTheArchive) {
    ironwake::testing::FaultProxy proxy(std::stoi(Port()));
    Enter("alice", true, std::stoi(Port()), "u9");
    Enter("bob", false, proxy.Port(), "u4");
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>bob"));
    Control("alice", "send:" + BuildCommand(CommandChat("before")));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>before"));

    proxy.Stall();
    ASSERT_TRUE(WaitUntil([&] { return Told("bob", "Cut off"); }, 8000));
    Control("alice", "burst:3");
    ASSERT_TRUE(WaitUntil([&] { return PlayerChats(Received("alice")).size() == 4; }));
    Restart();
    ASSERT_TRUE(WaitUntil([&] { return Told("alice", "Back in the room"); }, 15000))
        << Output("alice.out");
    proxy.Restore();
    ASSERT_TRUE(WaitUntil([&] { return Told("bob", "Back in the room"); }, 20000))
        << Output("bob.out");
    EXPECT_TRUE(Told("bob", "Back in the room; 3 missed command(s) recovered"))
        << ::testing::PrintToString(Received("bob"));
    Control("bob", "send:" + BuildCommand(CommandChat("after")));
    ASSERT_TRUE(WaitReceived("alice", "bob<FF>chat<FE>after", 10000));
    ASSERT_TRUE(WaitReceived("bob", "bob<FF>chat<FE>after"));
    EXPECT_EQ(PlayerChats(Received("bob")), PlayerChats(Received("alice")));
    EXPECT_EQ(PlayerChats(Received("bob")).size(), 5u);
    for (const std::string& name : {"alice", "bob"}) {
        EXPECT_EQ(Matching(Received(name), "[ENTER]").size(), 2u) << name;
        EXPECT_TRUE(Matching(Received(name), "[EXIT]").empty())
            << name << ": " << ::testing::PrintToString(Received(name));
    }
}

}  // namespace
}  // namespace ironwake::zorvex::testing
