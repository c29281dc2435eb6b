// A match across two servers: a player on ejabberd (b.test) and one on
// prosody (a.test) in a room of prosody's, server to server on loopback
// (scripts/lib/prosody.sh starts both).
#include "tests/xmpp/xmpp_fixture.h"

namespace ironwake::zorvex::testing {
namespace {

class XmppFederationTest : public XmppHostTest {
protected:
    void SetUp() override {
        XmppHostTest::SetUp();
        if (Env("IRONWAKE_FEDERATION_PORT").empty()) {
            IRONWAKE_CANNOT_RUN("no second XMPP server for a federated room: " +
                                (Env("IRONWAKE_FEDERATION_PROBLEM").empty()
                                     ? std::string("IRONWAKE_FEDERATION_PORT is not set")
                                     : Env("IRONWAKE_FEDERATION_PROBLEM")));
        }
        room = room.substr(0, room.find('@') + 1) + Env("IRONWAKE_FEDERATION_MUC");
    }

    // A player whose account is on the other server.
    Launch RemotePlayer(const std::string& nick) {
        return {{"--game", "%GAME%", "--xmpp", room, "--nick", nick, "--domain",
                 Env("IRONWAKE_FEDERATION_DOMAIN"), "--server",
                 "127.0.0.1:" + Env("IRONWAKE_FEDERATION_PORT"), "--insecure"}};
    }
};

TEST_F(XmppFederationTest, PlayersOfTwoServersShareOneRoomInOneOrder) {
    Enter("alice", true);
    StartNamedHost("bob", RemotePlayer("bob"));
    // The first message to another server waits for its dialback.
    ASSERT_TRUE(WaitReceived("bob", "[ENTER]<FF>bob", 30000))
        << "stderr: " << Output("bob.err") << " stdout: " << Output("bob.out");
    EXPECT_TRUE(Has(Output("bob.out"), "@" + Env("IRONWAKE_FEDERATION_DOMAIN") + "/"))
        << "bob is not on the other server: " << Output("bob.out");
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>bob", 10000));
    EXPECT_EQ(Matching(Received("bob"), "[ENTER]"), (Lines{"[ENTER]<FF>alice", "[ENTER]<FF>bob"}));

    constexpr size_t kEach = 20;
    Control("alice", "burst:" + std::to_string(kEach));
    Control("bob", "burst:" + std::to_string(kEach));
    for (const std::string& name : {"alice", "bob"}) {
        ASSERT_TRUE(
            WaitUntil([&] { return PlayerChats(Received(name)).size() >= 2 * kEach; }, 20000))
            << name << " got " << PlayerChats(Received(name)).size();
    }
    const Lines order = PlayerChats(Received("alice"));
    EXPECT_EQ(PlayerChats(Received("bob")), order);
    EXPECT_EQ(order.size(), 2 * kEach);
    EXPECT_EQ(Matching(order, "bob<FF>chat<FE>bob#").size(), kEach);

    // Leaving is seen across the servers too.
    Control("bob", "exit");
    EXPECT_TRUE(WaitReceived("alice", "[EXIT]<FF>bob", 20000)) << Output("alice.out");
}

}  // namespace
}  // namespace ironwake::zorvex::testing
