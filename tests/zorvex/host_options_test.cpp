/*
 * Checks what ParseHostOptions makes of a command line: the local game's options, the computer
 * players', the chat room's and the recording's. A refused line gives no options and puts the
 * reason in error, of which the tests look for a telling part. Two tables drive the plain cases,
 * each through its own parameterised test, and single tests cover the rest. The last one runs the
 * other way as well, turning an OnlineGame into arguments and parsing them back.
 */
#include "zorvex/host_options.h"

#include <gtest/gtest.h>

#include <tuple>

namespace ironwake::zorvex {
namespace {

using Args = std::vector<std::string>;

// An empty error marks a line that must be accepted. With any other error the test stops after
// checking the refusal, so game and names in such a row are not compared.
struct OptionsCase {
    const char* label;
    Args args;
    std::optional<std::string> game;
    Args names;
    std::string error;  // a part of it, when refused
};

// Test names carry the label; this keeps the bytes out of them.
void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.label;
}

class OptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(OptionsTest, AreRead) {
    std::string error;
    std::optional<HostOptions> options = ParseHostOptions(GetParam().args, error);
    if (!GetParam().error.empty()) {
        EXPECT_FALSE(options.has_value());
        EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
        return;
    }
    // Stops here when nothing was parsed, because the lines below dereference the options.
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->gamePath, GetParam().game);
    EXPECT_EQ(options->names, GetParam().names);
}

// Options and names may be mixed, and a value may follow its option or an equals sign. After "--"
// everything is a name, so "-style" and "--game" come back as two names there, while "-style"
// alone is an unknown option. An empty argument and a lone dash count as names.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, OptionsTest,
    ::testing::Values(
        OptionsCase{"NamesOnly", {"alice", "bob"}, std::nullopt, {"alice", "bob"}, ""},
        OptionsCase{"GameFirst", {"--game", "/g", "alice"}, "/g", {"alice"}, ""},
        OptionsCase{"GameBetweenNames", {"alice", "--game=/g", "bob"}, "/g", {"alice", "bob"}, ""},
        OptionsCase{
            "DashesEndOptions", {"--", "-style", "--game"}, std::nullopt, {"-style", "--game"}, ""},
        OptionsCase{"EmptyAndDashAreNames", {"", "-"}, std::nullopt, {"", "-"}, ""},
        OptionsCase{"UnknownOption", {"-style", "a"}, std::nullopt, {}, "unknown option -style"},
        OptionsCase{"GameWithoutPath", {"a", "--game"}, std::nullopt, {}, "--game needs"},
        OptionsCase{"GameEmpty", {"--game=", "a"}, std::nullopt, {}, "--game needs"},
        OptionsCase{"GameTwice",
                    {"--game", "/g", "--game=/h", "a"},
                    std::nullopt,
                    {},
                    "--game is given twice"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return info.param.label; });

// Bot path and level are optional values, so a row can tell an option that was not given (nullopt)
// from one given with a value.
struct BotOptionsCase {
    const char* label;
    Args args;
    std::optional<std::string> bot;
    std::optional<std::string> level;
    Args names;
    std::string error;  // a part of it, when refused
};

// The test library finds this overload through the namespace of its argument, so it must stay
// beside the struct.
void PrintTo(const BotOptionsCase& c, std::ostream* os) {
    *os << c.label;
}

class BotOptionsTest : public ::testing::TestWithParam<BotOptionsCase> {};

TEST_P(BotOptionsTest, AreRead) {
    const BotOptionsCase& c = GetParam();
    std::string error;
    std::optional<HostOptions> options = ParseHostOptions(c.args, error);
    if (!c.error.empty()) {
        EXPECT_FALSE(options.has_value());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        return;
    }
    ASSERT_TRUE(options.has_value()) << error;
    EXPECT_EQ(options->botPath, c.bot);
    EXPECT_EQ(options->botLevel, c.level);
    EXPECT_EQ(options->names, c.names);
}

