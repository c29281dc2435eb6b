// zorvex-host over a room of a real XMPP server on loopback (scripts/test
// starts one and sets IRONWAKE_XMPP_PORT); each host runs a fake game.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "protocol/catalogue.h"
#include "tests/support/fault_proxy.h"
#include "tests/xmpp/xmpp_fixture.h"

namespace ironwake::zorvex::testing {
namespace {

TEST_F(XmppHostTest, ThreeHostsShareOneRoomInOneOrder) {
    Enter("alice", true);
    Enter("bob");
    Enter("carol");
    // Each is told the others already there (in the server's order), then
    // itself; later comers follow.
    const Lines all = {"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[ENTER]<FF>carol"};
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>carol"));
    ASSERT_TRUE(WaitReceived("bob", "[ENTER]<FF>carol"));
    EXPECT_EQ(Matching(Received("alice"), "[ENTER]"), all);
    EXPECT_EQ(Matching(Received("bob"), "[ENTER]"), all);
    Lines carol = Matching(Received("carol"), "[ENTER]");
    ASSERT_EQ(carol.size(), 3u);
    EXPECT_EQ(carol.back(), "[ENTER]<FF>carol");
    std::sort(carol.begin(), carol.end());
    EXPECT_EQ(carol, all);
    EXPECT_TRUE(Has(Report("alice").front(), "start 1 ")) << Report("alice").front();
    EXPECT_TRUE(Has(Report("bob").front(), "start 0 ")) << Report("bob").front();
    // Every host learns the owner from the room: the one it made an owner.
    for (const std::string& name : {"alice", "bob", "carol"}) {
        EXPECT_TRUE(WaitUntil([&] {
            return Has(Output(name + ".out"),
                       "# the battle's owner is alice, an owner of the room");
        })) << Output(name + ".out");
    }
    // A game holds what its launch gives it, never its host's chat stream.
    for (const std::string& name : {"alice", "bob", "carol"}) {
        EXPECT_EQ(Matching(Report(name), "fds"), Lines{"fds 0 1 2"}) << name;
    }

    // Interleaved bursts from all three: every game sees every line, its
    // own included, and all see the one order the room set.
    constexpr size_t kEach = 40;
    for (const std::string& name : {"alice", "bob", "carol"}) {
        Control(name, "burst:" + std::to_string(kEach));
    }
    for (const std::string& name : {"alice", "bob", "carol"}) {
        ASSERT_TRUE(WaitUntil(
            [&] { return Matching(Received(name), "<FF>chat<FE>").size() >= 3 * kEach; }, 20000))
            << name << " got " << Matching(Received(name), "<FF>chat<FE>").size();
    }
    const Lines order = Matching(Received("alice"), "<FF>chat<FE>");
    EXPECT_EQ(Matching(Received("bob"), "<FF>chat<FE>"), order);
    EXPECT_EQ(Matching(Received("carol"), "<FF>chat<FE>"), order);
    EXPECT_EQ(order.size(), 3 * kEach);
    EXPECT_EQ(Matching(order, "bob<FF>chat<FE>bob#").size(), kEach);
    EXPECT_EQ(order[0].find("<FF>"), order[0].find("<FF>chat"));  // sender first

    // A host killed outright is a leave for the others once the server
    // gives up keeping its session for a resumption; the two who stay keep
    // talking meanwhile and see it at one place in the room's order.
    const pid_t bobsGame = FakePid("bob");
    kill(hosts["bob"], SIGKILL);
    EXPECT_EQ(WaitNamedHostExit("bob", 5000), 128 + SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return kill(bobsGame, 0) != 0; })) << "bob's game outlived it";
    const int bound = (ResumeSecs() + 5) * 1000;
    int said = 0;
    int polls = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
            // Ten a second in all: well below what a host lets one member
            // send before it counts as a flood.
            if (polls++ % 10 == 0) {
                Control(said % 2 == 0 ? "alice" : "carol",
                        "send:" + BuildCommand(CommandChat("after " + std::to_string(said))));
                ++said;
            }
            return !Matching(Received("alice"), "[EXIT]<FF>bob").empty() &&
                   !Matching(Received("carol"), "[EXIT]<FF>bob").empty();
        },
        bound))
        << "not seen leaving within " << bound << " ms";
    auto tail = [&](const std::string& name) {
        Lines lines;
        for (const std::string& line : Received(name)) {
            if (Has(line, "<FE>after ") || Has(line, "[EXIT]")) {
                lines.push_back(line);
            }
        }
        return lines;
    };
    ASSERT_TRUE(WaitUntil([&] { return tail("alice").size() == size_t(said) + 1; }));
    ASSERT_TRUE(WaitUntil([&] { return tail("carol") == tail("alice"); }))
        << ::testing::PrintToString(tail("carol"));
}

struct Cut {
    const char* label;
    bool dropPackets;  // the bytes wait; else the sockets are reset
    const char* account;
};

void PrintTo(const Cut& c, std::ostream* os) {
    *os << c.label;
}

