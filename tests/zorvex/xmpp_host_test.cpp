// zorvex-host over a room of a real XMPP server on loopback (scripts/test
// starts one and sets IRONWAKE_XMPP_PORT); each host runs a fake game.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "host/catalogue.h"
#include "tests/support/cannot_run.h"
#include "tests/zorvex/room_fixture.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so that the chat
// client inherits the test's environment.
extern char** environ;

namespace ironwake::zorvex::testing {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Keeps the lines in their original order, which lets callers compare results as sequences and not
// just as sets.
Lines Matching(const Lines& lines, const std::string& part) {
    Lines out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& line) { return Has(line, part); });
    return out;
}

// Gives an empty string when the variable is unset, since building a std::string from a null
// pointer is undefined.
std::string Port() {
    const char* port = std::getenv("IRONWAKE_XMPP_PORT");
    return port != nullptr ? port : "";
}

// Adds the room address and the XMPP launches to the shared fixture. Hosts are known by a key,
// usually the nick, which also names their output files.
class XmppHostTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        if (Port().empty()) {
            IRONWAKE_CANNOT_RUN(
                "no XMPP server: IRONWAKE_XMPP_PORT is not set (scripts/test starts prosody on "
                "loopback and sets it)");
        }
        // A room of its own for each test, so tests and runs never meet.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        room = "t" + std::to_string(getpid()) + "-" + info->name() + "@conference.localhost";
        // A slash would begin the resource part of an XMPP address and cut the service short.
        std::replace(room.begin(), room.end(), '/', '-');
        // XMPP folds case in the room part, so lower case keeps this string equal to the address
        // the server uses.
        std::transform(room.begin(), room.end(), room.begin(), ::tolower);
    }

    // Returns the launch by value, so a test can edit the arguments before starting the host. The
    // insecure flag is needed because the test server offers no TLS.
    Launch Player(const std::string& nick, bool owner = false) {
        Launch launch{{"--game", "%GAME%", "--xmpp", room, "--nick", nick, "--server",
                       "127.0.0.1:" + Port(), "--insecure"}};
        if (owner) {
            launch.args.push_back("--owner");
        }
        return launch;
    }

    // Returns once the host's own game has been told of its own entry. Calling it for one nick
    // after another therefore fixes the order in which they join.
    void Enter(const std::string& nick, bool owner = false) {
        StartNamedHost(nick, Player(nick, owner));
        ASSERT_TRUE(WaitReceived(nick, "[ENTER]<FF>" + nick, 10000))
            << nick << " never entered; stderr: " << Output(nick + ".err")
            << " stdout: " << Output(nick + ".out");
    }

    // The plain chat client: joins as `nick`, says `text`, listens `ms`.
    pid_t StartPlainClient(const std::string& nick, const std::string& text, int ms) {
        std::vector<std::string> args = {XMPP_PLAIN_CLIENT_PATH, Port(), room, nick, text,
                                         std::to_string(ms)};
        // These pointers refer into the strings of args, so args must stay alive and unchanged
        // until the spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Sends the client's standard output to a file named after the nick, which the test later
        // reads with Output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (tmp / (nick + ".plain")).c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = -1;
        // Takes argv[0] as a path without searching PATH, and returns an error number directly
        // instead of setting errno.
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0);
        // The caller has to reap this process with waitpid.
        return pid;
    }

    std::string room;
};

