#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/transport/registry_file.h"
#include "protocol/catalogue.h"
#include "tests/support/datagram_flood.h"
#include "tests/support/room_fixture.h"

namespace ironwake::zorvex::testing {
namespace {

// The raw separator bytes, for building texts to send; reports show them as <FF> and <FE>. They
// are joined on with + because a hex escape takes in every hex digit after it: written in one
// literal, the c of chat would become part of the number.
const std::string FF = "\xFF";
const std::string FE = "\xFE";

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// Counts each entry a game heard, its own included, so a room of two is complete for a game once
// this holds two lines. The owner line does not count.
Lines Entries(const Lines& received) {
    Lines entries;
    std::copy_if(received.begin(), received.end(), std::back_inserter(entries),
                 [](const std::string& line) { return line.rfind("[ENTER]", 0) == 0; });
    return entries;
}

// Keeps the order of arrival, which the tests compare between games.
Lines Chats(const Lines& received) {
    Lines chats;
    std::copy_if(received.begin(), received.end(), std::back_inserter(chats),
                 [](const std::string& line) { return Has(line, "<FF>chat<FE>"); });
    return chats;
}

using HostTest = RoomFixture;

struct RefusalCase {
    const char* label;
    std::vector<std::string> args;
    int status;
    std::string message;  // a part of standard error
};

// Test names carry the label; this keeps the bytes out of them.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

// The fixture is a test class already, so only the parameter interface is added; TestWithParam
// would bring in a second test base.
class HostRefuses : public RoomFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(HostRefuses, BeforeAnythingStarts) {
    StartHost({GetParam().args});
    ASSERT_EQ(WaitHostExit(5000), GetParam().status);
    EXPECT_TRUE(Has(Stderr(), GetParam().message)) << Stderr();
    // The name of 10000 letters is what puts this to the test: the message may quote only its
    // first 60 and an ellipsis.
    EXPECT_LT(Stderr().size(), 1000u) << "a refusal echoes all of what it refuses";
    EXPECT_EQ(Stdout(), "");
    EXPECT_FALSE(AnyReport()) << "a game was started";
    EXPECT_TRUE(std::filesystem::is_empty(runtimeDir)) << "an endpoint was made";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, HostRefuses,
    ::testing::Values(
        RefusalCase{"NoNames", {"--game", "%GAME%"}, 2, "give at least one player name"},
        RefusalCase{"UnknownOption", {"--gmae", "%GAME%", "a"}, 2, "unknown option --gmae"},
        RefusalCase{"GameWithoutPath", {"a", "--game"}, 2, "--game needs the path"},
        RefusalCase{"GameMissing",
                    {"--game", "/nonexistent/ironwake", "a"},
                    2,
                    "--game /nonexistent/ironwake: No such file or directory"},
        RefusalCase{
            "GameNotAFile", {"--game", "/dev/null", "a"}, 2, "--game /dev/null: not a file"},
        RefusalCase{"NameWithSpace", {"--game", "%GAME%", "a b"}, 2, "cannot hold a space"},
        RefusalCase{"EmptyName", {"--game", "%GAME%", "a", ""}, 2, "cannot be empty"},
        RefusalCase{"NameWithControl", {"--game", "%GAME%", "a\x01"}, 2, "control characters"},
        RefusalCase{"NameWithSeparator",
                    {"--game", "%GAME%", "\xC3\xBFves"},
                    2,
                    "the channel's separators"},
        RefusalCase{"NameOutsideCodePage",
                    {"--game", "%GAME%", "\xE5\x90\x8D"},
                    2,
                    "characters of Windows-1252"},
        RefusalCase{
            "NameTooLong", {"--game", "%GAME%", std::string(50, 'x')}, 2, "at most 49 bytes"},
        RefusalCase{"NameFarTooLong",
                    {"--game", "%GAME%", std::string(10000, 'x')},
                    2,
                    "\"" + std::string(60, 'x') +
                        "\xE2\x80\xA6\": a name can have at most 49 bytes "
                        "in Windows-1252, this one has 10000"},
        RefusalCase{"NamesDifferInCase",
                    {"--game", "%GAME%", "Jos\xC3\xA9", "JOS\xC3\x89"},
                    2,
                    "names must differ in more than the case of letters"},
        RefusalCase{"BotMissing",
                    {"--bot", "/nonexistent/ironwake-bot", "bot:hal"},
                    2,
                    "--bot /nonexistent/ironwake-bot: No such file or directory"},
        RefusalCase{"BotNamesAreCheckedToo",
                    {"--game", "%GAME%", "a", "bot:A"},
                    2,
                    "names must differ in more than the case of letters"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.label; });

// A host copied where no game lies beside it, with a PATH that holds none:
// the built one would find the game in its build folder.
TEST_F(HostTest, SaysWhatToDoWhenTheGameIsNowhere) {
    const std::string lone = tmp / "lone";
    ASSERT_EQ(mkdir(lone.c_str(), 0700), 0);
    std::filesystem::copy_file(ZORVEX_HOST_PATH, lone + "/zorvex-host");
    Launch launch{{"alice"}, {{"PATH", lone}}};
    launch.program = lone + "/zorvex-host";
    StartHost(launch);
    ASSERT_EQ(WaitHostExit(5000), 1);
    EXPECT_TRUE(Has(Stderr(), "Ironwake is not registered in " + registry +
                                  ", nor next to zorvex-host or in PATH. Run the game's program "
                                  "(ironwake) once with no arguments to register it, or pass "
                                  "--game"))
        << Stderr();
    EXPECT_EQ(Stdout(), "");
    EXPECT_FALSE(AnyReport()) << "a game was started";
}

TEST_F(HostTest, FindsAndRegistersTheGameInstalledBesideIt) {
    const std::string dir = tmp / "games";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    std::filesystem::copy_file(ZORVEX_HOST_PATH, dir + "/zorvex-host");
    std::filesystem::copy_file(FAKE_GAME_PATH, dir + "/ironwake");
    Launch launch{{"alice"}, {{"PATH", dir}}};
    launch.program = dir + "/zorvex-host";
    StartHost(launch);
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 1; })) << Stderr();
    EXPECT_EQ(ReadRegistryString(registry, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games",
                                 "{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}"),
              dir + "/ironwake;Ironwake v1.2");
}