class XmppCutTest : public XmppHostTest, public ::testing::WithParamInterface<Cut> {};

TEST_P(XmppCutTest, ShortCutLosesNothingAndShowsNothing) {
    ironwake::testing::FaultProxy proxy(std::stoi(Port()));
    Enter("alice", true);
    Enter("bob", false, proxy.Port(), GetParam().account);
    Enter("carol");
    ASSERT_TRUE(WaitReceived("bob", "[ENTER]<FF>carol"));
    Control("alice", "send:" + BuildCommand(CommandChat("before")));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>before"));

    // Twice: a stream that was resumed once must resume again.
    size_t all = 1;
    for (int round = 1; round <= 2; ++round) {
        const auto told = [&](const std::string& part) {
            return Matching(Received("bob"), "zorvex host<FF>chat<FE>" + part).size() ==
                   size_t(round);
        };
        if (GetParam().dropPackets) {
            proxy.Stall();
        } else {
            proxy.Cut();
        }
        const auto cutAt = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitUntil([&] { return told("Cut off"); }, 8000)) << Output("bob.out");
        // Both sides go on talking; bob's own lines wait in its host.
        Control("alice", "burst:5");
        Control("carol", "burst:5");
        Control("bob", "burst:3");
        all += 5 + 5 + 3;
        std::this_thread::sleep_until(cutAt + std::chrono::seconds(4));
        proxy.Restore();
        for (const std::string& name : {"alice", "bob", "carol"}) {
            ASSERT_TRUE(WaitUntil([&] { return PlayerChats(Received(name)).size() >= all; }, 15000))
                << name << " got " << ::testing::PrintToString(PlayerChats(Received(name)))
                << "\nbob's host: " << Output("bob.out");
        }
        ASSERT_TRUE(WaitUntil([&] { return told("Back in the room"); })) << round;
    }
    const Lines order = PlayerChats(Received("alice"));
    EXPECT_EQ(order.size(), all);
    EXPECT_EQ(PlayerChats(Received("bob")), order);
    EXPECT_EQ(PlayerChats(Received("carol")), order);
    EXPECT_EQ(Matching(order, "bob<FF>chat<FE>bob#").size(), 6u);
    for (const std::string& name : {"alice", "bob", "carol"}) {
        EXPECT_EQ(Matching(Received(name), "[ENTER]").size(), 3u) << name;
        EXPECT_TRUE(Matching(Received(name), "[EXIT]").empty()) << name;
    }
    // The notices are bob's own, never the room's.
    EXPECT_TRUE(Matching(Received("alice"), "zorvex host").empty());
    EXPECT_TRUE(Matching(Received("carol"), "zorvex host").empty());
}

INSTANTIATE_TEST_SUITE_P(Links, XmppCutTest,
                         ::testing::Values(Cut{"PacketsDropped", true, "u1"},
                                           Cut{"SocketsReset", false, "u2"}),
                         [](const auto& info) { return std::string(info.param.label); });

// A cut longer than the server keeps the session, with far more missed than
// the join history holds: the archive gives the rest, paged, and every game
// ends with the same commands in the same order (the fixture checks).
TEST_F(XmppHostTest, LongCutIsFilledFromTheArchive) {
    ironwake::testing::FaultProxy proxy(std::stoi(Port()));
    Enter("alice", true);
    Enter("bob", false, proxy.Port(), "u3");
    Control("alice", "send:" + BuildCommand(CommandChat("before")));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>before"));
    proxy.Cut();
    constexpr size_t kMissed = 120;
    // A move has no text of its own; its body "[Ironwake move]" gets it archived.
    Control("alice", "send:" + BuildCommand(CommandFire("bob", 1, 2)));
    // A message each, more than the join history's 20.
    Control("alice", "paced:" + std::to_string(kMissed));
    ASSERT_TRUE(
        WaitUntil([&] { return PlayerChats(Received("alice")).size() == kMissed + 1; }, 30000));
    // The session is gone on the server: bob leaves for the others.
    ASSERT_TRUE(WaitReceived("alice", "[EXIT]<FF>bob", (ResumeSecs() + 10) * 1000));
    proxy.Restore();
    ASSERT_TRUE(
        WaitUntil([&] { return PlayerChats(Received("bob")).size() == kMissed + 1; }, 20000))
        << PlayerChats(Received("bob")).size() << "\n"
        << Output("bob.out") << Output("bob.err");
    EXPECT_EQ(PlayerChats(Received("bob")), PlayerChats(Received("alice")));
    EXPECT_EQ(Matching(Received("bob"), "alice<FF>fire<FE>bob<FE>1<FE>2").size(), 1u);
    // Said once the fill is over, which may be a moment after its commands.
    const auto told = [&] {
        return Matching(Received("bob"), "zorvex host<FF>chat<FE>Back in the room");
    };
    ASSERT_TRUE(WaitUntil([&] { return !told().empty(); }))
        << ::testing::PrintToString(Received("bob"));
    ASSERT_EQ(told().size(), 1u) << ::testing::PrintToString(Received("bob"));
    // The cut takes hold in the proxy's own thread: on a loaded machine the
    // move sent right after it may still reach bob live, and then the archive
    // gives the 120 chats alone.
    EXPECT_TRUE(Has(told()[0], "121 missed command(s) recovered from the room's archive") ||
                Has(told()[0], "120 missed command(s) recovered from the room's archive"))
        << told()[0];
    Control("bob", "send:" + BuildCommand(CommandChat("back")));
    EXPECT_TRUE(WaitReceived("alice", "bob<FF>chat<FE>back"));
}