// The prefix in bot:hal is left in the name, and the level keeps its capital as typed in Normal. A
// level other than the three is refused while parsing, and so is a bot level together with a chat
// room. The last row guards the match on whole option names: --botlevel must not pass as --bot
// with something after it.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, BotOptionsTest,
    ::testing::Values(
        BotOptionsCase{"PrefixedNamesStayAsTyped",
                       {"you", "bot:hal"},
                       std::nullopt,
                       std::nullopt,
                       {"you", "bot:hal"},
                       ""},
        BotOptionsCase{"BotAndLevel",
                       {"--bot", "/b", "--bot-level=Normal", "bot:hal"},
                       "/b",
                       "Normal",
                       {"bot:hal"},
                       ""},
        BotOptionsCase{"BotInline", {"--bot=/b", "a"}, "/b", std::nullopt, {"a"}, ""},
        BotOptionsCase{"LevelUnknown",
                       {"--bot-level", "expert", "bot:a"},
                       std::nullopt,
                       std::nullopt,
                       {},
                       "--bot-level expert: the level is easy, normal or hard"},
        BotOptionsCase{"LevelMissing",
                       {"bot:a", "--bot-level"},
                       std::nullopt,
                       std::nullopt,
                       {},
                       "--bot-level needs a value"},
        BotOptionsCase{"BotEmpty", {"--bot=", "a"}, std::nullopt, std::nullopt, {}, "--bot needs"},
        BotOptionsCase{"BotTwice",
                       {"--bot", "/b", "--bot", "/c", "a"},
                       std::nullopt,
                       std::nullopt,
                       {},
                       "--bot is given twice"},
        BotOptionsCase{"NotOverAChatServer",
                       {"--xmpp", "r@conference.example.org", "--nick", "a", "--bot-level", "easy"},
                       std::nullopt,
                       std::nullopt,
                       {},
                       "play in a local room only"},
        BotOptionsCase{"BotIsNotAPrefixOfItsLevel",
                       {"--botlevel", "hard"},
                       std::nullopt,
                       std::nullopt,
                       {},
                       "unknown option --botlevel"}),
    [](const ::testing::TestParamInfo<BotOptionsCase>& info) { return info.param.label; });

// Help is recognised alone and after a name, in its long and its short form. The parts listed
// below tie the help text to the options, console commands, variables and signal it has to
// mention, so rewording one of them there means changing it here.
TEST(Options, HelpIsRecognisedAndDocumentsTheConsole) {
    std::string error;
    EXPECT_TRUE(ParseHostOptions({"--help"}, error)->help);
    EXPECT_TRUE(ParseHostOptions({"a", "-h"}, error)->help);
    std::string help = HostHelpText();
    for (const char* part : {"--game PATH", "--bot PATH", "--bot-level", "bot:NAME", "enter NAME",
                             "guest NAME", "leave NAME", "say NAME TEXT", "who", "quit",
                             "IRONWAKE_WINDOW_POS", "ZORVEX_RUNTIME_DIR", "SIGTERM"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
}

}  // namespace
TEST(Options, RoomsInvitationsAndLinks) {
    std::string error;
    // The link's scheme and its ?join are stripped, which leaves the bare room address. --invite
    // may be repeated in either spelling, and the invitations keep the order in which they were
    // given.
    std::optional<HostOptions> link =
        ParseHostOptions({"--xmpp", "xmpp:bay@conference.example.org?join", "--nick", "a",
                          "--invite", "f@example.org", "--invite=g@example.org/phone"},
                         error);
    ASSERT_TRUE(link) << error;
    EXPECT_EQ(link->xmpp->room, "bay@conference.example.org");
    EXPECT_EQ(link->xmpp->invite,
              (std::vector<std::string>{"f@example.org", "g@example.org/phone"}));
    // Listing rooms needs no room and no nick. The service goes to rooms, while the account still
    // lands in xmpp, which is therefore set although --xmpp was not given.
    std::optional<HostOptions> rooms = ParseHostOptions(
        {"--rooms", "conference.example.org", "--jid", "me@example.org", "--insecure"}, error);
    ASSERT_TRUE(rooms) << error;
    EXPECT_EQ(rooms->rooms.value_or(""), "conference.example.org");
    EXPECT_EQ(rooms->xmpp->jid, "me@example.org");

    // Each row pairs a command line with a part of its refusal. The second argument labels the
    // failure messages, so a row needs at least two arguments.
    const std::pair<std::vector<std::string>, const char*> refused[] = {
        {{"--xmpp", "xmpp:bay@c.example?message", "--nick", "a"}, "not for joining a room"},
        {{"--xmpp", "r@c.example", "--nick", "a", "--invite", "friend"}, "name@server"},
        {{"--xmpp", "r@c.example", "--nick", "a", "--invite", "f @example.org"}, "name@server"},
        {{"--invite", "f@example.org", "a"}, "--invite goes with --xmpp"},
        {{"--rooms", "bay@c.example"}, "the chat service alone"},
        {{"--rooms", "c.example", "--nick", "a"}, "--nick goes with --xmpp, not with --rooms"},
        {{"--rooms", "c.example", "--xmpp", "r@c.example"}, "give one of them"},
        {{"--rooms", "c.example", "a"}, "no NAME goes with it"},
        {{"--rooms", "c.example", "--rooms", "d.example"}, "--rooms is given twice"},
    };
    for (const auto& [args, words] : refused) {
        // Without this, the words left by an earlier row could satisfy the search below.
        error.clear();
        EXPECT_FALSE(ParseHostOptions(args, error)) << args[1];
        EXPECT_NE(error.find(words), std::string::npos) << args[1] << ": " << error;
    }
}

}  // namespace ironwake::zorvex