// A registry file the game could not register itself in either: the host
// says what is wrong with it, not to run the game once.
struct BrokenRegistry {
    const char* label;
    // A plain function pointer, so the lambdas in the table cannot capture anything; the path is
    // all they get.
    void (*make)(const std::string& path);
    const char* says;
};

void PrintTo(const BrokenRegistry& b, std::ostream* os) {
    *os << b.label;
}

class HostWithBrokenRegistry : public RoomFixture,
                               public ::testing::WithParamInterface<BrokenRegistry> {};

TEST_P(HostWithBrokenRegistry, SaysWhatIsWrongWithIt) {
    // The broken entry must be in place before the host starts and looks the game up.
    GetParam().make(registry);
    StartHost({{"alice"}});
    ASSERT_EQ(WaitHostExit(5000), 1);
    EXPECT_TRUE(Has(Stderr(), "the registry file cannot be used: ")) << Stderr();
    EXPECT_TRUE(Has(Stderr(), GetParam().says)) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "Move it out of the way")) << Stderr();
    // The usual advice would lead nowhere here, since the game cannot write its entry to such a
    // file.
    EXPECT_FALSE(Has(Stderr(), "to register it")) << Stderr();
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostWithBrokenRegistry,
    ::testing::Values(
        BrokenRegistry{"Fifo", [](const std::string& p) { mkfifo(p.c_str(), 0600); },
                       "it is not a regular file"},
        BrokenRegistry{"Folder", [](const std::string& p) { mkdir(p.c_str(), 0700); },
                       "it is not a regular file"},
        BrokenRegistry{"LinkLoop", [](const std::string& p) { symlink(p.c_str(), p.c_str()); },
                       "Too many levels of symbolic links"},
        // Unreadable even for root, as a file of mode 000 is for others.
        BrokenRegistry{"Unreadable",
                       [](const std::string& p) { symlink("/proc/self/mem", p.c_str()); },
                       "Input/output error"},
        BrokenRegistry{"NoRegedit4Line",
                       [](const std::string& p) {
                           // An ordinary, readable file, so it gets past the checks on the kind of
                           // file and fails on its first line.
                           std::ofstream(p) << "Windows Registry Editor Version 5.00\n";
                       },
                       "is not a registry text (its first line is not REGEDIT4)"}),
    [](const ::testing::TestParamInfo<BrokenRegistry>& info) { return info.param.label; });

