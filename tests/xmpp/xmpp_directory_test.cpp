// Finding a room and bringing a friend, against the loopback server: the
// owner's host lists its room with its players, a friend's plain client gets
// the invitation, and a link is as good as the room's address.
#include <gtest/gtest.h>

#include "protocol/catalogue.h"
#include "tests/xmpp/xmpp_fixture.h"
#include "xmpp/room_directory.h"

namespace ironwake::zorvex::testing {
namespace {

TEST_F(XmppHostTest, ARoomOpenedByLinkIsListedAndItsInvitationArrives) {
    // The friend, in a room of its own, says where it can be reached.
    const std::string lobby = "lobby-" + room;
    ::ironwake::testing::ChildProcess dave(
        {XMPP_PLAIN_CLIENT_PATH, Port(), lobby, "dave", "here", "20000"}, {}, "",
        (tmp / "dave.plain"));
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("dave.plain"), "joined\n"); }, 10000))
        << Output("dave.plain");
    const std::string heard = Output("dave.plain");
    const size_t at = heard.find("jid ") + 4;
    const std::string daveJid = heard.substr(at, heard.find('\n', at) - at);
    const std::string nobody = "nobody@" + Env("IRONWAKE_XMPP_ACCOUNTS");

    Launch alice = Player("alice", true);
    std::replace(alice.args.begin(), alice.args.end(), room, RoomLink(room));
    alice.args.insert(alice.args.end(), {"--invite", daveJid, "--invite", nobody});
    StartNamedHost("alice", alice);
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>alice", 10000)) << Output("alice.err");
    Enter("bob");

    EXPECT_TRUE(
        WaitUntil([&] { return Has(Output("dave.plain"), "invited to " + room + ": "); }, 10000))
        << Output("dave.plain");
    EXPECT_TRUE(Has(Output("dave.plain"), "invited to " + room + ": " + InvitationReason(room)))
        << Output("dave.plain");
    EXPECT_TRUE(Has(Output("dave.plain"), "said: " + InvitationBody(room))) << Output("dave.plain");
    EXPECT_TRUE(WaitUntil(
        [&] { return Has(Output("alice.out"), "the invitation to " + nobody + " was refused: "); },
        10000))
        << Output("alice.out");

    // Another account lists the room with both players, and then the battle.
    auto list = [&](const std::string& name) {
        ::ironwake::testing::ChildProcess lister(
            {ZORVEX_HOST_PATH, "--rooms", Muc(), "--server", "127.0.0.1:" + Port(), "--insecure",
             "--jid", "u12@" + Env("IRONWAKE_XMPP_ACCOUNTS")},
            {{"ZORVEX_XMPP_PASSWORD", Env("IRONWAKE_XMPP_ACCOUNT_PASSWORD")}},
            (tmp / (name + ".err")), (tmp / (name + ".out")));
        return lister.WaitFor(20000);
    };
    int tries = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string name = "list" + std::to_string(++tries);
            return list(name) == 0 && Has(Output(name + ".out"), room + " alice,bob waiting\n");
        },
        10000))
        << Output("list" + std::to_string(tries) + ".out")
        << Output("list" + std::to_string(tries) + ".err");
    Control("alice", "send:" + BuildCommand(CommandStart({"alice", "bob"})));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>start<FE>2<FE>alice<FE>bob"))
        << ::testing::PrintToString(Received("bob"));
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string name = "list" + std::to_string(++tries);
            return list(name) == 0 && Has(Output(name + ".out"), room + " alice,bob battle on\n");
        },
        10000))
        << Output("list" + std::to_string(tries) + ".out");
}

// An invitation that reaches a game's host is said, with how to go there,
// and never passed to the game as a command.
TEST_F(XmppHostTest, AnInvitationToAnotherRoomIsSaid) {
    Enter("bob");
    const std::string out = Output("bob.out");
    const size_t at = out.find("# logged in as ") + 15;
    const std::string bobJid = out.substr(at, out.find('\n', at) - at);
    const std::string other = "other-" + room;
    Launch carol = Player("carol", true);
    std::replace(carol.args.begin(), carol.args.end(), room, other);
    carol.args.insert(carol.args.end(), {"--invite", bobJid});
    StartNamedHost("carol", carol);
    EXPECT_TRUE(WaitUntil(
        [&] {
            return Has(Output("bob.out"), " invites this player to " + other +
                                              " (\"Join my Ironwake battle in " + other +
                                              "\"); to join: zorvex-host --xmpp " + other);
        },
        10000))
        << Output("bob.out");
    EXPECT_TRUE(Matching(Received("bob"), "Join my").empty());
}

// What fails is said: a service that is not there, and one with nothing to list.
TEST_F(XmppHostTest, ListingWhatCannotBeListedIsSaid) {
    const std::string server = "127.0.0.1:" + Port();
    ::ironwake::testing::ChildProcess none(
        {ZORVEX_HOST_PATH, "--rooms", "members.localhost", "--server", server, "--insecure"}, {},
        (tmp / "none.err"), (tmp / "none.out"));
    EXPECT_EQ(none.WaitFor(20000), 0) << Output("none.err");
    EXPECT_EQ(Output("none.out"), "");
    EXPECT_TRUE(Has(Output("none.err"), "lists no Ironwake room open to everyone"))
        << Output("none.err");
}

}  // namespace
}  // namespace ironwake::zorvex::testing