namespace ironwake::zorvex {
namespace {

TEST(Options, RecordingIsOnByDefaultAndTheCommandLineMovesOrStopsIt) {
    std::string error;
    std::optional<HostOptions> plain = ParseHostOptions({"ann"}, error);
    ASSERT_TRUE(plain);
    // With none of the recording options given, all three fields stay unset, so whoever reads them
    // can tell the default from a choice.
    EXPECT_FALSE(plain->recordDir || plain->noRecord || plain->recordChat);

    // --record takes the argument after it as its folder, but --record-chat takes none, so ann is
    // still read as a name.
    std::optional<HostOptions> moved =
        ParseHostOptions({"--record", "/tmp/m", "--record-chat", "ann"}, error);
    ASSERT_TRUE(moved) << error;
    EXPECT_EQ(moved->recordDir, "/tmp/m");
    EXPECT_TRUE(moved->recordChat);
    EXPECT_EQ(moved->names, std::vector<std::string>{"ann"});

    std::optional<HostOptions> none = ParseHostOptions({"--no-record", "ann"}, error);
    ASSERT_TRUE(none) << error;
    EXPECT_TRUE(none->noRecord);

    // Either option is accepted alone; together they contradict each other and are refused rather
    // than letting one win. --record without a folder is refused too.
    EXPECT_FALSE(ParseHostOptions({"--no-record", "--record=/tmp/m", "ann"}, error));
    EXPECT_NE(error.find("--no-record goes with neither"), std::string::npos) << error;
    EXPECT_FALSE(ParseHostOptions({"--record"}, error));
}

}  // namespace
}  // namespace ironwake::zorvex

namespace ironwake::zorvex {
namespace {

// The room window starts a zorvex-host for each computer player it brings
// into an online room: the host has to read back the very game it was given.
TEST(Options, AnOnlineGamesOwnArgumentsAreReadBackAsThatGame) {
    // The three games differ in how the host signs in: with a domain and no account, with an
    // account whose password comes through a descriptor, and with an account whose password lies
    // in a file. Each is a copy of the one before, so fields that do not fit the new way have to
    // be reset.
    OnlineGame anonymous;
    anonymous.room = "bay@conference.example.org";
    anonymous.nick = "hal";
    // An IPv6 address has colons of its own, so the brackets keep the port apart, and both must
    // survive the trip.
    anonymous.server = "[::1]:5222";
    anonymous.insecure = true;
    anonymous.owner = true;
    anonymous.domain = "anon.example.org";
    anonymous.invite = {"f@example.org", "g@example.org/phone"};
    OnlineGame lent = anonymous;
    lent.domain.clear();
    lent.owner = false;
    lent.invite.clear();
    lent.jid = "me@example.org/ironwake-hal";
    // The number is only written into the arguments and read back; the test opens no such
    // descriptor.
    lent.passwordFd = 7;
    OnlineGame filed = lent;
    // Back to -1, the value for no descriptor, so that the file is the only source of the
    // password.
    filed.passwordFd = -1;
    filed.passwordFile = "/home/me/.pw";
    for (const OnlineGame& game : {anonymous, lent, filed}) {
        std::string error;
        // The arguments go straight from HostArguments to the parser, so an option renamed or
        // added on one side alone makes this test fail.
        std::optional<HostOptions> read =
            ParseHostOptions(game.HostArguments("/usr/games/ironwake-bot"), error);
        ASSERT_TRUE(read && read->xmpp) << error;
        const OnlineGame& back = *read->xmpp;
        EXPECT_EQ(read->gamePath.value_or(""), "/usr/games/ironwake-bot");
        // Compares the fields pairwise through references, in the same order on both sides. A
        // field added to OnlineGame is not checked until it stands in both lists.
        EXPECT_EQ(std::tie(back.room, back.nick, back.owner, back.server, back.insecure, back.jid,
                           back.passwordFile, back.passwordFd, back.domain, back.invite),
                  std::tie(game.room, game.nick, game.owner, game.server, game.insecure, game.jid,
                           game.passwordFile, game.passwordFd, game.domain, game.invite))
            << game.nick << " " << game.jid;
    }
}

}  // namespace
}  // namespace ironwake::zorvex