TEST_F(HostTest, RefusesARuntimeFolderOpenToOthers) {
    // Else any user's process could post to the room and its games.
    ASSERT_EQ(chmod(runtimeDir.c_str(), 0755), 0);
    // The mode is widened before the start, so the host meets the folder as it would find it.
    StartHost({{"--game", "%GAME%", "alice"}});
    ASSERT_EQ(WaitHostExit(5000), 1);
    EXPECT_TRUE(Has(Stderr(), "is open to other users")) << Stderr();
    EXPECT_FALSE(AnyReport());
    EXPECT_TRUE(std::filesystem::is_empty(runtimeDir));
}

TEST_F(HostTest, OpensTheWindowsFromTheOriginItIsGiven) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}, {{"ZORVEX_WINDOW_ORIGIN", "700,60"}}});
    // Both entries at bob mean that both games have identified themselves. A game writes its start
    // line before that, so both reports can be read from here on.
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; })) << Stderr();
    EXPECT_TRUE(Has(Report("alice").front(), " pos=700,60 args=4"));
    // Windows stand 520 apart in a row: 700 + 520 = 1220, at the same height.
    EXPECT_TRUE(Has(Report("bob").front(), " pos=1220,60 args=4"));
}

TEST_F(HostTest, StartsTheRegisteredGameWithFourTokensEach) {
    std::string error;
    // The registered value is the path, a semicolon and a title; the host has to cut the path out
    // of it. No --game is given below, so a start proves that it did.
    ASSERT_TRUE(WriteRegistryString(registry, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Zorvex\\Games",
                                    "{4B7D1E20-8A3C-4F6E-9D12-7C5E0A9B3F41}",
                                    std::string(FAKE_GAME_PATH) + ";Ironwake v1.2", error))
        << error;
    // The host's own secret stays with the host.
    StartHost({{"alice", "Jos\xC3\xA9", "bob"}, {{"ZORVEX_XMPP_PASSWORD", "hunter2"}}});
    const std::string josé = "Jos\xE9";  // the name as it travels
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 3; })) << Stderr();
    const std::string h = std::to_string(host);
    // A report file is named by the bytes the game was given, so José is looked up with the single
    // byte E9, while the start line inside shows the name in UTF-8. From the default origin of
    // 20,40 the three windows stand at 20, 540 and 1060.
    auto startLine = [&](const std::string& name) { return Report(name).front(); };
    EXPECT_TRUE(Has(startLine("alice"), "start 1 " + h + " t1 alice pid="));
    EXPECT_TRUE(Has(startLine("alice"), " pos=20,40 args=4"));
    EXPECT_TRUE(Has(startLine(josé), "start 0 " + h + " t2 Jos\xC3\xA9 pid="));
    EXPECT_TRUE(Has(startLine(josé), " pos=540,40 args=4"));
    EXPECT_TRUE(Has(startLine("bob"), "start 0 " + h + " t3 bob pid="));
    EXPECT_TRUE(Has(startLine("bob"), " pos=1060,40 args=4"));
    for (const std::string& name : {std::string("alice"), josé, std::string("bob")}) {
        const Lines report = Report(name);
        // The fake game writes this line if the variable is in its environment, and does so before
        // it identifies itself. All three have entered by now, so a missing line means the
        // variable was not passed on.
        EXPECT_EQ(std::count(report.begin(), report.end(), "secret ZORVEX_XMPP_PASSWORD"), 0)
            << name;
    }
    EXPECT_TRUE(Has(Stdout(), "* Jos\xC3\xA9 entered")) << Stdout();
    EXPECT_TRUE(Has(Stdout(), "alice announces Ironwake: \" \"")) << Stdout();
}