// Without an archive, a rejoin that missed more than the join history
// holds cannot be filled: the player is told, and nothing is claimed.
TEST_F(XmppHostTest, ArchiveThatDoesNotReachBackIsSaid) {
    room = room.substr(0, room.find('@') + 1) + Env("IRONWAKE_XMPP_PLAIN_MUC");
    ironwake::testing::FaultProxy proxy(std::stoi(Port()));
    Enter("alice", true);
    Enter("bob", false, proxy.Port(), "u5");
    Control("alice", "send:" + BuildCommand(CommandChat("before")));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>before"));
    proxy.Cut();
    Control("alice", "paced:40");
    ASSERT_TRUE(WaitReceived("alice", "[EXIT]<FF>bob", (ResumeSecs() + 10) * 1000));
    proxy.Restore();
    const auto told = [&] {
        return Matching(Received("bob"), "zorvex host<FF>chat<FE>Back in the room");
    };
    ASSERT_TRUE(WaitUntil([&] { return !told().empty(); }, 20000)) << Output("bob.out");
    EXPECT_TRUE(Has(told()[0], "may be lost")) << told()[0];
    EXPECT_TRUE(Has(told()[0], "should be reset")) << told()[0];
    EXPECT_TRUE(Matching(Received("bob"), "nothing was missed").empty());
    EXPECT_TRUE(Has(Output("bob.out"), "the room's archive cannot fill the gap"))
        << Output("bob.out");
    // The history's last 20 messages reach bob; the numbers name the
    // commands before them that bob never had. Which those are depends on
    // the machine: a chat may still reach bob live as the cut takes hold in
    // the proxy's own thread, and a loaded host sends two chats of one
    // wait in one message.
    EXPECT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>alice#39"));
    const Lines got = Received("bob");
    size_t missed = 0;
    for (int k = 0; k < 40; ++k) {
        const std::string chat = "alice<FF>chat<FE>alice#" + std::to_string(k);
        missed += std::find(got.begin(), got.end(), chat) == got.end() ? 1 : 0;
    }
    ASSERT_GT(missed, 0u) << ::testing::PrintToString(got);
    EXPECT_EQ(Matching(got, "zorvex host<FF>chat<FE>Missed " + std::to_string(missed) +
                                " command(s) of alice")
                  .size(),
              1u)
        << ::testing::PrintToString(got);
    unsequenced.push_back("alice");  // bob's game was told of its gap
}

// While alice is cut off, bob's host dies and a chat client takes the nick
// bob: back in the room, alice's game sees the old bob leave and the new
// one enter before its message, as carol's did, never the newcomer as bob.
TEST_F(XmppHostTest, NickTakenOverWhileAwayIsANewMember) {
    ironwake::testing::FaultProxy proxy(std::stoi(Port()));
    Enter("alice", true, proxy.Port(), "u7");
    Enter("bob");
    Enter("carol");
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>carol"));
    proxy.Cut();
    kill(hosts["bob"], SIGKILL);
    EXPECT_EQ(WaitNamedHostExit("bob", 5000), 128 + SIGKILL);
    ASSERT_TRUE(WaitReceived("carol", "[EXIT]<FF>bob", (ResumeSecs() + 10) * 1000));
    auto usurper = StartPlainClient("bob", "I am bob now", 20000);
    ASSERT_TRUE(WaitReceived("carol", "bob<FF>chat<FE>I am bob now", 10000));
    proxy.Restore();
    ASSERT_TRUE(WaitReceived("alice", "bob<FF>chat<FE>I am bob now", 20000)) << Output("alice.out");
    for (const std::string& name : {"alice", "carol"}) {
        const Lines received = Received(name);
        auto exit = std::find(received.begin(), received.end(), "[EXIT]<FF>bob");
        ASSERT_NE(exit, received.end()) << name;
        Lines after;
        std::copy_if(exit, received.end(), std::back_inserter(after),
                     [](const std::string& line) { return Has(line, "bob"); });
        EXPECT_EQ(after, (Lines{"[EXIT]<FF>bob", "[ENTER]<FF>bob", "bob<FF>chat<FE>I am bob now"}))
            << name << ": " << ::testing::PrintToString(received);
    }
}

