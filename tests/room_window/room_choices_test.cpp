// The room window's checks, words and memory, without a screen.
#include "room_window/room_choices.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QSettings>
#include <fstream>
#include <sstream>

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "xmpp/xmpp_refusal.h"

namespace ironwake::zorvex::window {
namespace {

// Exercises the window's form checks, its failure wording and its saved settings by calling the
// functions directly, with no window or chat server. Most tests start from Online(), a set of
// choices that passes CheckOnlineGame even with an empty password, and then spoil or fill in what
// they are about, so a problem reported can be traced to that change. One test also runs the real
// zorvex-host with the same bad input and compares its error lines with the window's sentences.
// The memory tests write settings files inside a temporary directory and read them back. Changing
// Online() therefore affects nearly every expectation below.
RoomChoices Online() {
    RoomChoices choices;
    choices.nick = "captain";
    choices.room = "bay@conference.example.org";
    choices.anonymous = true;
    return choices;
}

// One way of spoiling a good form. The change is a plain function pointer, so the lambdas in the
// table cannot capture anything.
struct OnlineCase {
    const char* name;
    void (*change)(RoomChoices&);
    const char* password;
    Field field;
    const char* says;  // part of the message beside the field
};

// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter. Without
// it the struct would be dumped as raw bytes, mostly pointer values that tell a reader nothing.
void PrintTo(const OnlineCase& c, std::ostream* out) {
    *out << c.name;
}

class OnlineChecks : public ::testing::TestWithParam<OnlineCase> {};

// Exactly one problem is demanded, so a check that also blames a second field fails here. The size
// assertion ends the test before problems[0] is read from an empty list.
TEST_P(OnlineChecks, PutTheProblemBesideItsField) {
    RoomChoices choices = Online();
    GetParam().change(choices);
    std::vector<FieldProblem> problems = CheckOnlineGame(choices, GetParam().password);
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "none" : problems[0].text);
    EXPECT_EQ(problems[0].field, GetParam().field);
    EXPECT_NE(problems[0].text.find(GetParam().says), std::string::npos) << problems[0].text;
}

// Each row must break one rule only. Rows that stay anonymous pass an empty password, which is no
// problem without an account; the first two account rows pass "secret" so that the password does
// not add a second problem. In NickOutsideTheGamesCharacters the message must quote the multi-byte
// character whole, not just its first byte.
const OnlineCase kOnlineCases[] = {
    {"RoomWithoutAt", [](RoomChoices& c) { c.room = "bay.example.org"; }, "", Field::Room,
     "has an \"@\""},
    {"RoomEmpty", [](RoomChoices& c) { c.room = ""; }, "", Field::Room, "Type the room"},
    {"RoomWithoutService", [](RoomChoices& c) { c.room = "bay@"; }, "", Field::Room,
     "not a room address"},
    {"RoomWithSpace", [](RoomChoices& c) { c.room = "the bay@conference.example.org"; }, "",
     Field::Room, "no spaces"},
    {"NickWithSpace", [](RoomChoices& c) { c.nick = "old salt"; }, "", Field::Nick, "try old_salt"},
    {"NickEmpty", [](RoomChoices& c) { c.nick = ""; }, "", Field::Nick, "Type the name"},
    {"NickOutsideTheGamesCharacters", [](RoomChoices& c) { c.nick = "ship\xE2\x98\x83"; }, "",
     Field::Nick, "cannot carry the character \xE2\x98\x83"},
    {"NickWithSeparator", [](RoomChoices& c) { c.nick = "a\xC3\xBE"; }, "", Field::Nick,
     "separators"},
    {"NickTooLong", [](RoomChoices& c) { c.nick = std::string(60, 'n'); }, "", Field::Nick,
     "at most"},
    {"NickOfTheHostsAnnouncements", [](RoomChoices& c) { c.nick = "[enter]"; }, "", Field::Nick,
     "announces"},
    {"ServerWithBadPort", [](RoomChoices& c) { c.server = "xmpp.example.org:99999"; }, "",
     Field::Server, "port"},
    {"PlainToAnotherMachine",
     [](RoomChoices& c) {
         // The host name alone is acceptable; it is the pairing with plain that is refused, and
         // the message belongs to the server field.
         c.server = "xmpp.example.org";
         c.plain = true;
     },
     "", Field::Server, "only for a server on this machine"},
    {"AccountWithoutJid", [](RoomChoices& c) { c.anonymous = false; }, "secret", Field::Jid,
     "Type your account"},
    {"JidWithoutAt",
     [](RoomChoices& c) {
         c.anonymous = false;
         c.jid = "captain";
     },
     "secret", Field::Jid, "name@server"},
    {"AccountWithEmptyPassword",
     [](RoomChoices& c) {
         // The account is well formed here, which leaves the empty password as the only thing to
         // report.
         c.anonymous = false;
         c.jid = "captain@example.org";
     },
     "", Field::Password, "password"},
};

// The generator puts the row's name into the test name in place of an index. GoogleTest wants
// these names unique and made of letters and digits, so a new row's name can have no spaces or
// dashes.
INSTANTIATE_TEST_SUITE_P(BadInput, OnlineChecks, ::testing::ValuesIn(kOnlineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoomChecks, AcceptWhatCanBePlayed) {
    EXPECT_TRUE(CheckOnlineGame(Online(), "").empty());
    RoomChoices account = Online();
    account.anonymous = false;
    account.jid = "captain@example.org";
    // A bracketed IPv6 loopback address with a port counts as this machine, which is why plain is
    // accepted on the next line while it is refused for xmpp.example.org.
    account.server = "[::1]:5222";
    account.plain = true;
    account.nick = "Z\xC3\xA9ro";  // é is in the game's characters
    EXPECT_TRUE(CheckOnlineGame(account, "secret").empty());
    EXPECT_TRUE(CheckComputerGame(account).empty());
}

// Both problems are reported in one call, the count before the level. Five is one more than the
// four players allowed.
TEST(RoomChecks, ComputerGameWantsOneToFourPlayersOfAKnownLevel) {
    RoomChoices choices = Online();
    choices.botCount = 5;
    choices.botLevel = "expert";
    std::vector<FieldProblem> problems = CheckComputerGame(choices);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].field, Field::BotCount);
    EXPECT_EQ(problems[1].field, Field::BotLevel);
}