TEST_F(HostTest, NewcomersHearOfEveryoneThereAndConsoleGuestsTakePart) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}, {{"FAKE_GAME_HOLD", "bob"}}, true});
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>alice")) << Stderr();

    // bob has not identified itself: its command goes nowhere.
    Control("bob", "send:C" + FF + "chat" + FE + "early");
    ASSERT_TRUE(WaitUntil([&] { return Has(Stderr(), "has not identified itself"); })) << Stderr();

    WriteStdin("guest carol\n");
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>carol"));
    Control("bob", "identify");
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>bob"));
    ASSERT_TRUE(WaitReceived("bob", "[ENTER]<FF>bob"));
    // The first name owns the battle: every game hears so after the members.
    EXPECT_EQ(Received("alice"), Lines({"[ENTER]<FF>alice", "[OWNER]<FF>alice", "[ENTER]<FF>carol",
                                        "[ENTER]<FF>bob"}));
    EXPECT_EQ(Received("bob"), Lines({"[ENTER]<FF>alice", "[ENTER]<FF>carol", "[ENTER]<FF>bob",
                                      "[OWNER]<FF>alice"}));

    WriteStdin("say carol hello  there\nwho\nguest alice\nleave carol\n");
    ASSERT_TRUE(WaitReceived("bob", "[EXIT]<FF>carol"));
    ASSERT_TRUE(WaitReceived("alice", "[EXIT]<FF>carol"));
    for (const std::string& name : {"alice", "bob"}) {
        Lines received = Received(name);
        EXPECT_EQ(Lines(received.begin() + 4, received.end()),
                  Lines({"carol<FF>chat<FE>hello  there", "[EXIT]<FF>carol"}))
            << name;
    }
    ASSERT_TRUE(WaitUntil([&] { return Has(Stdout(), "# bob: game t2"); })) << Stdout();
    EXPECT_TRUE(Has(Stdout(), "# alice: game t1, window " + std::to_string(FakePid("alice")) +
                                  ", owner\n# carol: console\n# bob: game t2"))
        << Stdout();
    EXPECT_TRUE(Has(Stderr(), "alice is in the room already")) << Stderr();

    // The end of the console leaves the room open.
    CloseStdin();
    Control("alice", "send:C" + FF + "chat" + FE + "after");
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>after"));
    EXPECT_TRUE(Has(Stdout(), "alice: chat<FE>after\n")) << Stdout();

    Control("alice", "exit");
    Control("bob", "exit");
    EXPECT_EQ(WaitHostExit(5000), 0);
    EXPECT_FALSE(std::filesystem::exists(HostEndpoint()));
}

TEST_F(HostTest, ALateGameWatchesTheMatchSoFarAndEveryMatchIsRecorded) {
    const std::string records = tmp / "records";
    StartHost({{"--game", "%GAME%", "--record", records, "alice", "bob"}, {}, true});
    ASSERT_TRUE(WaitReceived("bob", "[OWNER]<FF>alice")) << Stderr();
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>bob")) << Stderr();
    Control("alice", "send:C" + FF + "start" + FE + "2" + FE + "alice" + FE + "bob");
    ASSERT_TRUE(WaitReceived("bob", "alice<FF>start<FE>2<FE>alice<FE>bob"));
    Control("bob", "send:C" + FF + "chat" + FE + "good luck");
    Control("bob", "send:C" + FF + "ready");
    ASSERT_TRUE(WaitReceived("alice", "bob<FF>ready"));

    WriteStdin("enter carol\njoin alice\n");
    ASSERT_TRUE(WaitReceived("carol", "[OWNER]<FF>alice")) << Stderr();
    // The members in the order they came, which is the order the two games
    // happened to say who they are in.
    Lines got = Received("carol");
    ASSERT_GE(got.size(), 2u);
    if (got[0] == "[ENTER]<FF>bob") {
        std::swap(got[0], got[1]);
    }
    EXPECT_EQ(got, Lines({"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[OWNER]<FF>alice",
                          "alice<FF>start<FE>2<FE>alice<FE>bob", "bob<FF>chat<FE>good luck",
                          "bob<FF>ready", "[ENTER]<FF>carol", "[OWNER]<FF>alice"}));
    ASSERT_TRUE(WaitUntil([&] { return Has(Stderr(), "alice is in the room already"); }))
        << Stderr();

    // The record: the match from the owner's start, the late member, no chat.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(records)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);
    std::ifstream in(files[0]);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.rfind("ironwake-match-record 1\nroom local\nplayer alice\nplayer bob\n", 0), 0u)
        << text;
    for (const char* line :
         {" enter alice\n", " enter bob\n", " owner alice\n",
          " command alice start%FE2%FEalice%FEbob\n", " command bob ready\n", " enter carol\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << text;
    }
    EXPECT_EQ(text.find("chat"), std::string::npos) << text;

    for (const char* name : {"alice", "bob", "carol"}) {
        Control(name, "exit");
    }
    EXPECT_EQ(WaitHostExit(5000), 0);
}