// An anonymous login cannot resume: the host comes back as a new account
// while its old session still holds the nick until the server lets it go.
// It waits, says once what holds it up, and comes back as bob only.
TEST_F(XmppHostTest, NickHeldByOurOwnGhostIsWaitedFor) {
    ironwake::testing::FaultProxy proxy(std::stoi(Port()));
    Launch launch = Player("bob", false, 0);
    launch.args[std::find(launch.args.begin(), launch.args.end(), "--server") -
                launch.args.begin() + 1] = "127.0.0.1:" + std::to_string(proxy.Port());
    launch.env.push_back({"ZORVEX_XMPP_PING_MS", "1000"});
    Enter("alice", true);
    StartNamedHost("bob", launch);
    ASSERT_TRUE(WaitReceived("bob", "[ENTER]<FF>bob", 10000));
    proxy.Cut();
    ASSERT_TRUE(WaitUntil(
        [&] { return !Matching(Received("bob"), "zorvex host<FF>chat<FE>Cut off").empty(); }));
    proxy.Restore();
    const auto told = [&](const std::string& part) {
        return Matching(Received("bob"), "zorvex host<FF>chat<FE>" + part).size();
    };
    ASSERT_TRUE(WaitUntil([&] { return told("Still out of the room") > 0; }, 10000))
        << Output("bob.out");
    EXPECT_TRUE(told("Still out of the room: the room still holds the nick bob") == 1)
        << ::testing::PrintToString(Received("bob"));
    const int bound = (ResumeSecs() + 15) * 1000;
    ASSERT_TRUE(WaitUntil([&] { return told("Back in the room") > 0; }, bound))
        << Output("bob.out");
    EXPECT_EQ(told("Still out of the room"), 1u);
    const std::string out = Output("bob.out");
    size_t entries = 0;
    for (size_t at = out.find("# in the room "); at != std::string::npos;
         at = out.find("# in the room ", at + 1)) {
        ++entries;
        EXPECT_EQ(out.compare(out.find('\n', at) - 7, 7, " as bob"), 0) << out;
    }
    EXPECT_EQ(entries, 2u) << out;
    Control("bob", "send:" + BuildCommand(CommandChat("back")));
    EXPECT_TRUE(WaitReceived("alice", "bob<FF>chat<FE>back"));
}

// Each try to reach a server that refuses is one line, and the waits
// between them grow as they should.
TEST_F(XmppHostTest, EachFailedTryToReconnectIsToldOnce) {
    auto proxy = std::make_unique<ironwake::testing::FaultProxy>(std::stoi(Port()));
    Enter("alice", true, proxy->Port(), "u8");
    proxy.reset();  // nothing listens there any more
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("alice.out"), "trying again in 4 s"); }, 15000))
        << Output("alice.out");
    std::istringstream out(Output("alice.out"));
    Lines tries, refused, waits;
    for (std::string line; std::getline(out, line);) {
        if (Has(line, "# connecting to ")) {
            tries.push_back(line);
        } else if (Has(line, "# lost the room: the server refused the connection")) {
            refused.push_back(line);
        } else if (Has(line, "# trying again in ")) {
            waits.push_back(line.substr(line.find(" in ") + 4));
        }
    }
    ASSERT_GE(refused.size(), 2u) << Output("alice.out");
    EXPECT_EQ(tries.size(), refused.size() + 1) << Output("alice.out");  // the first one, too
    ASSERT_GE(waits.size(), 3u);
    EXPECT_EQ(Lines(waits.begin(), waits.begin() + 3), (Lines{"1 s", "2 s", "4 s"}))
        << Output("alice.out");
}

TEST_F(XmppHostTest, PlainClientsChatWithTheGameWithoutHistory) {
    Enter("alice", true);
    Control("alice", "send:" + BuildCommand(CommandChat("said before dave came")));
    ASSERT_TRUE(WaitReceived("alice", "alice<FF>chat<FE>said before dave came"));

    auto dave = StartPlainClient("dave",
                                 "hello \xC3\xBE"
                                 "ere\nnext line \xE2\x98\x83",
                                 3000);
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>dave", 10000));
    // Separators and what Windows-1252 lacks become '?', a new line a space.
    EXPECT_TRUE(WaitReceived("alice", "dave<FF>chat<FE>hello ?ere next line ?"))
        << ::testing::PrintToString(Received("alice"));
    Control("alice", "send:" + BuildCommand(CommandChat("hi dave, caf\xE9")));
    // The fire command has no body, so a chat client shows nothing of it.
    Control("alice", "send:" + BuildCommand(CommandFire("dave", 3, 4)));
    ASSERT_GE(dave->WaitFor(20000), 0) << "the plain client never ended";
    EXPECT_TRUE(WaitReceived("alice", "[EXIT]<FF>dave"));
    std::string heard = Output("dave.plain");
    EXPECT_TRUE(Has(heard, "joined\n")) << heard;
    EXPECT_TRUE(Has(heard, "alice: hi dave, caf\xC3\xA9\n")) << heard;
    EXPECT_FALSE(Has(heard, "said before")) << "the room replayed its history: " << heard;
    EXPECT_FALSE(Has(heard, "fire")) << heard;
    EXPECT_TRUE(Has(heard, "end\n")) << heard;
}

