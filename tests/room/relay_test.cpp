/*
 * Feeds a Relay the texts that games send their host and checks what it hands to each game's
 * window, prints as traffic and notes as refused. A Recorder takes the place of the real output,
 * and the fixture's helpers wrap a body in an envelope and name the process it came from. A game
 * is added, identifies itself with its window handle and so enters the room, sends commands that
 * go to every identified game, its own included, and at last ends.
 */
#include "room/relay.h"

#include <gtest/gtest.h>

#include <map>

#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "room/local_room.h"
#include "tests/support/host_separators.h"

namespace ironwake::zorvex {

using ::ironwake::testing::FE;
using ::ironwake::testing::FF;
namespace {

using Lines = std::vector<std::string>;

// Keeps the three kinds of output apart, in the order they came. Deliveries are stored per window
// handle and with their separators spelled out, so expected lines can be written as
// "bob<FF>ready".
struct Recorder : RelayOutput {
    void Deliver(int64_t handle, const std::string& text) override {
        delivered[handle].push_back(VisibleText(text));
    }
    void Traffic(const std::string& line) override { traffic.push_back(line); }
    void Note(const std::string& line) override { notes.push_back(line); }
    size_t Backlog() override { return backlog; }

    // What Backlog() reports. At 0 commands go out at once; at kRelayBacklog they wait in the
    // relay until Pump() finds it lower or their game ends.
    size_t backlog = 0;  // as if the games were this far behind
    // Reading a handle with [] adds an empty entry, so a test that wants nothing delivered asks
    // count() or empty() on the map before it touches that handle.
    std::map<int64_t, Lines> delivered;
    Lines traffic;
    Lines notes;
};

class RelayTest : public ::testing::Test {
protected:
    // As the game of `tag` whose process (and so window) is `handle`.
    void Identify(const std::string& tag, int64_t handle) {
        // Stored first, so that a later Send names the same process. The relay gets the sender
        // apart from the tag inside the envelope and compares the two.
        pids[tag] = handle;
        relay.OnHostText(ComposeEnvelope(tag, BuildIdentification(handle)), {tag, handle});
    }
    // For a tag that never identified itself, pids[tag] makes an entry of 0, so the command comes
    // from process 0 under the right tag.
    void Send(const std::string& tag, const std::string& command) {
        relay.OnHostText(ComposeEnvelope(tag, BuildCommand(command)), {tag, pids[tag]});
    }
    // Three games started; alice and bob have identified themselves.
    void StartThreeIdentifyTwo() {
        relay.AddInstance("t1", "alice", true);
        relay.AddInstance("t2", "bob", false);
        relay.AddInstance("t3", "carol", false);
        Identify("t1", 10);
        Identify("t2", 20);
        // Entries and the owner's name from the setup are dropped here. Notes are not, so tests
        // that count notes also prove the setup made none.
        out.delivered.clear();
        out.traffic.clear();
    }