TEST_F(HostTest, EveryGameSeesOneOrderOfAllCommandsItsOwnIncluded) {
    const Lines names = {"alice", "bob", "carol"};
    StartHost({{"--game", "%GAME%", "alice", "bob", "carol"}});
    for (const std::string& name : names) {
        // All three must know each other before the bursts start, or a late game would miss the
        // first commands and the counts below could not be reached.
        ASSERT_TRUE(WaitUntil([&] { return Entries(Received(name)).size() == 3; })) << name;
    }
    // Far more than a socket queue holds, sent by all at once.
    const size_t burst = 60;
    for (const std::string& name : names) {
        Control(name, "burst:" + std::to_string(burst));
    }
    for (const std::string& name : names) {
        // Each game must hear 3 * 60 = 180 chats, its own 60 among them.
        ASSERT_TRUE(WaitUntil([&] { return Chats(Received(name)).size() == 3 * burst; }, 10000))
            << name << " got " << Chats(Received(name)).size();
    }
    const Lines first = Chats(Received("alice"));
    EXPECT_EQ(Chats(Received("bob")), first);
    EXPECT_EQ(Chats(Received("carol")), first);
    for (const std::string& name : names) {
        // Within the common order each sender's own lines must keep theirs: they are numbered from
        // 0, so the next expected number goes up by one per line and ends at 60.
        size_t next = 0;
        for (const std::string& line : first) {
            if (line.rfind(name + "<FF>", 0) == 0) {
                EXPECT_EQ(line, name + "<FF>chat<FE>" + name + "#" + std::to_string(next++));
            }
        }
        EXPECT_EQ(next, burst) << name;
    }
    // Interleaved, or the test proved little.
    size_t switches = 0;
    // The first three letters tell the senders apart. Three bursts one after another would change
    // sender just twice, so more than two changes mean that they were mixed.
    for (size_t i = 1; i < first.size(); ++i) {
        switches += first[i].substr(0, 3) != first[i - 1].substr(0, 3) ? 1 : 0;
    }
    EXPECT_GT(switches, 2u);
}

TEST_F(HostTest, KilledGameLeavesTheRoomAndTheLastToEndEndsIt) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; }));
    // SIGKILL leaves the game no chance to say goodbye, so the host has to notice the end of the
    // process and announce the exit itself.
    ASSERT_EQ(kill(FakePid("bob"), SIGKILL), 0);
    ASSERT_TRUE(WaitReceived("alice", "[EXIT]<FF>bob")) << Stdout();
    EXPECT_TRUE(Has(Stdout(), "# bob's game ended: killed by signal 9")) << Stdout();
    EXPECT_TRUE(Has(Stdout(), "* bob left\n")) << Stdout();
    EXPECT_TRUE(HostRunning());

    // Every game failed: so does the room.
    ASSERT_EQ(kill(FakePid("alice"), SIGKILL), 0);
    // Alice was killed too, so no game ended normally and the status is 1, yet the endpoint is
    // still cleared away.
    EXPECT_EQ(WaitHostExit(5000), 1);
    EXPECT_TRUE(
        Has(Stderr(), "every game failed: none ended normally (the last: killed by signal 9"))
        << Stderr();
    EXPECT_FALSE(std::filesystem::exists(HostEndpoint()));
}

TEST_F(HostTest, OneGameEndingNormallyMakesTheRoomEndWell) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; }));
    Control("alice", "exit");
    ASSERT_TRUE(WaitReceived("bob", "[EXIT]<FF>alice"));
    ASSERT_EQ(kill(FakePid("bob"), SIGKILL), 0);
    // One normal end is enough: alice's exit makes the status 0 although bob, the last to go, was
    // killed.
    EXPECT_EQ(WaitHostExit(5000), 0);
    EXPECT_FALSE(Has(Stderr(), "every game failed")) << Stderr();
}

TEST_F(HostTest, AGameBehindAWrapperThatForksIsStillItself) {
    // The shell waits for the game as its child: the game's pid is not the
    // one the host started.
    const std::string wrapper = tmp / "wrapper";
    std::ofstream(wrapper) << "#!/bin/sh\n'" << FAKE_GAME_PATH << "' \"$@\"\nexit $?\n";
    ASSERT_EQ(chmod(wrapper.c_str(), 0755), 0);
    StartHost({{"--game", wrapper, "alice", "bob"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 2; })) << Stderr();
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; })) << Stderr();
    EXPECT_FALSE(Has(Stdout(), "pid " + std::to_string(FakePid("alice")) + ",")) << Stdout();
    Control("alice", "send:" + BuildCommand(CommandChat("hi")));
    EXPECT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>hi"));
    EXPECT_EQ(Stderr(), "");
}