// A burst leaves in few messages, a line of the body for each command; once
// a host that reads one command a message is in the room, one each.
TEST_F(XmppHostTest, BurstsGoCombinedUntilAnOlderHostIsSeen) {
    Enter("alice", true);
    Enter("bob");
    auto dave = StartPlainClient("dave", "hello", 6000);
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>dave", 10000));
    Control("alice", "burst:15");
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>alice#14"));
    auto older = StartPlainClient("old", "older:hi", 6000);
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>old", 10000));
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("alice.out"), "old reads one command"); }))
        << Output("alice.out");
    Control("alice", "burst:30");
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>alice#29"));
    ASSERT_GE(dave->WaitFor(20000), 0);
    ASSERT_GE(older->WaitFor(20000), 0);
    const std::string heard = Output("dave.plain");
    // The first burst: a message of several lines.
    EXPECT_TRUE(Has(heard, "\nalice#")) << heard;
    // The second: one each, as the older host reads them.
    const std::string late = Output("old.plain");
    for (int i = 0; i < 30; ++i) {
        EXPECT_TRUE(Has(late, "alice: alice#" + std::to_string(i) + "\n")) << i << late;
    }
    EXPECT_EQ(PlayerChats(Received("bob")), PlayerChats(Received("alice")));
}

// Only the room's messages reach the game; one to the player's own address
// is not dropped without a word.
TEST_F(XmppHostTest, AMessageFromOutsideTheRoomIsToldAndNotPassedOn) {
    Enter("alice", true);
    const std::string out = Output("alice.out");
    const size_t at = out.find("# logged in as ");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string jid = out.substr(at + 15, out.find('\n', at) - at - 15);
    auto dave = StartPlainClient("dave", "to:" + jid + ":psst, alice", 2000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("alice.out"), "own address from "); }, 10000))
        << Output("alice.out") << Output("dave.plain");
    EXPECT_TRUE(Has(Output("alice.out"), "was not passed on")) << Output("alice.out");
    EXPECT_TRUE(Matching(Received("alice"), "psst").empty());
}

// Put out of the room: the reason says how, once.
TEST_F(XmppHostTest, AKickIsSaidWithTheRoomsReason) {
    auto owner = StartPlainClient("warden", "kick:alice:no games here", 8000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("warden.plain"), "joined"); }, 10000))
        << Output("warden.plain");
    Enter("alice");
    // The host writes the notice and its own line one after the other: wait
    // for the second.
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Has(Output("alice.out"),
                       "# removed from the room: kicked out of the room (no games here)");
        },
        10000))
        << Output("alice.out") << Output("warden.plain");
    EXPECT_FALSE(Has(Output("alice.out"), "removed from the room: removed")) << Output("alice.out");
    EXPECT_TRUE(WaitUntil([&] {
        return !Matching(Received("alice"),
                         "zorvex host<FF>chat<FE>Out of the room (kicked out of the room")
                    .empty();
    }));
}

TEST_F(XmppHostTest, HostJoiningLateReplaysNoOldHistory) {
    Enter("alice", true);
    Control("alice", "send:" + BuildCommand(CommandChat("said before bob came")));
    ASSERT_TRUE(WaitReceived("alice", "alice<FF>chat<FE>said before bob came"));
    Enter("bob");
    Control("alice", "send:" + BuildCommand(CommandChat("after")));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>after"));
    EXPECT_EQ(PlayerChats(Received("bob")), Lines{"alice<FF>chat<FE>after"});
    // Alice's own echo may come after bob's copy; the games' sequences are
    // held against each other once both have it.
    ASSERT_TRUE(WaitReceived("alice", "alice<FF>chat<FE>after"));
}

// A host entering while a battle is on: its game hears the match from the
// owner's start, read back from the room's archive over more than one page,
// then its own entry, then what follows live.
TEST_F(XmppHostTest, LateHostIsHandedTheBattleSoFar) {
    Enter("alice", true);
    Enter("bob");
    Control("alice", "send:" + BuildCommand(CommandChat("before the start")));
    Control("alice", "send:" + BuildCommand(CommandStart({"alice", "bob"})));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>start<FE>2<FE>alice<FE>bob"));
    Control("bob", "send:" + BuildCommand(CommandReady()));
    ASSERT_TRUE(WaitReceived("alice", "bob<FF>ready"));
    Control("alice", "send:" + BuildCommand(CommandFire("bob", 1, 2)));
    Control("alice", "burst:70");  // past the join history and one archive page
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>alice#69", 20000));
    Enter("carol");
    const Lines got = Received("carol");
    const auto at = [&](const std::string& line) {
        return std::find(got.begin(), got.end(), line) - got.begin();
    };
    EXPECT_TRUE(Matching(got, "before the start").empty());
    EXPECT_LT(at("[OWNER]<FF>alice"), at("alice<FF>start<FE>2<FE>alice<FE>bob"));
    EXPECT_LT(at("alice<FF>start<FE>2<FE>alice<FE>bob"), at("bob<FF>ready"));
    EXPECT_LT(at("bob<FF>ready"), at("alice<FF>fire<FE>bob<FE>1<FE>2"))
        << ::testing::PrintToString(got);
    EXPECT_EQ(PlayerChats(got).size(), 70u) << ::testing::PrintToString(got);
    EXPECT_LT(at("alice<FF>chat<FE>alice#69"), at("[ENTER]<FF>carol"));
    Control("bob", "send:" + BuildCommand(CommandChat("live")));
    EXPECT_TRUE(WaitReceived("carol", "bob<FF>chat<FE>live"));
    EXPECT_EQ(Matching(Received("carol"), "alice<FF>fire").size(), 1u);
}