TEST_F(XmppHostTest, ThreeHostsShareOneRoomInOneOrder) {
    Enter("alice", true);
    Enter("bob");
    Enter("carol");
    // Each is told the others already there (in the server's order), then
    // itself; later comers follow.
    const Lines all = {"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[ENTER]<FF>carol"};
    // Carol's Enter proves only that her own game saw the entry. The other two must be waited for
    // before their lists are compared.
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>carol"));
    ASSERT_TRUE(WaitReceived("bob", "[ENTER]<FF>carol"));
    EXPECT_EQ(Matching(Received("alice"), "[ENTER]"), all);
    EXPECT_EQ(Matching(Received("bob"), "[ENTER]"), all);
    Lines carol = Matching(Received("carol"), "[ENTER]");
    // Stops the test before back() could be called on an empty list.
    ASSERT_EQ(carol.size(), 3u);
    EXPECT_EQ(carol.back(), "[ENTER]<FF>carol");
    // Only carol's place at the end is certain, so the two earlier entries are sorted before
    // comparing.
    std::sort(carol.begin(), carol.end());
    EXPECT_EQ(carol, all);
    // The first report line carries the owner flag: 1 for alice, who was started with it, and 0
    // for bob.
    EXPECT_TRUE(Has(Report("alice").front(), "start 1 ")) << Report("alice").front();
    EXPECT_TRUE(Has(Report("bob").front(), "start 0 ")) << Report("bob").front();

    // Interleaved bursts from all three: every game sees every line, its
    // own included, and all see the one order the room set.
    constexpr size_t kEach = 40;
    for (const std::string& name : {"alice", "bob", "carol"}) {
        Control(name, "burst:" + std::to_string(kEach));
    }
    for (const std::string& name : {"alice", "bob", "carol"}) {
        // Each game must reach 3 * 40 = 120 chat lines. The wait accepts more, so the exact count
        // is checked separately below to catch duplicates.
        ASSERT_TRUE(WaitUntil(
            [&] { return Matching(Received(name), "<FF>chat<FE>").size() >= 3 * kEach; }, 20000))
            << name << " got " << Matching(Received(name), "<FF>chat<FE>").size();
    }
    const Lines order = Matching(Received("alice"), "<FF>chat<FE>");
    EXPECT_EQ(Matching(Received("bob"), "<FF>chat<FE>"), order);
    EXPECT_EQ(Matching(Received("carol"), "<FF>chat<FE>"), order);
    EXPECT_EQ(order.size(), 3 * kEach);
    // The sender and the start of the text must both name bob, so a line credited to the wrong
    // player would lower this count below 40.
    EXPECT_EQ(Matching(order, "bob<FF>chat<FE>bob#").size(), kEach);
    // If the first separator is the one right before "chat", exactly one field precedes it.
    EXPECT_EQ(order[0].find("<FF>"), order[0].find("<FF>chat"));  // sender first

    // A host killed outright is a leave for the others, told at once.
    kill(hosts["bob"], SIGKILL);
    // A death by signal is reported as 128 plus the signal number, as shells do.
    EXPECT_EQ(WaitNamedHostExit("bob", 5000), 128 + SIGKILL);
    EXPECT_TRUE(WaitReceived("alice", "[EXIT]<FF>bob"));
    EXPECT_TRUE(WaitReceived("carol", "[EXIT]<FF>bob"));
}

TEST_F(XmppHostTest, PlainClientsChatWithTheGameWithoutHistory) {
    Enter("alice", true);
    Control("alice", "send:" + BuildCommand(CommandChat("said before dave came")));
    // Waiting for the echo proves the line reached the room before dave joins. Otherwise its
    // absence from his output would say nothing about history.
    ASSERT_TRUE(WaitReceived("alice", "alice<FF>chat<FE>said before dave came"));

    // The literal is split after \xBE because a hex escape takes every hex digit that follows, and
    // the "e" of "ere" is one. The 3000 ms must leave time for alice's replies below.
    pid_t dave = StartPlainClient("dave",
                                  "hello \xC3\xBE"
                                  "ere\nnext line \xE2\x98\x83",
                                  3000);
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>dave", 10000));
    // Separators and what Windows-1252 lacks become '?', a new line a space.
    EXPECT_TRUE(WaitReceived("alice", "dave<FF>chat<FE>hello ?ere next line ?"))
        << ::testing::PrintToString(Received("alice"));
    // The single byte E9 is the game's form of the letter; dave must receive it as the UTF-8 bytes
    // C3 A9.
    Control("alice", "send:" + BuildCommand(CommandChat("hi dave, caf\xE9")));
    // The fire command has no body, so a chat client shows nothing of it.
    Control("alice", "send:" + BuildCommand(CommandFire("dave", 3, 4)));
    int status = 0;
    // Blocks until dave has finished listening, so his output file is complete before it is read.
    ASSERT_EQ(waitpid(dave, &status, 0), dave);
    EXPECT_TRUE(WaitReceived("alice", "[EXIT]<FF>dave"));
    std::string heard = Output("dave.plain");
    // This line and the "end" check show that the client ran from start to finish, which gives the
    // checks for absent text their meaning.
    EXPECT_TRUE(Has(heard, "joined\n")) << heard;
    EXPECT_TRUE(Has(heard, "alice: hi dave, caf\xC3\xA9\n")) << heard;
    EXPECT_FALSE(Has(heard, "said before")) << "the room replayed its history: " << heard;
    EXPECT_FALSE(Has(heard, "fire")) << heard;
    EXPECT_TRUE(Has(heard, "end\n")) << heard;
}