TEST(RoomChecks, ComputerPlayersNeverShareThePlayersName) {
    EXPECT_EQ(ComputerGameNames("you", 2), (std::vector<std::string>{"you", "bot:hal", "bot:kit"}));
    // The comparison ignores case: "HAL" rules out hal, and the four computers are then the next
    // names in order, kit, ada, max and eve. Four computers beside a clashing player thus need a
    // list of at least five names.
    EXPECT_EQ(ComputerGameNames("HAL", 4),
              (std::vector<std::string>{"HAL", "bot:kit", "bot:ada", "bot:max", "bot:eve"}));
}

// The command line refuses what the window refuses, in the same words: each
// of the window's sentences is a line of zorvex-host's after the option.
TEST(RoomChecks, TheCommandLineRefusesTheSameInTheSameWords) {
    struct Input {
        const char* label;
        void (*change)(RoomChoices&);
    };
    // The last row spoils several fields at once, so it also checks that the command line reports
    // its problems in the window's order.
    const Input inputs[] = {
        {"RoomWithTwoAts", [](RoomChoices& c) { c.room = "a@b@c"; }},
        {"RoomWithSpace", [](RoomChoices& c) { c.room = "room with space@conference.localhost"; }},
        {"RoomWithoutService", [](RoomChoices& c) { c.room = "bay@"; }},
        {"NickWithSpace", [](RoomChoices& c) { c.nick = "old salt"; }},
        {"NickOutsideTheGamesCharacters", [](RoomChoices& c) { c.nick = "ship\xE2\x98\x83"; }},
        {"ServerV6Unclosed", [](RoomChoices& c) { c.server = "[::1"; }},
        {"PlainToAnotherMachine",
         [](RoomChoices& c) {
             c.server = "xmpp.example.org";
             c.plain = true;
         }},
        {"JidWithoutAt",
         [](RoomChoices& c) {
             c.anonymous = false;
             c.jid = "captain";
         }},
        {"AllAtOnce",
         [](RoomChoices& c) {
             c.room = "a b@c";
             c.nick = "a b";
             c.server = "h:0";
             c.anonymous = false;
             c.jid = "@x";
         }},
    };
    ::ironwake::testing::TempDir tmp;
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.label);
        RoomChoices choices = Online();
        input.change(choices);
        // The same password goes to zorvex-host through its environment below, so neither side has
        // a missing password to complain of.
        const std::vector<FieldProblem> shown = CheckOnlineGame(choices, "secret");
        ASSERT_FALSE(shown.empty());

        std::vector<std::string> args = {ZORVEX_HOST_PATH, "--game", "/bin/true", "--xmpp",
                                         choices.room,     "--nick", choices.nick};
        // An option is passed only when the choice is set. Leaving out --jid is how the command
        // line asks for an anonymous login, and --insecure is its form of plain.
        if (!choices.server.empty()) {
            args.insert(args.end(), {"--server", choices.server});
        }
        if (choices.plain) {
            args.push_back("--insecure");
        }
        if (!choices.anonymous) {
            args.insert(args.end(), {"--jid", choices.jid});
        }
        const std::string err = tmp / (std::string(input.label) + ".err");
        {
            ::ironwake::testing::ChildProcess host(args, {{"ZORVEX_XMPP_PASSWORD", "secret"}}, err,
                                                   "",
                                                   ::ironwake::testing::ChildProcess::Input::kNone);
            // WaitFor gives a raw wait status, so it has to be unpacked: a host killed by a signal
            // fails the first assertion, and only a normal exit with code 2 counts as a refusal.
            const int status = host.WaitFor(10000);
            ASSERT_TRUE(WIFEXITED(status)) << "zorvex-host did not refuse";
            EXPECT_EQ(WEXITSTATUS(status), 2);
        }
        std::ifstream in(err);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            // The closing hint about --help belongs to no single problem. Dropping it leaves one
            // line for each problem, which the size comparison below relies on.
            if (line.rfind("Run zorvex-host --help", 0) != 0) {
                lines.push_back(line);
            }
        }
        ASSERT_EQ(lines.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            // The window's sentence, as the phrase the command line ends with.
            std::string phrase = shown[i].text.substr(0, shown[i].text.size() - 1);
            // Only the first letter is lowered, so a nick or address later in the sentence keeps
            // its case. A sentence "Type it again." is compared as "type it again". The cast
            // matters because tolower is undefined for a negative char.
            phrase[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(phrase[0])));
            // The text between the leading dashes and the last colon is left open, so the option's
            // own name is not checked here.
            EXPECT_TRUE(lines[i].starts_with("zorvex-host: --") &&
                        lines[i].ends_with(": " + phrase))
                << lines[i] << "\n  the window: " << shown[i].text;
        }
    }
}