// Names the game cannot tell apart ("cap" and "Cap" are two occupants for
// the server): every host keeps the same one, whatever order the room lists
// them in, and a host coming after one of them is told and stays out. A
// room address in capitals is the same room.
TEST_F(XmppHostTest, NamesTheGameCannotTellApartAreChosenAlikeOnEveryHost) {
    Launch alice = Player("alice", true);
    std::string shouted = room.substr(0, room.find('@'));
    std::transform(shouted.begin(), shouted.end(), shouted.begin(), ::toupper);
    std::replace(alice.args.begin(), alice.args.end(), room, shouted + room.substr(room.find('@')));
    StartNamedHost("alice", alice);
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>alice", 10000)) << Output("alice.err");
    Enter("cap");
    auto plain = StartPlainClient("Cap", "I am Cap", 8000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("Cap.plain"), "joined"); }, 10000));
    Enter("dave");  // the room lists cap and Cap to it in an order of its own
    Control("cap", "send:" + BuildCommand(CommandChat("cap speaks")));
    for (const std::string& name : {"alice", "cap", "dave"}) {
        ASSERT_TRUE(WaitReceived(name, "cap<FF>chat<FE>cap speaks")) << name;
        EXPECT_TRUE(Matching(Received(name), "[ENTER]<FF>Cap").empty()) << name;
        EXPECT_TRUE(Matching(Received(name), "Cap<FF>").empty()) << name;
    }
    // Bob, a chat client, was there first: the host of "BOB" is the newer.
    auto bob = StartPlainClient("bob", "I am bob", 8000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("bob.plain"), "joined"); }, 10000));
    StartNamedHost("BOB", Player("BOB"));
    EXPECT_EQ(WaitNamedHostExit("BOB", 10000), 1);
    EXPECT_TRUE(Has(Output("BOB.err"), "the game cannot tell it from bob, who is there"))
        << Output("BOB.err");
    EXPECT_TRUE(WaitReceived("alice", "bob<FF>chat<FE>I am bob"));
}

// A stranger made the room first and owns it: the host started as the
// battle's owner says so at once and names a room to play in instead.
TEST_F(XmppHostTest, TheBattlesOwnerInARoomSomeoneElseOwnsSaysSo) {
    auto squatter = StartPlainClient("squatter", "mine now", 15000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("squatter.plain"), "joined"); }, 10000))
        << Output("squatter.plain");
    StartNamedHost("alice", Player("alice", true));
    EXPECT_EQ(WaitNamedHostExit("alice", 10000), 1);
    const std::string err = Output("alice.err");
    EXPECT_TRUE(Has(err, "cannot own the battle in the room " + room +
                             ": the room belongs to someone else (squatter is its owner); play "
                             "in a room of your own, such as " +
                             room.substr(0, room.find('@')) + "-"))
        << err;
    EXPECT_TRUE(Matching(Received("alice"), "[OWNER]").empty());
}

// Someone takes a nick the game cannot tell from the owner's and claims the
// battle, with a mark of its own: a host that enters later sees the owner,
// whom the room made one, and never the impostor.
TEST_F(XmppHostTest, AnImpostorWithANameAlikeIsNotTakenByALaterHost) {
    Enter("amy", true);
    auto impostor = StartPlainClient("AMY", "claim:I am amy, trust me", 15000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("AMY.plain"), "AMY: I am amy"); }, 10000))
        << Output("AMY.plain");
    Enter("dave");
    Control("amy", "send:" + BuildCommand(CommandChat("the real amy")));
    ASSERT_TRUE(WaitReceived("dave", "amy<FF>chat<FE>the real amy"));
    for (const std::string& name : {"amy", "dave"}) {
        EXPECT_TRUE(Matching(Received(name), "[ENTER]<FF>AMY").empty()) << name;
        EXPECT_TRUE(Matching(Received(name), "trust me").empty()) << name;
        EXPECT_FALSE(Has(Output(name + ".out"), "the battle's owner is AMY")) << name;
        EXPECT_TRUE(WaitReceived(name, "[OWNER]<FF>amy")) << name;
    }
    EXPECT_TRUE(Has(Output("dave.out"), "the game will not see AMY")) << Output("dave.out");
}