TEST_F(HostTest, IgnoresMalformedEnvelopesAndUnknownTagsWithALogLine) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; }));
    const std::vector<std::pair<std::string, std::string>> ignored = {
        {"hello", "ignored a text that does not begin with \"G\" and a separator: hello"},
        {"G" + FF + "t2", "ignored an envelope without a separator after its tag: G<FF>t2"},
        {"G" + FF + "t7" + FF + "C" + FF + "ready",
         "ignored an envelope with the unknown tag \"t7\""},
        {"G" + FF + "t2" + FF + "X" + FF + "ready",
         "ignored an envelope from bob with the unknown body kind \"X\""},
    };
    for (const auto& [text, note] : ignored) {
        Control("bob", "raw:" + text);
    }
    Control("bob", "send:C" + FF + "chat" + FE + "marker");
    ASSERT_TRUE(WaitReceived("alice", "bob<FF>chat<FE>marker"));
    for (const std::string& name : {"alice", "bob"}) {
        EXPECT_EQ(Received(name).size(), 4u) << name;  // two entries, the owner, the chat
    }
    for (const auto& [text, note] : ignored) {
        EXPECT_TRUE(Has(Stderr(), "zorvex-host: " + note)) << Stderr();
    }
}

TEST_F(HostTest, OnlyAGameItselfSpeaksUnderItsTag) {
    StartHost({{"--game", "%GAME%", "alice", "bob", "carol"}});
    for (const std::string& name : {"alice", "bob", "carol"}) {
        ASSERT_TRUE(WaitUntil([&] { return Entries(Received(name)).size() == 3; })) << name;
    }
    // bob's game, then a process of this user that is no game, speak as
    // carol: a lie about her shot, a reset, and her window taken over.
    const std::vector<std::string> forged = {
        "G" + FF + "t3" + FF + "C" + FF + "Error in CheckStatus",
        "G" + FF + "t3" + FF + "C" + FF + "reset",
        "G" + FF + "t3" + FF + "I" + FF + std::to_string(FakePid("bob")),
    };
    for (int round = 0; round < 2; ++round) {
        for (const std::string& text : forged) {
            Control("bob", "raw:" + text);
            PostToHost(text);
        }
    }
    // bob's own tag naming carol's window is not taken either.
    Control("bob", "raw:G" + FF + "t2" + FF + "I" + FF + std::to_string(FakePid("carol")));
    // Each game's texts arrive in order: after its own line, all it forged.
    Control("bob", "send:C" + FF + "chat" + FE + "bob done");
    Control("carol", "send:C" + FF + "chat" + FE + "still me");
    for (const std::string& name : {"alice", "bob", "carol"}) {
        ASSERT_TRUE(WaitReceived(name, "bob<FF>chat<FE>bob done")) << name;
        ASSERT_TRUE(WaitReceived(name, "carol<FF>chat<FE>still me")) << name;
        // The entries, the owner and the two lines: nothing of the forgeries.
        EXPECT_EQ(Received(name).size(), 6u) << name;
    }
    EXPECT_FALSE(Has(Stdout(), "is now window")) << Stdout();
    const std::string bob =
        "process " + std::to_string(FakePid("bob")) + " sent: it is bob's game, not carol's";
    EXPECT_EQ(Count(Stderr(), bob), 1u) << Stderr();
    EXPECT_EQ(Count(Stderr(), "sent: it is none of the room's games"), 1u) << Stderr();
    EXPECT_TRUE(Has(Stderr(), "which is not its own")) << Stderr();
}

TEST_F(HostTest, OutlastsAFloodOfJunkAndLosesNoneOfTheRealTrafficAfter) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; }));
    std::string error;
    ASSERT_EQ(::ironwake::testing::FloodEndpoint(HostEndpoint(), 10000, 9, &error), 10000) << error;
    // The log is cut in the failure message because the junk may have filled it with warnings.
    ASSERT_TRUE(HostRunning()) << Stderr().substr(0, 2000);

    const size_t burst = 40;
    Control("alice", "burst:" + std::to_string(burst));
    Control("bob", "burst:" + std::to_string(burst));
    for (const std::string& name : {"alice", "bob"}) {
        ASSERT_TRUE(WaitUntil([&] { return Chats(Received(name)).size() == 2 * burst; }, 10000))
            << name << " got " << Chats(Received(name)).size();
    }
    // Equal lists show more than equal counts: both games also heard the two bursts in the same
    // order.
    EXPECT_EQ(Chats(Received("alice")), Chats(Received("bob")));
    // Junk is never relayed: each game holds the two entries and the chats.
    EXPECT_EQ(Received("alice").size(), 3 + 2 * burst);  // two entries and the owner
    EXPECT_TRUE(HostRunning());
}