// A failure names the host the connection went to.
TEST(RoomFailures, NameWhereTheConnectionWent) {
    struct Where {
        bool anonymous;
        const char* jid;
        const char* server;
        const char* named;
    };
    const Where cases[] = {
        {true, "", "", "nothing answers for example.org."},
        {false, "captain@sea.example.net/deck", "", "nothing answers for sea.example.net."},
        {true, "", "127.0.0.1:5333", "nothing answers for 127.0.0.1:5333."},
    };
    for (const Where& c : cases) {
        RoomChoices choices = Online();
        choices.anonymous = c.anonymous;
        choices.jid = c.jid;
        choices.server = c.server;
        const std::string text =
            ExplainFailure("cannot reach the room r: the server refused the connection", choices);
        EXPECT_NE(text.find(c.named), std::string::npos) << text;
    }
}

// The host's own reasons, as it reports them, and what the player is told.
TEST(RoomFailures, SayWhatWentWrongAndWhatToTry) {
    RoomChoices choices = Online();
    choices.jid = "captain@example.org";
    // Every listed part must appear in the explanation. The last two rows have no advice of their
    // own: the host's reason comes back whole, with a capital letter and a full stop added.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"cannot reach the room r: the server's name cannot be resolved",
         {"Server not found", "nothing answers for example.org."}},
        {"cannot reach the room r: the server refused the connection", {"Server not found"}},
        {"cannot reach the room r: the server offers no TLS (--insecure allows ...)",
         {"TLS refused"}},
        {"cannot reach the room r: TLS could not be set up, or the server's certificate was "
         "refused",
         {"TLS refused"}},
        {"cannot reach the room r: the login was refused (wrong JID or password?)",
         {"Wrong password", "captain@example.org"}},
        {"cannot reach the room r: the server offers no way of logging in that we know",
         {"choose \"My account\""}},
        {"cannot enter the room bay@conference.example.org as captain: the room renamed us to x",
         {"Cannot enter the room bay@conference.example.org as captain: the room renamed us to "
          "x."}},
        {"cannot reach the room r: the connection broke",
         {"Cannot reach the room r: the connection broke."}},
    };
    for (const auto& [why, parts] : cases) {
        const std::string text = ExplainFailure(why, choices);
        for (const char* part : parts) {
            EXPECT_NE(text.find(part), std::string::npos) << why << " -> " << text;
        }
    }
}

// The room's own refusals are in words already: the window shows them as
// sentences, without the host's prefix.
TEST(RoomFailures, ARoomsRefusalIsShownInItsOwnWords) {
    const RoomChoices choices = Online();
    for (const char* condition : {"not-authorized", "registration-required", "conflict",
                                  "remote-server-not-found", "item-not-found"}) {
        // The expected words come from EntryRefusal itself, so rewording a refusal needs no change
        // here. What is tested is that the prefix naming the room goes, the first letter becomes a
        // capital and a full stop is added.
        std::string words = EntryRefusal(condition, {choices.room, choices.nick});
        const std::string text =
            ExplainFailure("cannot enter the room " + choices.room + ": " + words, choices);
        words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
        EXPECT_EQ(text, words + ".") << condition;
    }
}