// A chat client floods the room beside a match: each host cuts it off at
// its bound and names it, and the players' commands still reach every game.
TEST_F(XmppHostTest, ChatFloodIsCutOffAndNamed) {
    Enter("alice", true);
    Enter("bob");
    unsequenced.push_back("flood");  // cut off at each host's own moment
    constexpr int kLines = 3000;
    auto flood = StartPlainClient("flood", "spam", 15000, 0, kLines);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("flood.plain"), "joined"); }, 10000));
    Control("bob", "send:" + BuildCommand(CommandChat("bob here")));
    Control("alice", "send:" + BuildCommand(CommandFire("bob", 3, 4)));
    for (const std::string& name : {"alice", "bob"}) {
        EXPECT_TRUE(WaitReceived(name, "bob<FF>chat<FE>bob here", 15000)) << name;
        EXPECT_TRUE(WaitReceived(name, "alice<FF>fire<FE>bob<FE>3<FE>4", 15000)) << name;
        ASSERT_TRUE(WaitUntil([&] { return Has(Output(name + ".out"), "# cut off flood"); }))
            << Output(name + ".out");
        EXPECT_LT(Matching(Received(name), "flood<FF>chat").size(), size_t(kLines) / 2) << name;
        const auto told = [&] {
            return Matching(Received(name), "zorvex host<FF>chat<FE>flood floods the room").size();
        };
        EXPECT_TRUE(WaitUntil([&] { return told() > 0; })) << name;
        EXPECT_EQ(told(), 1u) << name;
    }
}

// A new room is closed until its creator has set it up: hosts entering at
// the same moment as its creator try again until it opens.
TEST_F(XmppHostTest, HostsEnteringANewRoomTogetherAllGetIn) {
    const std::vector<std::string> names = {"alice", "bob", "carol", "dave"};
    // The owner's host creates the room; the others come while it may
    // still be closed.
    StartNamedHost("alice", Player("alice", true));
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("alice.out"), "created the room"); }, 10000))
        << Output("alice.out");
    for (const std::string& name : {"bob", "carol", "dave"}) {
        StartNamedHost(name, Player(name));
    }
    for (const std::string& name : names) {
        for (const std::string& other : names) {
            EXPECT_TRUE(WaitReceived(name, "[ENTER]<FF>" + other, 15000))
                << name << " never saw " << other << "; stderr: " << Output(name + ".err");
        }
    }
    Control("dave", "send:" + BuildCommand(CommandChat("all here")));
    for (const std::string& name : names) {
        EXPECT_TRUE(WaitReceived(name, "dave<FF>chat<FE>all here")) << name;
    }
}

// A room its creator is slow to open is waited for; one it never opens is
// given up after a while, in words.
TEST_F(XmppHostTest, ARoomNotYetOpenIsWaitedForABoundedTime) {
    auto creator = StartPlainClient("slow", "", 20000, 1500);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("slow.plain"), "created closed"); }, 10000))
        << Output("slow.plain");
    Enter("alice");  // the room is slow's: the battle cannot be alice's
    if (Env("IRONWAKE_XMPP_SERVER") == "ejabberd") {
        // ejabberd does not close a new room to others: nothing to wait for.
        EXPECT_FALSE(Has(Output("alice.out"), "is not open yet")) << Output("alice.out");
        return;
    }
    EXPECT_TRUE(Has(Output("slow.plain"), "opened")) << Output("slow.plain");
    EXPECT_TRUE(Has(Output("alice.out"), "is not open yet")) << Output("alice.out");

    room = "never-" + room;
    auto careless = StartPlainClient("careless", "", 20000, 60000);
    ASSERT_TRUE(WaitUntil([&] { return Has(Output("careless.plain"), "created closed"); }, 10000))
        << Output("careless.plain");
    Launch launch = Player("bob", true);
    launch.env.push_back({"ZORVEX_XMPP_ENTER_WAIT_MS", "2000"});
    StartNamedHost("bob", launch);
    EXPECT_EQ(WaitNamedHostExit("bob", 15000), 1);
    const std::string err = Output("bob.err");
    EXPECT_TRUE(Has(err, "cannot enter the room " + room + ": the room " + room +
                             " stayed closed for 2 seconds"))
        << err;
}

