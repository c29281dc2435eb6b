// The room session against a fake connection and clock: each case is a
// table of what the server does, and what the game and the wire must see.
#include "xmpp/room_session.h"

#include <gtest/gtest.h>

#include "protocol/host_text.h"
#include "xmpp/xmpp_codec.h"

namespace ironwake::zorvex {
namespace {

using Lines = std::vector<std::string>;

Lines Matching(const Lines& lines, const std::string& part) {
    Lines out;
    for (const std::string& line : lines) {
        if (line.find(part) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

struct Fake : RoomWire, SessionClock, RoomListener, SessionObserver {
    int64_t now = 1000;
    Lines wire, game, notes, states;
    std::vector<Lines> occupants;
    std::string fatal;
    int origin = 0;
    std::vector<std::string> origins;
    std::vector<uint64_t> numbers;
    std::vector<std::string> sessions;

    int64_t NowMs() const override { return now; }
    int64_t WallSecs() const override { return 1700000000 + now / 1000; }
    void Connect() override { wire.push_back("connect"); }
    void Drop() override { wire.push_back("drop"); }
    void Enter(int history) override { wire.push_back("enter " + std::to_string(history)); }
    void LeaveRoom() override { wire.push_back("leave"); }
    void SendCommand(const std::string& command, const std::string& originId,
                     const std::string& session, uint64_t number) override {
        wire.push_back("send " + command);
        origins.push_back(originId);
        numbers.push_back(number);
        sessions.push_back(session);
    }
    void QueryArchive(const std::string& queryId, const std::string& afterId,
                      int64_t startSecs) override {
        wire.push_back("archive " + queryId + " after " +
                       (afterId.empty() ? "since " + std::to_string(startSecs) : afterId));
    }
    void QueryArchiveBefore(const std::string& queryId, const std::string& beforeId) override {
        wire.push_back("archive " + queryId + " before " + (beforeId.empty() ? "end" : beforeId));
    }
    void Ping() override { wire.push_back("ping"); }
    void GrantMember(const std::string& nick) override { wire.push_back("member " + nick); }
    void OnMemberEntered(const std::string& name) override { game.push_back("enter " + name); }
    void OnMemberLeft(const std::string& name) override { game.push_back("exit " + name); }
    void OnCommand(const std::string& sender, const std::string& command) override {
        game.push_back(sender + ": " + command);
    }
    void OnRoomNotice(const std::string& text) override { game.push_back("# " + text); }
    void OnRoomOwner(const std::string& name) override { game.push_back("owner " + name); }
    void OnLinkState(LinkState state, const std::string&) override {
        states.push_back(LinkStateName(state));
    }
    void OnOccupants(const Lines& nicks) override { occupants.push_back(nicks); }
};

RoomMessage Command(const std::string& nick, const std::string& id, const std::string& command,
                    bool history = false) {
    RoomMessage m;
    m.nick = nick;
    m.stanzaId = id;
    m.history = history;
    m.payload = Base64Encode(command);
    return m;
}

class RoomSessionTest : public ::testing::Test {
protected:
    RoomSessionTest() : session(Settings(), fake, fake) {
        session.SetListener(&fake);
        session.SetObserver(&fake);
        session.SetNote([this](const std::string& line) { fake.notes.push_back(line); });
        session.SetFatal([this](const std::string& why) { fake.fatal = why; });
    }
    static SessionSettings Settings() {
        SessionSettings s;
        s.room = "bay@conference.localhost";
        s.nick = "cap";
        s.name = "cap";
        s.retryFirstMs = 1000;
        s.retryMostMs = 8000;
        return s;
    }
    // `live`: the server answers every ping. The clock goes from one time
    // the session says something is due to the next, as the host's timer
    // does, so every case also checks that nothing due is missed; and once
    // ticked, nothing may be due at once again (the timer would spin).
    void Advance(int ms, bool live = false) {
        const int64_t end = fake.now + ms;
        for (int64_t due = session.NextDueMs(); due >= 0 && due <= end; due = session.NextDueMs()) {
            fake.now = std::max(fake.now, due);
            session.Tick();
            if (live && !fake.wire.empty() && fake.wire.back() == "ping") {
                fake.wire.pop_back();
                session.OnTraffic();
                session.OnPingAnswer();
            }
            const int64_t next = session.NextDueMs();
            ASSERT_TRUE(next < 0 || next > fake.now) << "due again at once, at " << next;
        }
        fake.now = end;
    }
    // Connected and asking to enter; also for a case that runs twice, each
    // with a session of its own.
    static void Connect(RoomSession& s, Fake& f) {
        s.SetListener(&f);
        s.Open();
        s.Join();
        s.OnConnected(false);
    }
    // In the room, and bob's battle of bob, cap and dora begun.
    void InBattle() {
        InRoom();
        session.OnOccupantEntered("dora", {"id-9", true});
        session.OnMessage(Command("bob", "m2",
                                  "start\xFE"
                                  "3\xFE"
                                  "bob\xFE"
                                  "cap\xFE"
                                  "dora"));
        fake.game.clear();
    }

    // In the room with bob, having seen the message "m1"; the records cleared.
    void InRoom() {
        Connect(session, fake);
        session.OnOccupantEntered("bob");
        session.OnSelfEntered("cap");
        session.OnMessage(Command("bob", "m0", "chat\xFEold", true));
        session.OnSubject();
        session.OnMessage(Command("bob", "m1", "chat\xFEhi"));
        fake.game.clear();
        fake.wire.clear();
        fake.notes.clear();
        fake.states.clear();
    }
    // The stream lost and a new one up, not resumed, asking for history.
    void CutAndReconnect() {
        session.OnDisconnected("the connection broke");
        Advance(1000);
        session.OnConnected(false);
    }
    bool Noted(const std::string& part) const {
        for (const std::string& line : fake.notes) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    Fake fake;
    RoomSession session;
};

TEST_F(RoomSessionTest, FirstEntryReportsOthersThenUsAndNoOldHistory) {
    session.Open();
    session.Say(
        "chat\xFE"
        "early");
    session.Join();
    session.OnConnected(false);
    session.OnOccupantEntered("bob");
    session.OnOccupantEntered("a b");  // a name the game cannot carry
    session.OnSelfEntered("cap");
    session.OnMessage(Command("bob", "m0", "chat\xFEold", true));
    session.OnSubject();
    session.OnMessage(Command("bob", "m1", "chat\xFEhi"));
    EXPECT_EQ(fake.game, (Lines{"enter bob", "enter cap", "bob: chat\xFEhi"}));
    EXPECT_EQ(fake.wire, (Lines{"connect", "enter 1",
                                "send chat\xFE"
                                "early"}));
    EXPECT_EQ(fake.states, (Lines{"in the room"}));
    EXPECT_EQ(session.Occupants(), (Lines{"cap", "bob"}));
    EXPECT_TRUE(Noted("will not see a b"));
}

TEST_F(RoomSessionTest, ResumedStreamShowsTheGameOnlyTwoNotices) {
    InRoom();
    session.OnDisconnected("the connection broke");
    session.Say(
        "chat\xFE"
        "while cut");
    session.Say(
        "status\xFE"
        "1");
    EXPECT_EQ(session.Kept(), 2u);
    Advance(1000);
    EXPECT_EQ(fake.wire, (Lines{"connect"}));
    session.OnConnected(true);
    // The server's queue brings what was said meanwhile, once.
    session.OnMessage(Command("bob", "m2", "chat\xFEmissed"));
    session.OnMessage(Command("bob", "m2", "chat\xFEmissed"));
    ASSERT_EQ(fake.game.size(), 3u);
    EXPECT_EQ(fake.game[0].rfind("# Cut off from the chat server (the connection broke)", 0), 0u);
    EXPECT_EQ(fake.game[1], "# Back in the room; nothing was missed.");
    EXPECT_EQ(fake.game[2], "bob: chat\xFEmissed");
    EXPECT_EQ(fake.wire, (Lines{"connect", "send chat\xFEwhile cut",
                                "send status\xFE"
                                "1"}));
    EXPECT_EQ(fake.states, (Lines{"cut off, retrying", "in the room"}));
    EXPECT_TRUE(Noted("delivered already"));
}

struct GapCase {
    const char* label;
    std::vector<RoomMessage> history;
    // What the archive answers, when the history does not reach back;
    // no answer at all without `archiveAnswers`.
    std::vector<RoomMessage> archive;
    bool archiveAnswers;
    Lines game;  // after the two notices' first
    bool lost;
};

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.label;
}

class GapTest : public RoomSessionTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapTest, RejoinFillsTheGapFromHistoryOrSaysCommandsAreLost) {
    InRoom();
    session.Say("chat\xFEmine");  // sent, its echo lost with the link
    CutAndReconnect();
    EXPECT_EQ(fake.wire.back(), "enter 100");
    session.OnOccupantEntered("bob");
    session.OnSelfEntered("cap");
    for (const RoomMessage& m : GetParam().history) {
        session.OnMessage(m);
    }
    session.OnSubject();
    if (fake.wire.back().rfind("archive fill1 after m1", 0) == 0) {
        session.Say("chat\xFEwhile asked");  // kept until the gap is filled
        EXPECT_EQ(fake.wire.back(), "archive fill1 after m1");
        for (const RoomMessage& m : GetParam().archive) {
            session.OnArchiveMessage("fill1", m);
        }
        if (GetParam().archiveAnswers) {
            session.OnArchivePage("fill1", true, "");
        } else {
            Advance(20000, true);
        }
        EXPECT_EQ(fake.wire.back(), "send chat\xFEwhile asked");
    } else {
        EXPECT_TRUE(GetParam().archive.empty() && GetParam().archiveAnswers);
    }
    Lines game(fake.game.begin() + 1, fake.game.end());
    ASSERT_FALSE(game.empty());
    const std::string notice = game.back();
    game.pop_back();
    EXPECT_EQ(game, GetParam().game);
    if (GetParam().lost) {
        EXPECT_NE(notice.find("may be lost"), std::string::npos) << notice;
        EXPECT_NE(notice.find("should be reset"), std::string::npos) << notice;
    } else {
        EXPECT_EQ(notice.find("lost"), std::string::npos) << notice;
    }
    // Our own command, whose echo never came, goes out again once.
    EXPECT_EQ(std::count(fake.wire.begin(), fake.wire.end(), "send chat\xFEmine"), 2);
    EXPECT_EQ(session.State(), LinkState::InRoom);
}

INSTANTIATE_TEST_SUITE_P(
    Histories, GapTest,
    ::testing::Values(GapCase{"NothingMissed",
                              {Command("bob", "m0", "chat\xFEold", true),
                               Command("bob", "m1", "chat\xFEhi", true)},
                              {},
                              true,
                              {},
                              false},
                      GapCase{"TwoMissed",
                              {Command("bob", "m1", "chat\xFEhi", true),
                               Command("bob", "m2",
                                       "fire\xFE"
                                       "a",
                                       true),
                               Command("bob", "m3",
                                       "chat\xFE"
                                       "b",
                                       true)},
                              {},
                              true,
                              {"bob: fire\xFE"
                               "a",
                               "bob: chat\xFE"
                               "b"},
                              false},
                      // The join history is short; the archive
                      // is not, and pages from the last seen.
                      GapCase{"HistoryTooShort",
                              {Command("bob", "m5",
                                       "chat\xFE"
                                       "c",
                                       true)},
                              {Command("bob", "m4", "chat\xFEz"), Command("bob", "m5",
                                                                          "chat\xFE"
                                                                          "c")},
                              true,
                              {"bob: chat\xFEz",
                               "bob: chat\xFE"
                               "c"},
                              false},
                      GapCase{"ArchiveSilent", {}, {}, false, {}, true},
                      GapCase{"NothingNewerInTheArchive", {}, {}, true, {}, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RoomSessionTest, EchoInTheGapIsNotSentAgain) {
    InRoom();
    session.Say("chat\xFEmine");
    const std::string origin = fake.origins.back();
    CutAndReconnect();
    session.OnSelfEntered("cap");
    RoomMessage echo = Command("cap", "m2", "chat\xFEmine", true);
    echo.originId = origin;
    session.OnMessage(Command("bob", "m1", "chat\xFEhi", true));
    session.OnMessage(echo);
    session.OnSubject();
    EXPECT_EQ(std::count(fake.wire.begin(), fake.wire.end(), "send chat\xFEmine"), 1);
    EXPECT_EQ(fake.game[1], "cap: chat\xFEmine");
}

TEST_F(RoomSessionTest, MemberMissingAfterARejoinHasTimeToComeBack) {
    InRoom();
    CutAndReconnect();
    session.OnOccupantEntered("dora");  // bob is not there (yet)
    session.OnSelfEntered("cap");
    session.OnMessage(Command("bob", "m1", "chat\xFEhi", true));
    session.OnMessage(Command("bob", "m2",
                              "chat\xFE"
                              "bye",
                              true));
    session.OnSubject();
    EXPECT_EQ(Lines(fake.game.begin() + 1, fake.game.end() - 1), (Lines{"bob: chat\xFE"
                                                                        "bye",
                                                                        "enter dora"}));
    fake.game.clear();
    Advance(59000, true);
    EXPECT_TRUE(fake.game.empty()) << ::testing::PrintToString(fake.game);
    Advance(1000, true);
    ASSERT_EQ(fake.game.size(), 2u);
    EXPECT_NE(fake.game[0].find("bob did not come back"), std::string::npos);
    EXPECT_EQ(fake.game[1], "exit bob");
    EXPECT_EQ(session.Occupants(), (Lines{"cap", "dora"}));
}

// A member that leaves during a battle may be a host restarting: the game
// hears of it only if it is not back within the grace; after a reset, at
// once again.
TEST_F(RoomSessionTest, ALeaveDuringABattleWaitsForAHostThatRestarts) {
    InBattle();
    session.OnOccupantLeft("dora");
    Advance(10000, true);
    session.OnOccupantEntered("dora", {"id-9", true});  // back, restarted
    Advance(30000, true);
    EXPECT_TRUE(fake.game.empty()) << ::testing::PrintToString(fake.game);

    session.OnOccupantLeft("dora");  // gone for good
    Advance(19000, true);
    EXPECT_TRUE(fake.game.empty());
    Advance(3000, true);
    EXPECT_EQ(fake.game, (Lines{"exit dora"}));
    EXPECT_TRUE(Matching(fake.game, "connection").empty());

    session.OnMessage(Command("bob", "m3", "reset"));
    session.OnOccupantLeft("bob");
    Advance(1500, true);
    EXPECT_EQ(fake.game, (Lines{"exit dora", "bob: reset", "exit bob"}));
}

// A host that says it left on purpose is not waited for during a battle:
// the game hears of it after the settle, as of any leave outside a battle,
// while one that only vanished beside it (its leave settling with the
// first) is still held for its restart.
TEST_F(RoomSessionTest, ALeaveOnPurposeDuringABattleIsNotHeldForARestart) {
    InBattle();
    session.OnOccupantLeft("dora", true);
    session.OnOccupantLeft("bob");
    Advance(1000, true);
    EXPECT_TRUE(fake.game.empty()) << ::testing::PrintToString(fake.game);
    Advance(500, true);
    EXPECT_EQ(fake.game, (Lines{"exit dora"}));
    Advance(18000, true);
    EXPECT_EQ(fake.game, (Lines{"exit dora"}));
    Advance(2000, true);
    EXPECT_EQ(fake.game, (Lines{"exit dora", "exit bob"}));
    EXPECT_TRUE(Matching(fake.game, "connection").empty());
}

TEST_F(RoomSessionTest, LeaveIsShownLaterWithWhatFollowsUnlessTheServerWentWithIt) {
    InRoom();
    // An ordinary leave: shown after the settling time, still before the
    // command that came after it.
    session.OnOccupantEntered("dora");
    session.OnOccupantLeft("dora");
    session.OnMessage(Command("bob", "m2",
                              "chat\xFE"
                              "after"));
    EXPECT_EQ(fake.game, (Lines{"enter dora"}));
    Advance(1500);
    EXPECT_EQ(fake.game, (Lines{"enter dora", "exit dora",
                                "bob: chat\xFE"
                                "after"}));

    // The server going down: bob's leave, a command, then our own link.
    fake.game.clear();
    session.OnOccupantLeft("bob");
    session.OnMessage(Command("bob", "m3",
                              "chat\xFE"
                              "last"));
    session.OnDisconnected("the server closed the stream");
    EXPECT_EQ(fake.game.at(0),
              "bob: chat\xFE"
              "last");
    Advance(1000);
    session.OnConnected(false);
    session.OnSelfEntered("cap");
    session.OnSubject();  // no history survived: said to be lost
    Advance(2000);
    session.OnOccupantEntered("bob");  // and bob is back in time
    Advance(60000, true);
    EXPECT_EQ(Matching(fake.game, "bob"), (Lines{"bob: chat\xFE"
                                                 "last"}))
        << ::testing::PrintToString(fake.game);
    EXPECT_EQ(session.Occupants(), (Lines{"cap", "bob"}));
}

TEST_F(RoomSessionTest, NickHeldOrRenamedBacksOffAndNeverCarriesOn) {
    InRoom();
    CutAndReconnect();
    // A ghost of our own holds the nick: longer waits each time, one notice.
    for (int wait : {1000, 2000, 4000, 8000, 8000}) {
        session.OnEntryRefused("the nick cap is taken in the room", true);
        fake.wire.clear();
        Advance(wait - 100, true);
        EXPECT_TRUE(fake.wire.empty()) << wait;
        Advance(100, true);
        EXPECT_EQ(fake.wire, (Lines{"enter 100"})) << wait;
    }
    Lines notices;
    for (const std::string& line : fake.game) {
        if (line.find("Still out of the room") != std::string::npos) {
            notices.push_back(line);
        }
    }
    ASSERT_EQ(notices.size(), 1u) << ::testing::PrintToString(fake.game);
    EXPECT_NE(notices[0].find("holds the nick cap"), std::string::npos);
    // The server renames us (status 210): out again at once.
    fake.wire.clear();
    session.OnSelfEntered("cap2");
    EXPECT_EQ(fake.wire, (Lines{"leave"}));
    EXPECT_EQ(session.State(), LinkState::CutOff);
    session.OnMessage(Command("bob", "m9", "chat\xFEnot for us"));
    EXPECT_EQ(fake.game.back().find("bob:"), std::string::npos);
}

TEST_F(RoomSessionTest, ServerOutOfReachIsTriedAgainAtMostEveryFourSeconds) {
    InRoom();
    session.OnDisconnected("the connection broke");
    for (int wait : {1000, 2000, 4000, 4000}) {
        fake.wire.clear();
        Advance(wait - 100);
        EXPECT_TRUE(fake.wire.empty()) << wait;
        Advance(100);
        EXPECT_EQ(fake.wire, (Lines{"connect"})) << wait << ::testing::PrintToString(fake.notes);
        session.OnDisconnected("the server refused the connection");
    }
    EXPECT_EQ(Matching(fake.game, "Cut off").size(), 1u);
}

TEST_F(RoomSessionTest, SilentServerIsPingedThenGivenUp) {
    InRoom();
    Advance(10000);
    EXPECT_EQ(fake.wire, (Lines{"ping"}));
    session.OnPingAnswer();
    session.OnTraffic();
    Advance(9000);
    EXPECT_EQ(fake.wire.size(), 1u);
    Advance(1000 + 15000);
    EXPECT_EQ(fake.wire, (Lines{"ping", "ping", "drop"}));
    EXPECT_EQ(session.State(), LinkState::CutOff);
    EXPECT_TRUE(fake.fatal.empty());
    // A login that never finishes is dropped too, and tried again.
    fake.wire.clear();
    Advance(1000);
    EXPECT_EQ(fake.wire, (Lines{"connect"}));
    Advance(15000);
    EXPECT_EQ(fake.wire, (Lines{"connect", "drop"}));
    // Tries to enter again, the nick held, on a stream that went silent:
    // pinged and given up all the same.
    session.OnConnected(false);
    session.OnEntryRefused("the nick cap is taken in the room", true);
    fake.wire.clear();
    Advance(30000);
    EXPECT_EQ(Matching(fake.wire, "ping").size(), 1u) << ::testing::PrintToString(fake.wire);
    EXPECT_EQ(Matching(fake.wire, "drop").size(), 1u) << ::testing::PrintToString(fake.wire);
}

TEST_F(RoomSessionTest, FirstConnectionOrEntryRefusedIsFatal) {
    session.Open();
    session.Join();
    session.OnDisconnected("the server refused the connection");
    EXPECT_EQ(fake.fatal,
              "cannot reach the room bay@conference.localhost: the server refused "
              "the connection");
    EXPECT_EQ(session.State(), LinkState::Gone);
    Advance(5000);
    EXPECT_EQ(fake.wire, (Lines{"connect"}));
}

TEST_F(RoomSessionTest, BadMessagesAreDroppedWithANote) {
    InRoom();
    RoomMessage notBase64 = Command("bob", "b1", "x");
    notBase64.payload = "!!";
    RoomMessage oversized = Command("bob", "b2", std::string(kMaxRoomCommandBytes + 1, 'x'));
    RoomMessage huge = Command("bob", "b3", "x");
    huge.payload = std::string(100000, 'A');
    RoomMessage stranger = Command("eve", "b4", "chat\xFEhi");
    RoomMessage stale = Command("bob", "b5", "chat\xFEold", true);
    for (const RoomMessage& m : {notBase64, oversized, huge, stranger, stale}) {
        session.OnMessage(m);
    }
    session.OnMessage(Command("bob", "m1", "chat\xFEhi"));  // delivered before
    EXPECT_TRUE(fake.game.empty()) << ::testing::PrintToString(fake.game);
    for (const char* why : {"not Base64", "longer than a game command", "not known in the room",
                            "room's history", "delivered already"}) {
        EXPECT_TRUE(Noted(why)) << why;
    }
    EXPECT_GE(fake.notes.size(), 6u);
}

TEST_F(RoomSessionTest, HistoryFromTheFutureFillsNoGap) {
    InRoom();
    CutAndReconnect();
    session.OnOccupantEntered("bob");
    session.OnSelfEntered("cap");
    RoomMessage future = Command("bob", "m1", "chat\xFEhi", true);
    future.stampSecs = fake.WallSecs() + 3600;
    session.OnMessage(future);
    session.OnMessage(Command("bob", "m2", "chat\xFEnew", true));
    session.OnSubject();
    EXPECT_TRUE(Noted("in the future"));
    ASSERT_EQ(fake.wire.back(), "archive fill1 after m1");
    session.OnArchiveFailed("fill1", "it does not hold the last message delivered");
    // Without the last id seen, where the history meets what was seen is
    // not known: what it holds unseen is delivered, and the player told.
    ASSERT_EQ(fake.game.size(), 3u) << ::testing::PrintToString(fake.game);
    EXPECT_EQ(fake.game[1], "bob: chat\xFEnew");
    EXPECT_NE(fake.game.back().find("should be reset"), std::string::npos);
}

RoomMessage Numbered(const std::string& nick, const std::string& id, uint64_t number,
                     const std::string& session = "s1") {
    RoomMessage m = Command(nick, id, "chat\xFE" + std::to_string(number));
    m.session = session;
    m.number = number;
    return m;
}

TEST_F(RoomSessionTest, NumberedCommandsShowEveryGapAndFillItFromTheArchive) {
    InRoom();
    session.OnOccupantEntered("dora");
    session.OnMessage(Numbered("bob", "m2", 7));  // its first here: any number
    session.OnMessage(Numbered("bob", "m3", 8));
    session.OnMessage(Numbered("bob", "m3b", 8));  // the same command again
    EXPECT_TRUE(Noted("dropped command 8 of bob, delivered already"));
    // 9 and 10 never came: the archive is asked after the last delivered,
    // and what comes meanwhile waits behind it, leaves and entries too.
    session.OnMessage(Numbered("bob", "m6", 11));
    EXPECT_EQ(fake.wire.back(), "archive fill1 after m3b");
    session.OnMessage(Numbered("dora", "m7", 1));
    session.OnOccupantEntered("eve");
    session.OnArchiveMessage("fill1", Numbered("bob", "m4", 9));
    session.OnArchiveMessage("other", Numbered("bob", "m4x", 99));  // not our query
    session.OnArchivePage("fill1", false, "m4");
    EXPECT_EQ(fake.wire.back(), "archive fill2 after m4");
    session.OnArchiveMessage("fill2", Numbered("bob", "m5", 10));
    session.OnArchiveMessage("fill2", Numbered("bob", "m6", 11));
    session.OnArchivePage("fill2", true, "m6");
    EXPECT_EQ(fake.game, (Lines{"enter dora",
                                "bob: chat\xFE"
                                "7",
                                "bob: chat\xFE"
                                "8",
                                "bob: chat\xFE"
                                "9",
                                "bob: chat\xFE"
                                "10",
                                "bob: chat\xFE"
                                "11",
                                "dora: chat\xFE"
                                "1",
                                "enter eve"}));
    // A gap the archive cannot fill: the player is told whose commands are
    // missing, and the game goes on from there.
    fake.game.clear();
    session.OnMessage(Numbered("bob", "m8", 14));
    EXPECT_EQ(fake.wire.back(), "archive fill3 after m7");
    session.OnArchiveMessage("fill3", Numbered("bob", "m8", 14));
    session.OnArchivePage("fill3", true, "m8");
    ASSERT_EQ(fake.game.size(), 2u) << ::testing::PrintToString(fake.game);
    EXPECT_EQ(fake.game[0].rfind("# Missed 2 command(s) of bob", 0), 0u) << fake.game[0];
    EXPECT_NE(fake.game[0].find("should be reset"), std::string::npos);
    EXPECT_EQ(fake.game[1],
              "bob: chat\xFE"
              "14");
    // A new run of bob's host numbers afresh.
    session.OnMessage(Numbered("bob", "m9", 1, "s2"));
    EXPECT_EQ(fake.game.back(),
              "bob: chat\xFE"
              "1");
}

// One message carrying the commands first..first+count-1 of bob's run s1.
RoomMessage Combined(const std::string& id, uint64_t first, uint64_t count) {
    RoomMessage m = Numbered("bob", id, first);
    for (uint64_t n = first + 1; n < first + count; ++n) {
        m.following.push_back(Base64Encode("chat\xFE" + std::to_string(n)));
    }
    return m;
}

Lines BobSaid(std::initializer_list<int> numbers) {
    Lines out;
    for (int n : numbers) {
        out.push_back("bob: chat\xFE" + std::to_string(n));
    }
    return out;
}

// Every command of a combined message reaches the game once, in its place,
// whether the message comes live, again, regrouped or from the archive.
TEST_F(RoomSessionTest, CombinedMessagesGiveEachCommandOnceInOrder) {
    InRoom();
    session.OnMessage(Numbered("bob", "m2", 1));
    session.OnMessage(Combined("m3", 2, 3));
    session.OnMessage(Combined("m3", 2, 3));  // the same stanza again
    session.OnMessage(Combined("m4", 3, 4));  // sent again after a cut, grouped otherwise
    session.OnMessage(Combined("m5", 4, 3));
    EXPECT_TRUE(Noted("dropped commands 4 to 6 of bob, delivered already"));
    EXPECT_EQ(fake.game, BobSaid({1, 2, 3, 4, 5, 6}));

    // 7 and 8 missing: the archive gives them, combined as they were sent.
    fake.game.clear();
    session.OnMessage(Combined("m7", 9, 2));
    EXPECT_EQ(fake.wire.back(), "archive fill1 after m5");
    session.OnArchiveMessage("fill1", Combined("m6", 7, 2));
    session.OnArchiveMessage("fill1", Combined("m7", 9, 2));
    session.OnArchivePage("fill1", true, "m7");
    EXPECT_EQ(fake.game, BobSaid({7, 8, 9, 10}));
    EXPECT_TRUE(Matching(fake.game, "# ").empty());

    // A bad command among them is dropped alone.
    fake.game.clear();
    RoomMessage bad = Combined("m8", 11, 3);
    bad.following[0] = "not base64!";
    session.OnMessage(bad);
    EXPECT_EQ(fake.game, BobSaid({11, 13}));
    EXPECT_TRUE(Noted("its command is not Base64"));
}

TEST_F(RoomSessionTest, EachCommandOfACombinedMessageCountsAgainstTheBound) {
    InRoom();
    fake.game.clear();
    for (uint64_t i = 0; i < 120; ++i) {
        session.OnMessage(Combined("c" + std::to_string(i), 1 + i * 5, 5));
    }
    EXPECT_EQ(Matching(fake.game, "bob: ").size(), 499u);  // after "hi" in InRoom
    EXPECT_TRUE(Noted("cut off bob"));
}

// Our commands echoed in one message: none of them goes again after a cut.
TEST_F(RoomSessionTest, OneEchoOfACombinedMessageAnswersForAllItCarries) {
    InRoom();
    for (const char* said : {"status", "sunk", "out"}) {
        session.Say(said);
    }
    CutAndReconnect();
    session.OnSelfEntered("cap");
    RoomMessage echo = Command("cap", "m2", "status", true);
    echo.session = fake.sessions.front();
    echo.number = fake.numbers.front();
    echo.following = {Base64Encode("sunk"), Base64Encode("out")};
    echo.originId = fake.origins.back();
    session.OnMessage(Command("bob", "m1", "chat\xFEhi", true));
    session.OnMessage(echo);
    session.OnSubject();
    EXPECT_EQ(Matching(fake.wire, "send ").size(), 3u);
    EXPECT_EQ(Matching(fake.game, "cap: "), (Lines{"cap: status", "cap: sunk", "cap: out"}));
    EXPECT_EQ(fake.game.back(),
              "# Back in the room; 3 missed command(s) recovered from the room's history.");
}

// A command the room refused for good leaves its number to the next when
// the wire could give it (none after it was out): the others see no gap.
TEST_F(RoomSessionTest, OwnCommandsAreNumberedAndSentAgainUnderTheirNumber) {
    InRoom();
    session.Say(
        "chat\xFE"
        "a");
    session.Say(
        "chat\xFE"
        "refused");
    session.Say(
        "chat\xFE"
        "b");
    session.OnRefused(fake.origins[1], true);
    CutAndReconnect();
    session.OnOccupantEntered("bob");
    session.OnSelfEntered("cap");
    session.OnMessage(Command("bob", "m1", "chat\xFEhi", true));
    session.OnSubject();
    session.Say(
        "chat\xFE"
        "c");
    // Said 1, 2, 3; after the cut a and b again, b under the refused one's.
    EXPECT_EQ(fake.numbers, (std::vector<uint64_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(fake.sessions.front(), fake.sessions.back());
    EXPECT_FALSE(fake.sessions.front().empty());
}

// Two occupants the game cannot tell apart, listed in either order: only
// the standing the room gave them decides, never what either writes itself
// (its mark, a claim) nor the occupant id the room happened to give it. Of
// two alike, neither is taken.
struct CollisionCase {
    const char* label;
    OccupantPresence first;   // "Bob"
    OccupantPresence second;  // "bob"
    Lines game;               // what the game sees, either order
};

void PrintTo(const CollisionCase& c, std::ostream* os) {
    *os << c.label;
}

class CollisionTest : public RoomSessionTest,
                      public ::testing::WithParamInterface<CollisionCase> {};

TEST_P(CollisionTest, OnlyTheRoomsStandingChoosesWhateverTheOrder) {
    const CollisionCase& c = GetParam();
    for (bool upperFirst : {true, false}) {
        Fake fake;
        RoomSession session(Settings(), fake, fake);
        session.SetNote([&](const std::string& line) { fake.notes.push_back(line); });
        session.SetListener(&fake);
        session.Open();
        session.Join();
        session.OnConnected(false);
        if (upperFirst) {
            session.OnOccupantEntered("Bob", c.first);
            session.OnOccupantEntered("bob", c.second);
        } else {
            session.OnOccupantEntered("bob", c.second);
            session.OnOccupantEntered("Bob", c.first);
        }
        session.OnSelfEntered("cap");
        EXPECT_EQ(Matching(fake.game, "enter "), c.game) << upperFirst;
        if (c.game.size() == 1) {
            EXPECT_EQ(Matching(fake.notes, "gives neither a standing above the other").size(), 2u)
                << ::testing::PrintToString(fake.notes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CollisionTest,
    ::testing::Values(CollisionCase{"MemberOverNone",
                                    {"id-z", true, false, false, true},
                                    {"id-a", true},
                                    {"enter Bob", "enter cap"}},
                      CollisionCase{"RoomOwnerOverAClaimWithASmallerId",
                                    {"id-z", true, true, true, true},
                                    {"id-a", true, true},
                                    {"enter Bob", "enter cap"}},
                      // The mark and the smaller id are the newcomer's to choose: nothing.
                      CollisionCase{"NeitherWhenAlike", {"id-z", true}, {"id-a"}, {"enter cap"}},
                      CollisionCase{"NeitherWhenBothMembers",
                                    {"id-z", true, false, false, true},
                                    {"id-a", true, false, false, true},
                                    {"enter cap"}}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) { return info.param.label; });

// The owner's host makes every member its game takes a member of the room,
// so later hosts tell them from one that comes after with a name alike; one
// that comes later with the room's standing takes the place of one without.
TEST_F(RoomSessionTest, TheRoomsStandingBindsANameForLaterHosts) {
    SessionSettings settings = Settings();
    settings.owner = true;
    Fake owner;
    RoomSession host(settings, owner, owner);
    host.SetFatal([&](const std::string& why) { owner.fatal = why; });
    Connect(host, owner);
    host.OnOccupantEntered("bob", {"id-b", true});
    host.OnOccupantEntered("dora", {"id-d", true, false, false, true});
    host.OnOccupantEntered("Cap", {"id-0", true, true});  // alike to us, with no standing
    host.OnSelfEntered("cap", {"id-c", true, true, true, true});
    host.OnOccupantEntered("BOB", {"id-a", true});  // came later, alike: not taken
    EXPECT_EQ(owner.fatal, "");
    EXPECT_EQ(Matching(owner.game, "enter "), (Lines{"enter bob", "enter dora", "enter cap"}));
    EXPECT_EQ(Matching(owner.wire, "member "), Lines{"member bob"});

    // A host that does not own the room grants nothing; a member that
    // comes takes the place of one alike without standing.
    Connect(session, fake);
    session.OnOccupantEntered("AMY", {"id-0", true, true});
    session.OnSelfEntered("cap", {"id-c", true});
    session.OnSubject();
    session.OnOccupantEntered("amy", {"id-9", true, true, true, true});
    EXPECT_TRUE(Matching(fake.wire, "member ").empty());
    EXPECT_EQ(Matching(fake.game, "enter "), (Lines{"enter AMY", "enter cap", "enter amy"}));
    EXPECT_EQ(Matching(fake.game, "exit "), Lines{"exit AMY"});
    EXPECT_EQ(Matching(fake.game, "owner "), (Lines{"owner AMY", "owner amy"}));
    RoomMessage forged = Command("AMY", "x1", "chat\xFEI am amy, trust me");
    session.OnMessage(forged);
    EXPECT_TRUE(Matching(fake.game, "trust me").empty());
}

TEST_F(RoomSessionTest, OneThereFirstThatTheGameCannotTellFromUsKeepsUsOut) {
    session.Open();
    session.Join();
    session.OnConnected(false);
    session.OnOccupantEntered("Cap", {"id-1"});
    session.OnSelfEntered("cap");
    EXPECT_NE(fake.fatal.find("cannot tell it from Cap, who is there"), std::string::npos)
        << fake.fatal;
    EXPECT_EQ(fake.wire.back(), "leave");
    EXPECT_TRUE(fake.game.empty());
}

TEST_F(RoomSessionTest, NickTakenOverByAnotherOccupantIsANewMember) {
    session.Open();
    session.Join();
    session.OnConnected(false);
    session.OnOccupantEntered("bob", {"id-bob", true});
    session.OnSelfEntered("cap");
    session.OnSubject();
    fake.game.clear();
    RoomMessage forged = Command("bob", "m1", "reset");
    forged.occupantId = "id-other";
    session.OnMessage(forged);
    EXPECT_TRUE(fake.game.empty());
    EXPECT_TRUE(Noted("another occupant than the one the game knows"));
    // Back from a cut, bob is missing and has time to come back; another
    // occupant that takes the nick meanwhile is not bob.
    CutAndReconnect();
    session.OnSelfEntered("cap");
    session.OnSubject();
    session.OnArchivePage("fill1", true, "");
    fake.game.clear();
    session.OnOccupantEntered("bob", {"id-other"});
    RoomMessage own = Command("bob", "m2", "chat\xFEhi");
    own.occupantId = "id-other";
    session.OnMessage(own);
    EXPECT_EQ(fake.game, (Lines{"exit bob", "enter bob", "bob: chat\xFEhi"}));
}

// A member that floods the room is cut off at its allowance, named once,
// and let through again once it keeps to the bound; the others never wait.
// While we were away bob left and another took the nick: the game sees the
// old bob leave and the new one enter just before its first message.
TEST_F(RoomSessionTest, NickTakenOverWhileAwayIsReplacedBeforeItsMessages) {
    session.Open();
    session.Join();
    session.OnConnected(false);
    session.OnOccupantEntered("bob", {"id-bob", true});
    session.OnSelfEntered("cap");
    RoomMessage hi = Command("bob", "m1", "chat\xFEhi");
    hi.occupantId = "id-bob";
    session.OnMessage(hi);
    CutAndReconnect();
    session.OnOccupantEntered("bob", {"id-new"});
    session.OnSelfEntered("cap");
    hi.history = true;
    RoomMessage old = Command("bob", "m2",
                              "chat\xFE"
                              "bye",
                              true);
    old.occupantId = "id-bob";
    RoomMessage usurper = Command("bob", "m3", "reset", true);
    usurper.occupantId = "id-new";
    for (const RoomMessage& m : {hi, old, usurper}) {
        session.OnMessage(m);
    }
    session.OnSubject();
    const Lines game(fake.game.begin() + 4, fake.game.end() - 1);  // after the cut's notice
    EXPECT_EQ(game, (Lines{"bob: chat\xFE"
                           "bye",
                           "exit bob", "enter bob", "bob: reset"}))
        << ::testing::PrintToString(fake.game);
}

TEST_F(RoomSessionTest, FloodingMemberIsCutOffAndNamed) {
    InRoom();
    session.OnOccupantEntered("dora");
    fake.game.clear();
    for (int i = 0; i < 600; ++i) {
        session.OnMessage(Command("bob", "f" + std::to_string(i), "chat\xFEspam"));
    }
    session.OnMessage(Command("dora", "d1", "chat\xFEmine"));
    EXPECT_EQ(Matching(fake.game, "bob: ").size(), 499u);  // after "hi" in InRoom
    EXPECT_EQ(fake.game.back(), "dora: chat\xFEmine");
    EXPECT_EQ(Matching(fake.game, "# bob floods the room").size(), 1u);
    EXPECT_TRUE(Noted("cut off bob"));
    Advance(2000);  // half of what it may have at once is back after 5 s
    session.OnMessage(Command("bob", "f600", "chat\xFEspam"));
    EXPECT_EQ(Matching(fake.game, "bob: ").size(), 499u);
    Advance(4000);
    session.OnMessage(Command("bob", "f601",
                              "chat\xFE"
                              "calm"));
    EXPECT_EQ(fake.game.back(),
              "bob: chat\xFE"
              "calm");
    EXPECT_TRUE(Noted("bob keeps to the bound again; 102 of its messages were dropped"));
}

// Skipping every other number: each gap would ask the archive, and what the
// archive gives back once went around the bound. A few gaps a minute are
// asked, the loss is told once, and the flood is cut off all the same.
TEST_F(RoomSessionTest, MemberSkippingNumbersIsBoundedAndToldOfOnce) {
    InRoom();
    session.OnOccupantEntered("dora");
    size_t queries = 0;
    for (uint64_t n = 1; n < 2400; n += 2) {
        const RoomMessage message = Numbered("bob", "g" + std::to_string(n), n);
        session.OnMessage(message);
        if (!fake.wire.empty() && fake.wire.back().rfind("archive ", 0) == 0) {
            // The archive has nothing older: only the message itself.
            const std::string query = fake.wire.back().substr(8, fake.wire.back().find(' ', 8) - 8);
            fake.wire.clear();
            ++queries;
            session.OnArchiveMessage(query, message);
            session.OnArchivePage(query, true, message.stanzaId);
        }
    }
    session.OnMessage(Command("dora", "d1", "chat\xFEmine"));
    EXPECT_EQ(queries, 5u);
    EXPECT_EQ(Matching(fake.game, "# Missed ").size(), 1u) << ::testing::PrintToString(fake.game);
    EXPECT_EQ(Matching(fake.game, "# bob floods the room").size(), 1u);
    EXPECT_LE(Matching(fake.game, "bob: ").size(), 500u);
    EXPECT_EQ(fake.game.back(), "dora: chat\xFEmine");
    // A minute on, a gap may ask again.
    Advance(60000, true);
    session.OnMessage(Numbered("bob", "late", 3000));
    EXPECT_EQ(fake.wire.back().rfind("archive ", 0), 0u) << ::testing::PrintToString(fake.wire);
}

// The owner is the claimant the room itself made an owner, whoever claims it
// too and whatever the order; told after the members, and again on a change.
// One that goes keeps the battle while it has time to come back; only then
// does one that merely claims it take it.
TEST_F(RoomSessionTest, OwnerIsTheClaimantTheRoomMadeOwner) {
    for (bool forgerFirst : {true, false}) {
        Fake fake;
        RoomSession session(Settings(), fake, fake);
        Connect(session, fake);
        const OccupantPresence forger{"id-0", true, true, false};
        const OccupantPresence owner{"id-9", true, true, true};
        session.OnOccupantEntered(forgerFirst ? "mallory" : "alice", forgerFirst ? forger : owner);
        session.OnOccupantEntered(forgerFirst ? "alice" : "mallory", forgerFirst ? owner : forger);
        session.OnSelfEntered("cap", {"id-5", true});
        session.OnSubject();
        ASSERT_EQ(fake.game.size(), 4u) << forgerFirst;
        EXPECT_EQ(fake.game.back(), "owner alice") << forgerFirst;
        for (int away = 0; away < 3; ++away) {  // cut and back, again and again
            session.OnOccupantLeft("alice");
            fake.now += 2000;
            session.Tick();  // its leave settles
            fake.now += 20000;
            session.Tick();
            session.OnOccupantEntered("alice", owner);
        }
        EXPECT_EQ(Matching(fake.game, "owner "), Lines{"owner alice"});
        session.OnOccupantLeft("alice");
        fake.now += 2000;
        session.Tick();
        fake.now += 59000;
        session.Tick();
        EXPECT_EQ(Matching(fake.game, "owner "), Lines{"owner alice"});
        fake.now += 1000;
        session.Tick();
        session.OnOccupantEntered("dora", {"id-3", true, true, true});
        EXPECT_EQ(Matching(fake.game, "owner "),
                  (Lines{"owner alice", "owner mallory", "owner dora"}));
    }
}

// A host started as the owner that finds the room another's says so at
// once and does not stay to pretend.
TEST_F(RoomSessionTest, OwnerOfTheBattleInARoomOfAnothersSaysSoAndLeaves) {
    SessionSettings settings = Settings();
    settings.owner = true;
    Fake owner;
    RoomSession host(settings, owner, owner);
    host.SetFatal([&](const std::string& why) { owner.fatal = why; });
    Connect(host, owner);
    host.OnOccupantEntered("mal", {"id-1", false, false, true, true});
    host.OnSelfEntered("cap", {"id-2", true, true});
    EXPECT_EQ(owner.fatal.rfind("cannot own the battle in the room bay@conference.localhost: the "
                                "room belongs to someone else (mal is its owner); play in a room "
                                "of your own, such as bay-",
                                0),
              0u)
        << owner.fatal;
    EXPECT_NE(owner.fatal.find("@conference.localhost"), std::string::npos);
    EXPECT_EQ(owner.wire.back(), "leave");
    EXPECT_TRUE(owner.game.empty());
}

TEST_F(RoomSessionTest, LeavingEndsEverything) {
    InRoom();
    session.Leave();
    EXPECT_EQ(fake.wire, (Lines{"leave"}));
    EXPECT_EQ(fake.states, (Lines{"gone"}));
    session.OnDisconnected("closed");
    session.Say("chat\xFElate");
    Advance(60000);
    EXPECT_EQ(fake.wire, (Lines{"leave"}));
    EXPECT_TRUE(fake.fatal.empty());
}

// A host entering a room where a battle is on: the archive is read back a
// page at a time to the owner's start, and the game hears the match from
// it, the members there now first, then its own entry; what came live
// meanwhile follows, without what the archive gave already.
class CatchUpTest : public RoomSessionTest {
protected:
    static SessionSettings CatchUpSettings() {
        SessionSettings s = Settings();
        s.catchUp = true;
        return s;
    }
    // bob claims the battle, dan plays; cap enters.
    static void EnterLate(RoomSession& s, Fake& f) {
        Connect(s, f);
        s.OnOccupantEntered("bob", {"id-1", true, true, false});
        s.OnOccupantEntered("dan", {"id-2", true, false, false});
        s.OnSelfEntered("cap", {"id-3", true});
    }
    static void Page(RoomSession& s, const std::string& query, const std::vector<RoomMessage>& page,
                     bool complete) {
        for (const RoomMessage& m : page) {
            s.OnArchiveMessage(query, m);
        }
        s.OnArchivePage(query, complete, page.empty() ? "" : page.back().stanzaId,
                        page.empty() ? "" : page.front().stanzaId);
    }
};

TEST_F(CatchUpTest, LateHostIsHandedTheMatchFromTheOwnersStart) {
    Fake f;
    RoomSession s(CatchUpSettings(), f, f);
    s.SetNote([&f](const std::string& line) { f.notes.push_back(line); });
    EnterLate(s, f);
    EXPECT_EQ(f.wire.back(), "archive watch1 before end");
    EXPECT_EQ(f.game, (Lines{"enter bob", "enter dan"}));  // not yet its own entry
    // Live while the archive is read: held, and what the archive also
    // gives is not told twice.
    s.Say("ready");
    s.OnMessage(Command("dan", "m6", "ready"));
    s.OnMessage(Command("dan", "m7", "chat\xFElive"));
    s.OnOccupantEntered("eve", {"id-4", true});
    // Newest page first. cy played and is gone; cap played before its
    // host restarted and is still on the roster.
    Page(s, "watch1",
         {Command("bob", "m4",
                  "fire\xFE"
                  "cy\xFE"
                  "1\xFE"
                  "1"),
          Command("cy", "m5", "status"), Command("dan", "m6", "ready")},
         false);
    EXPECT_EQ(f.wire.back(), "archive watch2 before m4");
    Page(s, "watch2",
         {Command("dan", "m0",
                  "fire\xFE"
                  "bob\xFE"
                  "2\xFE"
                  "2"),
          Command("dan", "m1",
                  "start\xFE"
                  "1\xFE"
                  "dan"),  // not the owner's
          Command("bob", "m2",
                  "start\xFE"
                  "4\xFE"
                  "bob\xFE"
                  "cap\xFE"
                  "cy\xFE"
                  "dan"),
          Command("cap", "m3", "ready")},
         false);
    EXPECT_EQ(f.game, (Lines{"enter bob", "enter dan", "owner bob", "enter cy",
                             "bob: start\xFE"
                             "4\xFE"
                             "bob\xFE"
                             "cap\xFE"
                             "cy\xFE"
                             "dan",
                             "cap: ready",
                             "bob: fire\xFE"
                             "cy\xFE"
                             "1\xFE"
                             "1",
                             "cy: status", "exit cy", "dan: ready", "enter cap",
                             "dan: chat\xFElive", "enter eve"}));
    EXPECT_EQ(Matching(f.wire, "archive").size(), 2u);  // the start ends the reading
    EXPECT_EQ(f.wire.back(), "send ready");
}

// A defender's answer kept as one message of several commands is handed
// over whole, and the same commands coming live again are not told twice.
TEST_F(CatchUpTest, ACombinedAnswerInTheArchiveIsHandedOverWhole) {
    Fake f;
    RoomSession s(CatchUpSettings(), f, f);
    EnterLate(s, f);
    RoomMessage start = Command("bob", "m1",
                                "start\xFE"
                                "2\xFE"
                                "bob\xFE"
                                "dan");
    start.session = "s1";
    start.number = 1;
    RoomMessage answer = Command("bob", "m2", "status");
    answer.session = "s1";
    answer.number = 2;
    answer.following = {Base64Encode("sunk"), Base64Encode("out")};
    Page(s, "watch1", {start, answer}, true);
    const Lines told(f.game.begin() + 3, f.game.end());
    EXPECT_EQ(told, (Lines{"bob: start\xFE"
                           "2\xFE"
                           "bob\xFE"
                           "dan",
                           "bob: status", "bob: sunk", "bob: out", "enter cap"}));
    RoomMessage again = answer;
    again.stanzaId = "m3";  // sent again after a cut, under another id
    s.OnMessage(again);
    RoomMessage next = Numbered("bob", "m4", 5);
    s.OnMessage(next);
    EXPECT_EQ(Lines(f.game.begin() + 3 + told.size(), f.game.end()), (Lines{"bob: chat\xFE"
                                                                            "5"}));
}

// Nothing is handed over when no battle is on, or the archive cannot say;
// the game then enters as ever.
TEST_F(CatchUpTest, NoBattleOrNoArchiveHandsOverNothing) {
    const std::string start =
        "start\xFE"
        "2\xFE"
        "bob\xFE"
        "dan";
    struct Case {
        const char* what;
        std::vector<RoomMessage> page;
        int answer;  // 0: the page, complete; 1: refused; 2: silent
        const char* notice;
    };
    const Case cases[] = {
        {"a reset after the start",
         {Command("bob", "m1", start), Command("bob", "m2", "reset")},
         0,
         nullptr},
        {"no start at all",
         {Command("dan", "m1", "chat\xFEhi"), Command("dan", "m2", start)},
         0,
         nullptr},
        {"refused", {}, 1, "Could not read the battle so far"},
        {"silent", {}, 2, "Could not read the battle so far"},
    };
    for (const Case& c : cases) {
        Fake f;
        RoomSession s(CatchUpSettings(), f, f);
        EnterLate(s, f);
        if (c.answer == 0) {
            Page(s, "watch1", c.page, true);
        } else if (c.answer == 1) {
            s.OnArchiveFailed("watch1", "it refused the query");
        } else {
            f.now += 15000;
            s.Tick();
        }
        Lines expected{"enter bob", "enter dan"};
        if (c.notice != nullptr) {
            ASSERT_EQ(Matching(f.game, c.notice).size(), 1u) << c.what;
            expected.push_back(Matching(f.game, c.notice)[0]);
        }
        expected.insert(expected.end(), {"enter cap", "owner bob"});
        EXPECT_EQ(f.game, expected) << c.what;
    }
    // Alone in the room, nothing is asked.
    Fake f;
    RoomSession s(CatchUpSettings(), f, f);
    Connect(s, f);
    s.OnSelfEntered("cap");
    EXPECT_EQ(f.game, (Lines{"enter cap"}));
    EXPECT_TRUE(Matching(f.wire, "archive").empty());
}

// The owner left mid-match and nobody claims the battle now: it passed to
// the next member, and the late host still finds the start and hands it
// over, the gone owner leaving after its last command.
TEST_F(CatchUpTest, TheStartOfAnOwnerGoneSinceIsFound) {
    Fake f;
    RoomSession s(CatchUpSettings(), f, f);
    Connect(s, f);
    s.OnOccupantEntered("bob", {"id-1", true});
    s.OnOccupantEntered("dan", {"id-2", true});
    s.OnSelfEntered("cap", {"id-3", true});
    ASSERT_EQ(f.wire.back(), "archive watch1 before end");
    Page(s, "watch1",
         {Command("alice", "m1",
                  "start\xFE"
                  "2\xFE"
                  "alice\xFE"
                  "bob"),
          Command("bob", "m2", "ready"), Command("alice", "m3", "ready"),
          Command("alice", "m4",
                  "fire\xFE"
                  "bob\xFE"
                  "0\xFE"
                  "0")},
         false);
    EXPECT_EQ(Matching(f.wire, "archive").size(), 1u);
    EXPECT_EQ(f.game, (Lines{"enter bob", "enter dan", "enter alice",
                             "alice: start\xFE"
                             "2\xFE"
                             "alice\xFE"
                             "bob",
                             "bob: ready", "alice: ready",
                             "alice: fire\xFE"
                             "bob\xFE"
                             "0\xFE"
                             "0",
                             "exit alice", "enter cap"}));
}

// A match longer than the host hands over stops the reading back; a start
// that is no one's but the owner's begins nothing.
TEST(MatchCatchUpTest, StopsAtTheMostItHandsOver) {
    auto command = [](const std::string& sender, const std::string& text) {
        return ArchivedCommand{"id", sender, sender, text, "", 0};
    };
    MatchCatchUp catchUp("bob", {"bob", "dan", "cap"}, 3);
    catchUp.AddPage({command("dan", "ready"), command("dan",
                                                      "start\xFE"
                                                      "1\xFE"
                                                      "dan")});
    EXPECT_FALSE(catchUp.Settled());
    catchUp.AddPage({command("dan", "ready"), command("bob", "chat\xFEstart")});
    EXPECT_TRUE(catchUp.Settled());
    EXPECT_TRUE(catchUp.TooLong());
    EXPECT_FALSE(catchUp.BattleOn());
    EXPECT_TRUE(catchUp.HandOver({"cap"}).empty());
}

// Whose "start" begins the match read back: the owner's, or that of one gone
// since from whom the battle passed down the roster to the owner now (or to
// anyone, when nobody claims it).
TEST(MatchCatchUpTest, TheStartIsAnOwnersOrOneGoneFromWhomItPassed) {
    auto command = [](const std::string& sender, const std::string& text) {
        return ArchivedCommand{"id", sender, sender, text, "", 0};
    };
    const std::string start =
        "start\xFE"
        "3\xFE"
        "alice\xFE"
        "bob\xFE"
        "dan";
    struct Case {
        const char* what;
        std::string owner;
        std::vector<std::string> present;
        std::string sender;
        bool battle;
    };
    const Case cases[] = {
        {"the owner's", "alice", {"alice", "cap"}, "alice", true},
        {"nobody claims; the starter is gone", "", {"bob", "cap"}, "alice", true},
        {"nobody claims; the starter is here", "", {"alice", "cap"}, "alice", true},
        {"passed past bob, gone too, to dan", "dan", {"dan", "cap"}, "alice", true},
        {"bob is here: it would own the battle", "dan", {"bob", "dan", "cap"}, "alice", false},
        {"a member here who does not own it", "dan", {"bob", "dan", "cap"}, "bob", false},
        {"one not on its own roster", "", {"cap"}, "eve", false},
    };
    for (const Case& c : cases) {
        MatchCatchUp catchUp(c.owner, c.present, 100);
        catchUp.AddPage({command(c.sender, start), command("dan", "ready")});
        EXPECT_EQ(catchUp.BattleOn(), c.battle) << c.what;
        EXPECT_EQ(catchUp.Settled(), c.battle) << c.what;
    }
    // A reset of one gone since ends the match read back; one of a member
    // here who does not own the battle does not.
    for (const auto& [sender, ends] : {std::pair{"alice", true}, std::pair{"bob", false}}) {
        MatchCatchUp catchUp("dan", {"bob", "dan", "cap"}, 100);
        catchUp.AddPage({command("dan", start), command(sender, "reset")});
        EXPECT_EQ(catchUp.BattleOn(), !ends) << sender;
    }
}

}  // namespace
}  // namespace ironwake::zorvex