TEST_F(HostTest, AFloodingGameLosesWhatDoesNotFitWhileTheGamesAreBehind) {
    StartHost({{"--game", "%GAME%", "alice", "bob", "carol"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("carol")).size() == 3; }));
    // Carol takes nothing for a while, so what is relayed piles up for her.
    const pid_t carol = FakePid("carol");
    // A stopped process keeps its socket but reads nothing, so the host can neither deliver to
    // carol nor take her for gone.
    ASSERT_EQ(kill(carol, SIGSTOP), 0);
    Control("alice", "burst:3000");
    Control("bob", "send:" + BuildCommand(CommandChat("bob here")));
    // The result is kept instead of asserted here, because a failed ASSERT leaves the test at once
    // and carol would stay stopped.
    const bool dropping =
        WaitUntil([&] { return Has(Stderr(), "alice's game sends commands faster"); });
    ASSERT_EQ(kill(carol, SIGCONT), 0);
    ASSERT_TRUE(dropping) << Stderr();
    // The count of lost commands is logged once the games catch up, which needs carol running
    // again.
    ASSERT_TRUE(
        WaitUntil([&] { return Has(Stderr(), " commands of alice, which did not fit"); }, 10000))
        << Stderr();

    // Bob's own commands are never lost, and everyone hears one sequence.
    const std::string marker = "bob<FF>chat<FE>bob again";
    // This second chat marks the end of what is compared; it is sent after the loss was reported.
    Control("bob", "send:" + BuildCommand(CommandChat("bob again")));
    std::map<std::string, Lines> heard;
    for (const std::string& name : {"alice", "bob", "carol"}) {
        ASSERT_TRUE(WaitUntil(
            [&] {
                // Each poll reads the report afresh and overwrites the list, so what remains is
                // from the poll that found the marker: the chats before it, without the marker
                // itself.
                Lines chats = Chats(Received(name));
                auto at = std::find(chats.begin(), chats.end(), marker);
                heard[name].assign(chats.begin(), at);
                return at != chats.end();
            },
            10000))
            << name;
    }
    // Exactly once: bob's chat was sent in the middle of alice's flood and must be neither dropped
    // with hers nor doubled.
    EXPECT_EQ(std::count(heard["alice"].begin(), heard["alice"].end(), "bob<FF>chat<FE>bob here"),
              1);
    // A command that did not fit must be missing for everyone. If it were dropped for carol alone,
    // her list would differ and the games would drift apart.
    EXPECT_EQ(heard["bob"], heard["alice"]);
    EXPECT_EQ(heard["carol"], heard["alice"]);
}

// A game that reads slowly is served from its own queue: it gets everything,
// at its pace, and the others do not wait for it.
TEST_F(HostTest, ASlowGameDoesNotSetTheOthersPace) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}, {{"FAKE_GAME_SLOW", "bob"}}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; }));
    // Bob spends 20 ms on each text, so 120 chats take him at least 2.4 seconds, while alice sends
    // them in 8 groups 2 ms apart. When she has heard all of them, bob should not even have 40,
    // which would take him 0.8 seconds.
    constexpr size_t kSaid = 120;
    Control("alice", "burst:" + std::to_string(kSaid));
    ASSERT_TRUE(WaitUntil([&] { return Chats(Received("alice")).size() == kSaid; }, 10000));
    // Paced by bob, alice would be at most a socket's worth ahead of him.
    EXPECT_LT(Chats(Received("bob")).size(), kSaid / 3);
    // Slow is not lossy: given time, bob ends up with the same list.
    ASSERT_TRUE(WaitUntil([&] { return Chats(Received("bob")).size() == kSaid; }, 15000));
    EXPECT_EQ(Chats(Received("bob")), Chats(Received("alice")));
}

class HostSignal : public RoomFixture, public ::testing::WithParamInterface<int> {};

TEST_P(HostSignal, EndsEveryGameWithSigtermThenTheRoom) {
    StartHost({{"--game", "%GAME%", "alice", "bob"}});
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("bob")).size() == 2; }));
    ASSERT_TRUE(std::filesystem::exists(HostEndpoint()));
    const pid_t alice = FakePid("alice");
    const pid_t bob = FakePid("bob");
    ASSERT_EQ(kill(host, GetParam()), 0);
    EXPECT_EQ(WaitHostExit(5000), 0);
    // The fake game writes this line in its signal handler and exits right there, so it must be
    // the last one. A game killed outright would not have written it.
    EXPECT_EQ(Report("alice").back(), "term");
    EXPECT_EQ(Report("bob").back(), "term");
    // Signal 0 only asks whether the process exists. One that has ended but was not waited for
    // would still be found, so this also shows that the games were reaped.
    EXPECT_NE(kill(alice, 0), 0);
    EXPECT_NE(kill(bob, 0), 0);
    EXPECT_FALSE(std::filesystem::exists(HostEndpoint()));
}

