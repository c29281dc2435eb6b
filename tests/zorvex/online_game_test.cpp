// The one check of an online game's room, nick, server and account, which
// the command line and the room window both use.
#include "zorvex/online_game.h"

#include <gtest/gtest.h>

#include "xmpp/xmpp_room.h"

namespace ironwake::zorvex {
namespace {

// The valid starting point that nearly every test edits. Only room and nick are set, so server,
// jid, password and the flags keep their defaults, and a single bad edit can be expected to give a
// single problem.
OnlineGame Good() {
    OnlineGame game;
    game.room = "bay@conference.example.org";
    game.nick = "captain";
    return game;
}

// One row of the table. The label also becomes the test's name, so it must be unique and hold only
// letters, digits and underscores, as GoogleTest requires.
struct Case {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(OnlineGame&);
    // Empty: accepted. Else the one problem's field, a part of its words and
    // the command line's start of the line.
    std::optional<OnlineField> field;
    // Looked up with find, so a distinctive fragment is enough. Accepted rows leave it empty, and
    // it is never read for them.
    const char* says;
    // Compared exactly once the problem's text is appended, so it has to end with the colon and
    // space that come before that text.
    const char* commandLine;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.label;
}

class OnlineGameCheck : public ::testing::TestWithParam<Case> {};

// Applies one row's change to a good game. Accepted rows return early; the rest must give exactly
// one problem, whose field, wording and command line form are then checked in turn.
TEST_P(OnlineGameCheck, FindsTheProblemOfItsField) {
    OnlineGame game = Good();
    GetParam().change(game);
    std::vector<OnlineProblem> problems = game.Problems();
    if (!GetParam().field) {
        // The streamed part is evaluated only when the expectation fails, which means the list has
        // an element and front() is valid.
        EXPECT_TRUE(problems.empty()) << problems.front().text;
        return;
    }
    // Must be an ASSERT, because the lines below index problems[0]. Its message handles the empty
    // list for the same reason.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0].text);
    EXPECT_EQ(problems[0].field, *GetParam().field);
    EXPECT_NE(problems[0].text.find(GetParam().says), std::string::npos) << problems[0].text;
    // The prefix repeats the typed value for a room, server or account, but not for a nick.
    // Control bytes are shown in hex: a room of "bay", a tab and "@x" gives "--xmpp bay<09>@x: ".
    const std::string line = game.CommandLineWords(problems[0]);
    EXPECT_EQ(line, GetParam().commandLine + problems[0].text);
    // A phrase, so that each side can make it its own.
    EXPECT_FALSE(problems[0].text.ends_with("."));
    // What was typed comes back without its control bytes.
    EXPECT_EQ(line.find_first_of("\t\n\x1B"), std::string::npos) << line;
}

using F = OnlineField;
// Nick rows are UTF-8. The bytes E2 98 83 form a valid character that Windows-1252 lacks, a lone
// FF is not UTF-8 at all, and C3 A9 is accepted because Windows-1252 has that letter.
const Case kCases[] = {
    {"Good", [](OnlineGame&) {}, std::nullopt, "", ""},
    {"RoomWithResourceLikeName", [](OnlineGame& g) { g.room = "a-b_c.1@muc.example.org"; },
     std::nullopt, "", ""},
    {"RoomEmpty", [](OnlineGame& g) { g.room = ""; }, F::Room, "type the room's address",
     "--xmpp : "},
    {"RoomWithoutAt", [](OnlineGame& g) { g.room = "bay.example.org"; }, F::Room, "has an \"@\"",
     "--xmpp bay.example.org: "},
    {"RoomWithTwoAts", [](OnlineGame& g) { g.room = "a@b@c"; }, F::Room,
     "that is not a room address", "--xmpp a@b@c: "},
    {"RoomWithSpace", [](OnlineGame& g) { g.room = "room with space@conference.localhost"; },
     F::Room, "with no spaces", "--xmpp room with space@conference.localhost: "},
    {"RoomWithTab", [](OnlineGame& g) { g.room = "bay\t@x"; }, F::Room, "not a room address",
     "--xmpp bay<09>@x: "},
    {"RoomWithoutName", [](OnlineGame& g) { g.room = "@x"; }, F::Room, "not a room address",
     "--xmpp @x: "},
    {"RoomWithoutService", [](OnlineGame& g) { g.room = "bay@"; }, F::Room, "not a room address",
     "--xmpp bay@: "},
    {"RoomWithNick", [](OnlineGame& g) { g.room = "bay@x/captain"; }, F::Room, "not a room address",
     "--xmpp bay@x/captain: "},
    {"NickEmpty", [](OnlineGame& g) { g.nick = ""; }, F::Nick, "type the name", "--nick: "},
    {"NickWithSpace", [](OnlineGame& g) { g.nick = "old salt"; }, F::Nick,
     "\"old salt\": a name cannot hold a space: try old_salt", "--nick: "},
    {"NickOutsideTheGamesCharacters", [](OnlineGame& g) { g.nick = "ship\xE2\x98\x83"; }, F::Nick,
     "the game cannot carry the character \xE2\x98\x83", "--nick: "},
    {"NickOfBrokenUtf8", [](OnlineGame& g) { g.nick = "ab\xFF"; }, F::Nick,
     "characters of Windows-1252", "--nick: "},
    {"NickWithSeparator", [](OnlineGame& g) { g.nick = "a\xC3\xBE"; }, F::Nick, "separators",
     "--nick: "},
    {"NickWithEscape", [](OnlineGame& g) { g.nick = "a\x1B[2J"; }, F::Nick, "control characters",
     "--nick: "},
    {"NickTooLong", [](OnlineGame& g) { g.nick = std::string(60, 'n'); }, F::Nick, "at most",
     "--nick: "},
    {"NickOfTheHostsAnnouncements", [](OnlineGame& g) { g.nick = "[enter]"; }, F::Nick, "announces",
     "--nick: "},
    {"NickInCodePage", [](OnlineGame& g) { g.nick = "Z\xC3\xA9ro"; }, std::nullopt, "", ""},
    {"ServerName", [](OnlineGame& g) { g.server = "xmpp.example.org"; }, std::nullopt, "", ""},
    {"ServerAndPort", [](OnlineGame& g) { g.server = "xmpp.example.org:5223"; }, std::nullopt, "",
     ""},
    {"ServerV6AndPort", [](OnlineGame& g) { g.server = "[2001:db8::1]:5222"; }, std::nullopt, "",
     ""},
    {"ServerBadPort", [](OnlineGame& g) { g.server = "xmpp.example.org:99999"; }, F::Server,
     "a port", "--server xmpp.example.org:99999: "},
    {"ServerEmptyPort", [](OnlineGame& g) { g.server = "host:"; }, F::Server, "a port",
     "--server host:: "},
    {"ServerV6Unclosed", [](OnlineGame& g) { g.server = "[::1"; }, F::Server, "in brackets",
     "--server [::1: "},
    {"ServerV6Bare", [](OnlineGame& g) { g.server = "::1:5222"; }, F::Server, "in brackets",
     "--server ::1:5222: "},
    {"ServerWithSpace", [](OnlineGame& g) { g.server = "a b"; }, F::Server, "host name",
     "--server a b: "},
    {"PlainToLoopbackV6",
     [](OnlineGame& g) {
         // The loopback check has to see the host without its brackets and port: "[::1]:5222"
         // counts as this machine, so insecure is allowed.
         g.server = "[::1]:5222";
         g.insecure = true;
     },
     std::nullopt, "", ""},
    {"PlainToLocalhost",
     [](OnlineGame& g) {
         // The name localhost counts as loopback too, with no port given.
         g.server = "localhost";
         g.insecure = true;
     },
     std::nullopt, "", ""},
    {"PlainToAnotherMachine",
     [](OnlineGame& g) {
         // The server is well formed by itself, as the ServerName row shows. Only its combination
         // with insecure is refused, so the problem belongs to Insecure and not to Server.
         g.server = "xmpp.example.org";
         g.insecure = true;
     },
     F::Insecure, "only for a server on this machine", "--insecure: "},
    {"PlainFoundThroughDns", [](OnlineGame& g) { g.insecure = true; }, F::Insecure, "without TLS",
     "--insecure: "},
    {"Account", [](OnlineGame& g) { g.jid = "me@example.org"; }, std::nullopt, "", ""},
    {"AccountWithResource", [](OnlineGame& g) { g.jid = "me@example.org/boat 2"; }, std::nullopt,
     "", ""},
    {"AccountWithoutAt", [](OnlineGame& g) { g.jid = "me"; }, F::Jid, "name@server", "--jid me: "},
    {"AccountWithTwoAts", [](OnlineGame& g) { g.jid = "me@a@b"; }, F::Jid, "name@server",
     "--jid me@a@b: "},
    {"AccountWithSpace", [](OnlineGame& g) { g.jid = "m e@example.org"; }, F::Jid, "name@server",
     "--jid m e@example.org: "},
};

INSTANTIATE_TEST_SUITE_P(Inputs, OnlineGameCheck, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(OnlineGameCheck, ListsEveryProblemInTheOrderOfTheFields) {
    // Starts from a default game, since each field under test is overwritten with a bad value. The
    // insecure flag stays at its default and so adds no entry.
    OnlineGame game;
    game.room = "a@b@c";
    game.nick = "a b";
    game.server = "[::1";
    game.jid = "me";
    std::vector<OnlineField> fields;
    for (const OnlineProblem& problem : game.Problems()) {
        fields.push_back(problem.field);
    }
    // Comparing whole vectors checks the count and the order together. The order matters because
    // Settings reports only the first problem.
    EXPECT_EQ(fields, (std::vector<OnlineField>{OnlineField::Room, OnlineField::Nick,
                                                OnlineField::Server, OnlineField::Jid}));
}

TEST(OnlineGameSettings, ServersSplitIntoHostAndPort) {
    std::string host;
    // Starts at a value that neither successful call yields, so a port that was never written
    // would show up.
    int port = 0;
    ASSERT_TRUE(SplitServer("127.0.0.1:5333", host, port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 5333);
    ASSERT_TRUE(SplitServer("xmpp.example.org", host, port));
    // With no port in the text, the call still succeeds and overwrites the earlier 5333 with -1.
    EXPECT_EQ(port, -1);
    // In turn: no host, a space, an empty port, port zero, an unclosed bracket, text after the
    // bracket, an "@", and a closing bracket that was never opened.
    for (const char* bad : {":5222", "a b", "host:", "host:0", "[::1", "[::1]x", "x@y", "a]:1"}) {
        EXPECT_FALSE(SplitServer(bad, host, port)) << bad;
    }
}

TEST(OnlineGameSettings, SplitTheServerChooseTheAccountAndSetThePace) {
    OnlineGame game = Good();
    game.nick = "Z\xC3\xA9ro";
    game.server = "[::1]:5222";
    // Accepted here only because the server above is loopback.
    game.insecure = true;
    game.owner = true;
    // Reused by the second call below, which must therefore overwrite what the first one stored.
    XmppRoomSettings settings;
    std::string error;
    ASSERT_TRUE(game.Settings(settings, error)) << error;
    // The brackets only separate the address from the port, so they are gone from the stored host.
    EXPECT_EQ(settings.server, "::1");
    EXPECT_EQ(settings.port, 5222);
    EXPECT_EQ(settings.name, "Z\xE9ro");  // as the game knows it
    // The room nick stays in UTF-8, with C3 A9 for the accented letter, while the game's name
    // above holds the single byte E9.
    EXPECT_EQ(settings.nick, game.nick);
    EXPECT_TRUE(settings.owner && settings.insecure);
    // The room's service is conference.example.org; dropping its first label leaves example.org.
    EXPECT_EQ(settings.account.domain, "example.org");  // anonymous, on the service's parent
    // Compared with a fresh settings object, so the test holds whatever the default interval is,
    // as long as an unset pace leaves it alone.
    EXPECT_EQ(settings.pingIntervalMs, XmppRoomSettings{}.pingIntervalMs);

    // A quicker pace takes every bound with it, the rejoin's included.
    game.pingMs = 200;
    // Zero has to arrive as a real value and not be taken for "not set".
    game.enterWaitMs = 0;
    game.jid = "me@example.net";
    game.password = "s3cret";
    ASSERT_TRUE(game.Settings(settings, error)) << error;
    // Worked from a pace of 200: the timeout is 300, one and a half times the pace, the first
    // rejoin delay equals the pace, and the longest delay is 800, four times the pace.
    EXPECT_EQ(settings.pingIntervalMs, 200);
    EXPECT_EQ(settings.pingTimeoutMs, 300);
    EXPECT_EQ(settings.rejoinDelayMs, 200);
    EXPECT_EQ(settings.rejoinMostMs, 800);
    EXPECT_EQ(settings.enterWaitMs, 0);
    EXPECT_EQ(settings.account.jid, "me@example.net");
    EXPECT_EQ(settings.account.password, "s3cret");
}

TEST(OnlineGameSettings, RefuseWithTheFirstProblemOrTheAccountsReason) {
    OnlineGame game = Good();
    game.room = "a@b@c";
    // A second problem, so that the test can tell whether the first one is the one reported.
    game.nick = "a b";
    XmppRoomSettings settings;
    std::string error;
    EXPECT_FALSE(game.Settings(settings, error));
    // The error is the full command line wording, so here it starts with "--xmpp a@b@c: ".
    EXPECT_EQ(error, game.CommandLineWords(game.Problems().front()));
    game = Good();
    // Problems() accepts an account without a password, as the Account row shows, so this refusal
    // comes from a later step inside Settings.
    game.jid = "me@example.org";  // and no password
    EXPECT_FALSE(game.Settings(settings, error));
    EXPECT_NE(error.find("needs a password"), std::string::npos) << error;
}

}  // namespace
}  // namespace ironwake::zorvex