TEST(RoomMemory, KeepsTheChoicesAndNeverAPassword) {
    ::ironwake::testing::TempDir tmp;
    const std::string file = tmp / "room.conf";
    RoomChoices choices = Online();
    choices.botCount = 3;
    choices.botLevel = "easy";
    choices.anonymous = false;
    choices.jid = "captain@example.org";
    choices.owner = true;
    choices.server = "127.0.0.1:5222";
    choices.plain = true;
    choices.hints = false;
    choices.onlineBotCount = 2;
    choices.onlineBotLevel = "hard";
    {
        // The inner scope matters: QSettings writes pending changes to disk when it is destroyed,
        // and the file is read both through a second QSettings and as raw text below.
        QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
        SaveChoices(settings, choices);
    }
    QSettings settings(QString::fromStdString(file), QSettings::IniFormat);
    RoomChoices back = LoadChoices(settings);
    EXPECT_EQ(back.nick, choices.nick);
    EXPECT_EQ(back.botCount, 3);
    EXPECT_EQ(back.botLevel, "easy");
    EXPECT_EQ(back.room, choices.room);
    EXPECT_EQ(back.server, choices.server);
    EXPECT_TRUE(back.plain);
    EXPECT_FALSE(back.anonymous);
    EXPECT_EQ(back.jid, choices.jid);
    EXPECT_TRUE(back.owner);
    EXPECT_FALSE(back.hints);
    EXPECT_EQ(back.onlineBotCount, 2);
    EXPECT_EQ(back.onlineBotLevel, "hard");
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    // The first letter is left out so that "Password" and "password" are both caught, whether as a
    // key or in a value.
    EXPECT_EQ(text.str().find("assword"), std::string::npos) << text.str();
}

TEST(RoomMemory, OnlyAPlainFileKeepsTheChoices) {
    ::ironwake::testing::TempDir tmp;
    const std::string plain = tmp / "plain.conf";
    { std::ofstream(plain) << "[online]\n"; }
    // Opening a fifo for reading normally blocks until a writer appears, so a check that simply
    // opened the path would hang on this case.
    const std::string fifo = tmp / "fifo.conf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string loop = tmp / "loop.conf";
    // The link points to itself, so resolving it fails with an error other than a missing file.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const std::string linked = tmp / "linked.conf";
    ASSERT_EQ(symlink(plain.c_str(), linked.c_str()), 0);
    // An empty text means the file can be used. A missing file is usable, since a first run has
    // none, and a link is judged by what it points to.
    const std::pair<std::string, const char*> cases[] = {
        {plain, ""},
        {linked, ""},
        {tmp / "missing.conf", ""},
        {fifo, "is not a plain file"},
        {tmp.Path(), "is not a plain file"},
        {loop, "cannot be read"},
    };
    for (const auto& [path, says] : cases) {
        const std::string why = UnusableChoicesFile(path);
        if (*says == '\0') {
            EXPECT_EQ(why, "") << path;
        } else {
            EXPECT_NE(why.find(path + " " + says), std::string::npos) << why;
        }
    }
}

TEST(RoomMemory, OutOfRangeValuesFallBackToWhatCanBePlayed) {
    ::ironwake::testing::TempDir tmp;
    QSettings settings(QString::fromStdString(tmp / "room.conf"), QSettings::IniFormat);
    // The raw keys are written directly because SaveChoices is not what is tested. They must be
    // kept the same as the keys LoadChoices reads. Counts move to the nearest limit, 9 to
    // kMaxComputerPlayers and -3 to 0, while an unknown level becomes "normal".
    settings.setValue("computer/players", 9);
    settings.setValue("computer/level", "godlike");
    settings.setValue("online/computers", -3);
    settings.setValue("online/computerLevel", "godlike");
    RoomChoices back = LoadChoices(settings);
    EXPECT_EQ(back.onlineBotCount, 0);
    EXPECT_EQ(back.onlineBotLevel, "normal");
    EXPECT_EQ(back.botCount, kMaxComputerPlayers);
    EXPECT_EQ(back.botLevel, "normal");
    EXPECT_TRUE(CheckComputerGame(back).size() <= 1);  // only the nick may be missing
}

// The settings file does not exist yet, so these values are LoadChoices' own defaults.
TEST(RoomMemory, AFirstRunPlaysNormalComputersWithHints) {
    ::ironwake::testing::TempDir tmp;
    QSettings settings(QString::fromStdString(tmp / "room.conf"), QSettings::IniFormat);
    RoomChoices back = LoadChoices(settings);
    EXPECT_EQ(back.botLevel, "normal");
    EXPECT_TRUE(back.hints);
}

}  // namespace
}  // namespace ironwake::zorvex::window