INSTANTIATE_TEST_SUITE_P(Signals, HostSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? "Sigterm" : "Sigint";
                         });

TEST_F(HostTest, KillsAGameThatIgnoresSigtermAfterTheGracePeriod) {
    StartHost({{"--game", "%GAME%", "alice"}, {{"FAKE_GAME_IGNORE_TERM", "1"}}});
    ASSERT_TRUE(WaitReceived("alice", "[ENTER]<FF>alice"));
    ASSERT_EQ(kill(host, SIGTERM), 0);
    // Texts the host sent before the signal may still be read after it.
    ASSERT_TRUE(WaitUntil([&] {
        const Lines report = Report("alice");
        return std::find(report.begin(), report.end(), "term") != report.end();
    }));
    // A second SIGTERM does not cut the grace short.
    ASSERT_EQ(kill(host, SIGTERM), 0);
    // The message proves that the second signal was handled; checking alice before it could pass
    // merely because the signal had not arrived yet.
    ASSERT_TRUE(WaitUntil([&] { return Has(Stdout(), "# terminated again"); })) << Stdout();
    EXPECT_EQ(kill(FakePid("alice"), 0), 0) << "the game was killed at once";
    EXPECT_TRUE(HostRunning());
    // The wait is longer than elsewhere to leave room for the grace period. The status is 0
    // although the game was killed, because the host was told to end.
    EXPECT_EQ(WaitHostExit(8000), 0);
    EXPECT_TRUE(Has(Stdout(), "# alice's game ended: killed by signal 9")) << Stdout();
}

TEST_F(HostTest, EveryGameEndingBeforeItJoinsIsAFailure) {
    // Started, then gone at once, as a game without a display would be.
    StartHost({{"--game", "/bin/false", "alice", "bob"}});
    // The program exits at once without identifying itself, so the message differs from the one
    // for games that joined and then failed.
    EXPECT_EQ(WaitHostExit(5000), 1);
    EXPECT_TRUE(Has(Stderr(), "no game started: every one ended before it joined the room"))
        << Stderr();
}

TEST_F(HostTest, AClosedStandardInputIsNoConsole) {
    Launch launch{{"--game", "%GAME%", "alice", "bob"}};
    launch.closeStdin = true;
    StartHost(launch);
    ASSERT_TRUE(WaitUntil([&] { return Entries(Received("alice")).size() == 2; })) << Stderr();
    // Else the next descriptor opened (the event loop's) would be read as one.
    std::error_code ec;
    // The error code form returns an empty path if the link cannot be read, so the comparison
    // fails instead of the test throwing.
    EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(host) + "/fd/0", ec),
              "/dev/null");
    Control("alice", "send:" + BuildCommand(CommandChat("hi")));
    EXPECT_TRUE(WaitReceived("bob", "alice<FF>chat<FE>hi"));
    // Nothing at all may be logged: a missing console is a normal way to run the host.
    EXPECT_EQ(Stderr(), "");
}

TEST_F(HostTest, EndsTheRoomWhenAGameCannotBeStarted) {
    // Executable, but not a program: exec refuses it, and no shell runs it.
    const std::string notAProgram = tmp / "not-a-program";
    // Shell text without a #! line: execve refuses it, but execvp would hand it to a shell, which
    // would print the word.
    std::ofstream(notAProgram) << "echo started\n";
    ASSERT_EQ(chmod(notAProgram.c_str(), 0755), 0);
    StartHost({{"--game", notAProgram, "alice"}});
    EXPECT_EQ(WaitHostExit(5000), 1);
    // The error of the failed exec has to travel back to the host, which names the file and ends
    // with status 1 instead of waiting for a game that never joins.
    EXPECT_TRUE(Has(Stderr(), "cannot start " + notAProgram + ": Exec format error")) << Stderr();
    EXPECT_FALSE(Has(Stdout(), "started\n")) << Stdout();
}

}  // namespace
}  // namespace ironwake::zorvex::testing