TEST_F(XmppHostTest, NickTakenInTheRoomEndsTheSecondHost) {
    Enter("alice", true);
    // The key alice2 keeps this host's files apart from the first one's, while the nick it asks
    // for is the same.
    StartNamedHost("alice2", Player("alice"));
    // A refusal by the room exits with 1; a bad command line, in the tests below, exits with 2.
    EXPECT_EQ(WaitNamedHostExit("alice2", 10000), 1);
    EXPECT_TRUE(Has(Output("alice2.err"), "the nick alice is taken in the room"))
        << Output("alice2.err");
}

TEST_F(XmppHostTest, ServerWithoutTlsIsRefusedUnlessInsecure) {
    Launch launch = Player("alice");
    // Erasing needs the flag to be present, which Player guarantees. Everything else stays as in a
    // working launch, so the missing flag alone explains the failure.
    launch.args.erase(std::find(launch.args.begin(), launch.args.end(), "--insecure"));
    StartNamedHost("alice", launch);
    EXPECT_EQ(WaitNamedHostExit("alice", 10000), 1);
    EXPECT_TRUE(Has(Output("alice.err"), "offers no TLS")) << Output("alice.err");
}

struct Refusal {
    const char* label;
    // Appended to a base command line that already has a game and a room; "%SECRET%" stands for
    // the path of the password file.
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.label;
}

// Built on RoomFixture and not on XmppHostTest, so these cases run even when no XMPP server is
// available.
class XmppRefuses : public RoomFixture, public ::testing::WithParamInterface<Refusal> {};

TEST_P(XmppRefuses, BeforeConnecting) {
    std::string secret = tmp / "secret";
    { std::ofstream(secret) << "hunter2\n"; }
    // Sets the mode explicitly because the umask shapes the one given at creation. With 0644 the
    // group and others can read the file, which the OpenPasswordFile case relies on.
    chmod(secret.c_str(), 0644);
    std::vector<std::string> args = {"--game", "%GAME%", "--xmpp", "game@conference.localhost"};
    for (const std::string& arg : GetParam().args) {
        args.push_back(arg == "%SECRET%" ? secret : arg);
    }
    // The empty password variable keeps one from the caller's environment from satisfying the case
    // that expects a missing password.
    StartHost({args, {{"ZORVEX_XMPP_PASSWORD", ""}}});
    ASSERT_EQ(WaitHostExit(5000), 2);
    EXPECT_TRUE(Has(Stderr(), GetParam().message)) << Stderr();
    // Both output streams are searched, so the file's content must not leak even inside an error
    // message.
    EXPECT_FALSE(Has(Stderr() + Stdout(), "hunter2"));
    EXPECT_FALSE(AnyReport()) << "a game was started";
}

// The bytes C3 BF decode to the character that is FF in Windows-1252, a separator, while E5 90 8D
// is valid UTF-8 with no place there. RoomWithoutService passes a second --xmpp after the good
// one, and its refusal shows that the later value is judged.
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
        Refusal{"JidWithoutPassword", {"--nick", "a", "--jid", "a@localhost"}, "needs a password"},
        Refusal{"RoomWithoutService", {"--nick", "a", "--xmpp", "game"}, "room@service"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace ironwake::zorvex::testing