    LocalRoom room;
    Recorder out;
    Relay relay{room, out};
    std::map<std::string, int64_t> pids;
};

TEST_F(RelayTest, NewcomerHearsOfEveryoneThereInJoinOrderThenOfItselfThenOfTheOwner) {
    relay.AddInstance("t1", "alice", true);
    relay.AddInstance("t2", "bob", false);
    relay.AddInstance("t3", "carol", false);
    Identify("t2", 20);
    // Alice is marked as owner but her game has not entered yet, so bob hears no [OWNER] line.
    EXPECT_EQ(out.delivered[20], Lines({"[ENTER]<FF>bob"}));
    std::string error;
    ASSERT_TRUE(relay.EnterGuest("dave", error)) << error;
    Identify("t1", 10);
    EXPECT_TRUE(out.delivered[30].empty()) << "carol has not identified herself yet";
    Identify("t3", 30);

    // The owner is named as its game enters, to everyone there, and to each
    // game that enters after it, once the members are told.
    const Lines order = {"[ENTER]<FF>bob", "[ENTER]<FF>dave", "[ENTER]<FF>alice",
                         "[OWNER]<FF>alice", "[ENTER]<FF>carol"};
    EXPECT_EQ(out.delivered[10], order);
    EXPECT_EQ(out.delivered[20], order);
    EXPECT_EQ(out.delivered[30], Lines({"[ENTER]<FF>bob", "[ENTER]<FF>dave", "[ENTER]<FF>alice",
                                        "[ENTER]<FF>carol", "[OWNER]<FF>alice"}));
    EXPECT_EQ(out.traffic, Lines({"# bob's game is window 20", "* bob entered", "* dave entered",
                                  "# alice's game is window 10", "* alice entered",
                                  "# carol's game is window 30", "* carol entered"}));
    EXPECT_TRUE(out.notes.empty());
}

TEST_F(RelayTest, AGameThatEntersDuringAMatchIsHandedItFromItsStart) {
    StartThreeIdentifyTwo();
    std::string error;
    ASSERT_TRUE(relay.EnterGuest("dave", error)) << error;
    Send("t2", "start" + FE + "1" + FE + "bob");  // not the owner's: no match
    Send("t1", "start" + FE + "2" + FE + "alice" + FE + "bob");
    Send("t2", "ready");
    ASSERT_TRUE(relay.LeaveGuest("dave", error)) << error;
    Send("t1", "fire" + FE + "bob" + FE + "4" + FE + "4");
    out.delivered.clear();
    // Dave was a member when the match started and left during it, so carol is told of both his
    // entry and his exit. Bob's refused start is not among the texts.
    Identify("t3", 30);
    // The members of the match's start, its owner, every text since, then
    // its own entry; the owner's name again after the members, as always.
    EXPECT_EQ(out.delivered[30],
              Lines({"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[ENTER]<FF>dave", "[OWNER]<FF>alice",
                     "alice<FF>start<FE>2<FE>alice<FE>bob", "bob<FF>ready", "[EXIT]<FF>dave",
                     "alice<FF>fire<FE>bob<FE>4<FE>4", "[ENTER]<FF>carol", "[OWNER]<FF>alice"}));
    EXPECT_EQ(out.delivered[10], Lines({"[ENTER]<FF>carol"}));

    // After the owner's reset a newcomer hears of the room only.
    Send("t1", "reset");
    relay.OnInstanceEnded("t3");
    relay.AddInstance("t4", "erin", false);
    out.delivered.clear();
    Identify("t4", 40);
    EXPECT_EQ(out.delivered[40],
              Lines({"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[ENTER]<FF>erin", "[OWNER]<FF>alice"}));
}

// A chat server's room decides the owner for every host alike; it holds
// over this host's own flag, and reaches games present and games to come.
TEST(RelayRoomOwner, TheRoomsOwnerHoldsOverTheLocalFlagForEveryGame) {
    // The least a Room needs here: Join reports the entry to the listener before it returns, and
    // Leave and Say do nothing. The relay has to set the listener before the first identification,
    // since that makes it join.
    struct ServerRoom : Room {
        void SetListener(RoomListener* l) override { listener = l; }
        bool Join(const std::string& name) override {
            listener->OnMemberEntered(name);
            return true;
        }
        void Leave(const std::string&) override {}
        void Say(const std::string&, const std::string&) override {}
        RoomListener* listener = nullptr;
    } room;
    Recorder out;
    Relay relay{room, out};
    relay.AddInstance("t1", "alice", true);
    relay.AddInstance("t2", "bob", false);
    relay.OnHostText(ComposeEnvelope("t1", BuildIdentification(10)), {"t1", 10});
    // zed is no member and no game here; the room's word is passed on all the same. Alice hears
    // two names one after the other, while bob, entering later, hears only zed.
    room.listener->OnRoomOwner("zed");
    relay.OnHostText(ComposeEnvelope("t2", BuildIdentification(20)), {"t2", 20});
    // Before the room said anything, the own flag was all there was.
    EXPECT_EQ(out.delivered[10],
              Lines({"[ENTER]<FF>alice", "[OWNER]<FF>alice", "[OWNER]<FF>zed", "[ENTER]<FF>bob"}));
    EXPECT_EQ(out.delivered[20], Lines({"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[OWNER]<FF>zed"}));
}

TEST_F(RelayTest, CommandsReachEveryIdentifiedGameInOneOrderSenderIncluded) {
    StartThreeIdentifyTwo();
    Send("t1", CommandChat("hi"));
    Send("t2", CommandFire("alice", 3, 4));
    Send("t1", CommandReady());
    // Relayed unchanged, even what the games would cut at a separator.
    Send("t2", CommandChat("x" + FF + "y"));
    const Lines relayed = {"alice<FF>chat<FE>hi", "bob<FF>fire<FE>alice<FE>3<FE>4",
                           "alice<FF>ready", "bob<FF>chat<FE>x<FF>y"};
    EXPECT_EQ(out.delivered[10], relayed);
    EXPECT_EQ(out.delivered[20], relayed);
    EXPECT_EQ(out.delivered.count(30), 0u);
    EXPECT_EQ(out.traffic, Lines({"alice: chat<FE>hi", "bob: fire<FE>alice<FE>3<FE>4",
                                  "alice: ready", "bob: chat<FE>x<FF>y"}));

    // From its entry on, a latecomer gets what is said like everyone.
    Identify("t3", 30);
    Send("t3", CommandReady());
    // No match was started, so the earlier commands are not handed to carol: she gets the members,
    // the owner and what follows.
    EXPECT_EQ(out.delivered[30], Lines({"[ENTER]<FF>alice", "[ENTER]<FF>bob", "[ENTER]<FF>carol",
                                        "[OWNER]<FF>alice", "carol<FF>ready"}));
    EXPECT_EQ(out.delivered[10].back(), "carol<FF>ready");
}

TEST_F(RelayTest, CommandOfAGameNotYetIdentifiedIsIgnored) {
    StartThreeIdentifyTwo();
    Send("t3", CommandReady());
    EXPECT_TRUE(out.delivered.empty());
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(out.notes[0].find("carol, whose game has not identified itself"), std::string::npos)
        << out.notes[0];
}

TEST_F(RelayTest, EndedGameLeavesTheRoomOnce) {
    StartThreeIdentifyTwo();
    Identify("t3", 30);
    out.delivered.clear();
    out.traffic.clear();
    relay.OnInstanceEnded("t2");
    relay.OnInstanceEnded("t2");
    EXPECT_EQ(out.delivered[10], Lines({"[EXIT]<FF>bob"}));
    EXPECT_EQ(out.delivered[30], Lines({"[EXIT]<FF>bob"}));
    EXPECT_EQ(out.delivered.count(20), 0u);
    EXPECT_EQ(out.traffic, Lines({"* bob left"}));

    // Nothing more reaches it, and what it sent late is not relayed.
    Send("t2", CommandReady());
    Send("t1", CommandReady());
    EXPECT_EQ(out.delivered.count(20), 0u);
    EXPECT_EQ(out.delivered[30].back(), "alice<FF>ready");
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(out.notes[0].find("ended game of bob"), std::string::npos) << out.notes[0];
}

TEST_F(RelayTest, AFloodingGameLosesWhatDoesNotFitAndTheOthersGoInTurn) {
    StartThreeIdentifyTwo();
    Identify("t3", 30);
    out.delivered.clear();
    out.backlog = kRelayBacklog;  // the games are behind: commands wait at the host
    // The queue of one game holds kMaxWaitingCommands; alice sends 100 more than that, and bob and
    // carol still have room in their own.
    const size_t flood = kMaxWaitingCommands + 100;
    for (size_t i = 0; i < flood; ++i) {
        Send("t1", CommandChat("a" + std::to_string(i)));
    }
    Send("t2", CommandChat("b0"));
    Send("t3", CommandChat("c0"));
    Send("t2", CommandChat("b1"));
    EXPECT_TRUE(out.delivered.empty());
    ASSERT_EQ(out.notes.size(), 1u) << "one note when the dropping begins";
    EXPECT_NE(out.notes[0].find("alice's game sends commands faster"), std::string::npos)
        << out.notes[0];

    out.backlog = 0;
    // The recorded backlog stays at 0 however much is delivered, so one call empties all three
    // queues.
    relay.Pump();
    const Lines& seen = out.delivered[20];
    // Kept are kMaxWaitingCommands of alice's, two of bob's and one of carol's.
    ASSERT_EQ(seen.size(), kMaxWaitingCommands + 3);
    // Alice's oldest first, then each waiting game's in turn.
    EXPECT_EQ(Lines(seen.begin(), seen.begin() + 6),
              Lines({"alice<FF>chat<FE>a0", "bob<FF>chat<FE>b0", "carol<FF>chat<FE>c0",
                     "alice<FF>chat<FE>a1", "bob<FF>chat<FE>b1", "alice<FF>chat<FE>a2"}));
    // The newest are dropped, not the oldest: what came after the queue was full is lost.
    EXPECT_EQ(seen.back(), "alice<FF>chat<FE>a" + std::to_string(kMaxWaitingCommands - 1));
    EXPECT_EQ(out.delivered[10], seen);
    EXPECT_EQ(out.delivered[30], seen);
    // The first note told that dropping began; the total of 100 comes once Pump has sent what was
    // waiting.
    ASSERT_EQ(out.notes.size(), 2u);
    EXPECT_NE(out.notes[1].find("dropped 100 commands of alice"), std::string::npos)
        << out.notes[1];
}

TEST_F(RelayTest, WhatAnEndedGameLeftWaitingGoesOutBeforeItsExit) {
    StartThreeIdentifyTwo();
    out.backlog = kRelayBacklog;
    Send("t2", CommandChat("last"));
    // The backlog is still at its limit, so it is the end of the game and not Pump that sends the
    // waiting command. Were the exit to go first, the others would hear bob speak after he left.
    relay.OnInstanceEnded("t2");
    EXPECT_EQ(out.delivered[10], Lines({"bob<FF>chat<FE>last", "[EXIT]<FF>bob"}));
    EXPECT_FALSE(relay.AnyWaiting());
}

TEST_F(RelayTest, GameThatNeverIdentifiedEndsWithoutAnExit) {
    StartThreeIdentifyTwo();
    relay.OnInstanceEnded("t3");
    EXPECT_TRUE(out.delivered.empty());
    EXPECT_TRUE(out.traffic.empty());
}

TEST_F(RelayTest, AnnouncementsArePrintedAndGoNowhere) {
    StartThreeIdentifyTwo();
    relay.OnHostText(ComposeEnvelope("t1", BuildAnnouncement(" ")), {"t1", 10});
    // An announcement needs no identification: carol's is printed although her game has not sent
    // one.
    relay.OnHostText(ComposeEnvelope("t3", BuildAnnouncement("bob's Carrier was destroyed.")),
                     {"t3", 30});
    EXPECT_TRUE(out.delivered.empty());
    EXPECT_EQ(out.traffic, Lines({"alice announces Ironwake: \" \"",
                                  "carol announces Ironwake: \"bob's Carrier was destroyed.\""}));
}

TEST_F(RelayTest, SecondIdentificationMovesDeliveriesWithoutANewEntry) {
    StartThreeIdentifyTwo();
    // The same tag now reports window 11 from process 11, which replaces 10. Repeating it changes
    // nothing, so the traffic has one line for the two calls.
    Identify("t1", 11);
    Identify("t1", 11);
    Send("t2", CommandReady());
    EXPECT_EQ(out.delivered[11], Lines({"bob<FF>ready"}));
    EXPECT_EQ(out.delivered.count(10), 0u);
    EXPECT_EQ(out.delivered[20], Lines({"bob<FF>ready"}));
    EXPECT_EQ(out.traffic, Lines({"# alice's game is now window 11", "bob: ready"}));
}

TEST_F(RelayTest, CommandTooLongWithItsSenderIsDroppedForEveryone) {
    const std::string longName(49, 'n');
    relay.AddInstance("t1", longName, true);
    relay.AddInstance("t2", "bob", false);
    Identify("t1", 10);
    Identify("t2", 20);
    out.delivered.clear();
    // The envelope fits, the relayed text (49-byte name, separator, 206) does not.
    Send("t1", CommandChat(std::string(201, 'x')));
    EXPECT_TRUE(out.delivered.empty());
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(out.notes[0].find("256 bytes"), std::string::npos) << out.notes[0];
    // One byte less fits: 49 for the name, 1, 4 for "chat", 1 and 200 make 255; with 201 the text
    // came to 256 and was refused.
    Send("t1", CommandChat(std::string(200, 'x')));
    EXPECT_EQ(out.delivered[20].size(), 1u);
}

// One text the relay has to refuse. The label becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct IgnoredCase {
    const char* label;
    std::string text;
    std::string note;  // a part of the note expected
};

// Test names carry the label; this keeps the bytes out of them.
void PrintTo(const IgnoredCase& c, std::ostream* os) {
    *os << c.label;
}

// WithParamInterface adds the parameter alone; TestWithParam would bring in a second
// ::testing::Test beside the one RelayTest already has.
class RelayIgnores : public RelayTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(RelayIgnores, WithOneNoteAndNothingRelayed) {
    StartThreeIdentifyTwo();
    // Sent by the game whose tag the text names, or alice's when it names none.
    const std::string& text = GetParam().text;
    std::string tag = "t1";
    // The tag lies between the separator at index 1 and the next one: in G<FF>t3<FF>I<FF>0 that is
    // index 4, and substr(2, 2) gives t3. The sender must carry the same tag, or the relay would
    // refuse the text for its sender and not for the part under test.
    if (size_t at = text.find(FF); at == 1 && text.find(FF, 2) != std::string::npos) {
        tag = text.substr(2, text.find(FF, 2) - 2);
    }
    // EmptyTag has its separators side by side, which gives an empty tag here; an empty sender tag
    // would mean a process that is none of the room's games.
    if (tag.empty()) {
        tag = "t1";
    }
    relay.OnHostText(text, {tag, 30});
    EXPECT_TRUE(out.delivered.empty());
    EXPECT_TRUE(out.traffic.empty());
    ASSERT_EQ(out.notes.size(), 1u);
    EXPECT_NE(out.notes[0].find(GetParam().note), std::string::npos) << out.notes[0];
}

// The cases go through a text from left to right: marker, separators, tag, body kind, then the
// body itself. Each spoils one part and keeps what stands before it well formed, so the note
// expected can be pinned to that part.
INSTANTIATE_TEST_SUITE_P(
    Texts, RelayIgnores,
    ::testing::Values(
        IgnoredCase{"Empty", "", "does not begin with \"G\""},
        IgnoredCase{"OtherMarker", "X" + FF + "t1" + FF + "C" + FF + "ready", "does not begin"},
        IgnoredCase{"NoFirstSeparator", "Gt1" + FF + "C" + FF + "ready", "does not begin"},
        IgnoredCase{"NoSecondSeparator", "G" + FF + "t1", "without a separator after its tag"},
        IgnoredCase{"UnknownTag", "G" + FF + "t9" + FF + "C" + FF + "ready", "unknown tag \"t9\""},
        IgnoredCase{"TagDiffersInCase", "G" + FF + "T1" + FF + "C" + FF + "ready",
                    "unknown tag \"T1\""},
        IgnoredCase{"EmptyTag", "G" + FF + FF + "C" + FF + "ready", "unknown tag \"\""},
        IgnoredCase{"UnknownKind", "G" + FF + "t1" + FF + "Q" + FF + "ready",
                    "unknown body kind \"Q\""},
        IgnoredCase{"KindInSmallLetters", "G" + FF + "t1" + FF + "c" + FF + "ready",
                    "unknown body kind \"c\""},
        IgnoredCase{"EmptyBody", "G" + FF + "t1" + FF, "unknown body kind \"\""},
        IgnoredCase{"CommandWithoutSeparator", "G" + FF + "t1" + FF + "C",
                    "\"C\" without its separator from alice"},
        IgnoredCase{"HandleNotANumber", "G" + FF + "t3" + FF + "I" + FF + "12x",
                    "window handle \"12x\""},
        IgnoredCase{"HandleZero", "G" + FF + "t3" + FF + "I" + FF + "0", "window handle \"0\""},
        IgnoredCase{"HandleNegative", "G" + FF + "t3" + FF + "I" + FF + "-5",
                    "window handle \"-5\""}),
    [](const ::testing::TestParamInfo<IgnoredCase>& info) { return info.param.label; });

TEST_F(RelayTest, NoProcessSpeaksForAnotherGameAndEachIsToldOfOnce) {
    StartThreeIdentifyTwo();
    const std::string forged = ComposeEnvelope("t1", BuildCommand(CommandReset()));
    for (int round = 0; round < 3; ++round) {
        // The envelope says alice, the process says bob. The process decides, so not even the
        // owner's reset gets through this way.
        relay.OnHostText(forged, {"t2", 20});  // bob's game under alice's tag
        relay.OnHostText(forged, {"", 99});    // no game of the room at all
        // bob's own tag, but alice's window: bob would read all of hers twice.
        relay.OnHostText(ComposeEnvelope("t2", BuildIdentification(10)), {"t2", 20});
    }
    EXPECT_TRUE(out.delivered.empty());
    EXPECT_TRUE(out.traffic.empty());
    // Nine refused texts leave five notes: the first round brings three different ones, and the
    // two rounds after it add two between them.
    ASSERT_EQ(out.notes.size(), 5u) << ::testing::PrintToString(out.notes);
    EXPECT_NE(out.notes[0].find("process 20 sent: it is bob's game, not alice's"),
              std::string::npos)
        << out.notes[0];
    EXPECT_NE(out.notes[1].find("process 99 sent: it is none of the room's games"),
              std::string::npos)
        << out.notes[1];
    EXPECT_NE(out.notes[2].find("naming window 10, which is not its own (20)"), std::string::npos)
        << out.notes[2];

    // What bob sends as bob is still bob's, and alice keeps her window.
    Send("t2", CommandReady());
    EXPECT_EQ(out.delivered[10], Lines({"bob<FF>ready"}));
    EXPECT_EQ(out.delivered[20], Lines({"bob<FF>ready"}));
}

TEST_F(RelayTest, ConsoleGuestsEnterSpeakAndLeave) {
    StartThreeIdentifyTwo();
    std::string error;
    ASSERT_TRUE(relay.EnterGuest("dave", error)) << error;
    // Names are matched without regard to case, and the line goes out under dave, the name he
    // entered with, its double space kept.
    ASSERT_TRUE(relay.SayAsGuest("DAVE", "hello there  you", error)) << error;
    ASSERT_TRUE(relay.LeaveGuest("dave", error)) << error;
    const Lines seen = {"[ENTER]<FF>dave", "dave<FF>chat<FE>hello there  you", "[EXIT]<FF>dave"};
    EXPECT_EQ(out.delivered[10], seen);
    EXPECT_EQ(out.delivered[20], seen);

    // Each attempt is held as a function so that it runs inside the loop, after `error` is
    // cleared; a reason left from the one before cannot pass for its own.
    struct Refusal {
        std::function<bool()> attempt;
        std::string reason;
    };
    const std::vector<Refusal> refusals = {
        {[&] { return relay.EnterGuest("ALICE", error); }, "ALICE is in the room already"},
        {[&] { return relay.EnterGuest("carol", error); }, "name of a game started here"},
        {[&] { return relay.EnterGuest("[exit]", error); }, "how the host announces members"},
        {[&] { return relay.EnterGuest("e f", error); }, "cannot hold a space"},
        {[&] { return relay.LeaveGuest("bob", error); }, "bob plays in a game started here"},
        {[&] { return relay.SayAsGuest("dave", "hi", error); }, "dave is not in the room"},
        {[&] { return relay.SayAsGuest("alice", "hi", error); }, "plays in a game"},
    };
    for (const Refusal& refusal : refusals) {
        error.clear();
        EXPECT_FALSE(refusal.attempt()) << refusal.reason;
        EXPECT_NE(error.find(refusal.reason), std::string::npos) << error;
    }

    ASSERT_TRUE(relay.EnterGuest("erin", error)) << error;
    EXPECT_FALSE(relay.SayAsGuest("erin", "", error));
    EXPECT_FALSE(relay.SayAsGuest("erin", "a" + FF + "b", error));
    EXPECT_NE(error.find("separator"), std::string::npos) << error;
    // erin, separator, "chat", separator: 10 bytes before the text.
    EXPECT_TRUE(relay.SayAsGuest("erin", std::string(245, 'x'), error)) << error;
    EXPECT_FALSE(relay.SayAsGuest("erin", std::string(246, 'x'), error));
    EXPECT_NE(error.find("256 bytes"), std::string::npos) << error;
    // A console refusal goes back through `error`, so none of these left a note.
    EXPECT_TRUE(out.notes.empty());
}

TEST_F(RelayTest, DescribesTheRoom) {
    StartThreeIdentifyTwo();
    std::string error;
    ASSERT_TRUE(relay.EnterGuest("dave", error)) << error;
    relay.OnInstanceEnded("t2");
    relay.AddInstance("t4", "erin", false);
    relay.OnInstanceEnded("t4");
    // Those in the room come first in the order they entered, then the games that are not in it in
    // the order they were started. Erin's game ended before it identified itself and reads the
    // same as bob's, which had entered.
    EXPECT_EQ(relay.Describe(),
              Lines({"alice: game t1, window 10, owner", "dave: console", "bob: game t2 ended",
                     "carol: game t3 started, not identified yet", "erin: game t4 ended"}));
}

}  // namespace
}  // namespace ironwake::zorvex