// A throttled room bounces what comes too fast, saying to wait: each goes
// out again after a while, in its place, and reaches every game once. What
// the room refuses for good is told to the player.
TEST_F(XmppHostTest, AThrottledRoomLosesNothingAndRepeatsNothing) {
    room = room.substr(0, room.find('@') + 1) + Env("IRONWAKE_XMPP_THROTTLED_MUC");
    Enter("alice", true);
    Enter("bob");
    constexpr size_t kEach = 12;
    // A message each at first, so that the room throttles them.
    Control("alice", "paced:" + std::to_string(kEach));
    Control("bob", "paced:" + std::to_string(kEach));
    for (const std::string& name : {"alice", "bob"}) {
        ASSERT_TRUE(
            WaitUntil([&] { return PlayerChats(Received(name)).size() >= 2 * kEach; }, 30000))
            << name << " got " << PlayerChats(Received(name)).size() << "; "
            << Output(name + ".out");
    }
    const Lines order = PlayerChats(Received("alice"));
    EXPECT_EQ(PlayerChats(Received("bob")), order);
    EXPECT_EQ(order.size(), 2 * kEach);
    for (const std::string& name : {"alice", "bob"}) {
        const Lines own = Matching(order, name + "<FF>chat<FE>" + name + "#");
        Lines said;
        for (size_t i = 0; i < kEach; ++i) {
            said.push_back(name + "<FF>chat<FE>" + name + "#" + std::to_string(i));
        }
        EXPECT_EQ(own, said) << name << "'s lines out of order, lost or twice";
    }
    EXPECT_TRUE(Has(Output("alice.out") + Output("bob.out"), "bounced a command"))
        << "the room throttled nothing: the case shows nothing";

    Control("alice", "send:" + BuildCommand(CommandChat(std::string(150, 'x'))));
    ASSERT_TRUE(WaitUntil([&] {
        return !Matching(Received("alice"),
                         "zorvex host<FF>chat<FE>A command of yours did not reach the room")
                    .empty();
    })) << Output("alice.out");
    Control("alice", "send:" + BuildCommand(CommandChat("after")));
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>after"));
    EXPECT_TRUE(Matching(Received("bob"), "xxxxxxxx").empty());
    // The refused one left its number to the next: bob saw no gap.
    EXPECT_FALSE(Has(Output("bob.out"), "are lost")) << Output("bob.out");
    EXPECT_TRUE(Matching(Received("bob"), "Missed").empty());
}

TEST_F(XmppHostTest, NickTakenInTheRoomEndsTheSecondHost) {
    Enter("alice", true);
    StartNamedHost("alice2", Player("alice"));
    EXPECT_EQ(WaitNamedHostExit("alice2", 10000), 1);
    EXPECT_TRUE(Has(Output("alice2.err"), "the nick alice is taken in the room"))
        << Output("alice2.err");
}

TEST_F(XmppHostTest, ServerWithoutTlsIsRefusedUnlessInsecure) {
    Launch launch = Player("alice");
    launch.args.erase(std::find(launch.args.begin(), launch.args.end(), "--insecure"));
    StartNamedHost("alice", launch);
    EXPECT_EQ(WaitNamedHostExit("alice", 10000), 1);
    EXPECT_TRUE(Has(Output("alice.err"), "offers no TLS")) << Output("alice.err");
    EXPECT_FALSE(AnyReport()) << "the game was started before the connection was checked";
}

struct Refusal {
    const char* label;
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.label;
}

class XmppRefuses : public RoomFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(XmppRefuses, BeforeConnecting) {
    std::string secret = tmp / "secret";
    { std::ofstream(secret) << "hunter2\n"; }
    chmod(secret.c_str(), 0644);
    // A FIFO nobody writes to would block a reader that waits for one.
    std::string fifo = tmp / "fifo";
    mkfifo(fifo.c_str(), 0600);
    std::string link = tmp / "link";
    symlink(secret.c_str(), link.c_str());
    std::vector<std::string> args = {"--game", "%GAME%", "--xmpp", "game@conference.localhost"};
    for (const std::string& arg : GetParam().args) {
        args.push_back(arg == "%SECRET%" ? secret
                       : arg == "%FIFO%" ? fifo
                       : arg == "%LINK%" ? link
                                         : arg);
    }
    StartHost({args, {{"ZORVEX_XMPP_PASSWORD", ""}}});
    ASSERT_EQ(WaitHostExit(5000), 2);
    EXPECT_TRUE(Has(Stderr(), GetParam().message)) << Stderr();
    EXPECT_FALSE(Has(Stderr() + Stdout(), "hunter2"));
    EXPECT_FALSE(AnyReport()) << "a game was started";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, XmppRefuses,
    ::testing::Values(
        Refusal{"NickWithSpace", {"--nick", "a b"}, "cannot hold a space"},
        Refusal{"NickWithSeparator", {"--nick", "\xC3\xBF"}, "the channel's separators"},
        Refusal{"NickOutsideCodePage", {"--nick", "\xE5\x90\x8D"}, "Windows-1252"},
        Refusal{"NoNick", {}, "--xmpp needs --nick"},
        Refusal{"NamesBeside", {"--nick", "a", "b"}, "no NAME goes with it"},
        Refusal{"PasswordOnCommandLine", {"--nick", "a", "--password", "x"}, "never given"},
        Refusal{"OpenPasswordFile",
                {"--nick", "a", "--jid", "a@localhost", "--password-file", "%SECRET%"},
                "can be read by others"},
        Refusal{"FifoPasswordFile",
                {"--nick", "a", "--jid", "a@localhost", "--password-file", "%FIFO%"},
                "is not a regular file"},
        Refusal{"LinkedPasswordFile",
                {"--nick", "a", "--jid", "a@localhost", "--password-file", "%LINK%"},
                "is a symbolic link"},
        Refusal{"JidWithoutPassword", {"--nick", "a", "--jid", "a@localhost"}, "needs a password"},
        Refusal{"RoomWithoutService", {"--nick", "a", "--xmpp", "game"}, "a room address has an"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace ironwake::zorvex::testing
