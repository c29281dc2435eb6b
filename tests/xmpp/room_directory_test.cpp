// Finding rooms and sharing them: the description a room carries, what a
// finder reads of a room's info, the listing's lines, links and invitations.
#include "xmpp/room_directory.h"

#include <gtest/gtest.h>

#include <tuple>

#include "xmpp/xmpp_account.h"

namespace ironwake::zorvex {
namespace {

// Commands and descriptions spell names differently: a command carries the single byte \xF8, while
// Entered and the description use the two-byte UTF-8 form \xC3\xB8. The tracker has to treat both
// as one player, or the name would be listed twice or wrongly after the start.
TEST(RoomDirectoryTest, DescriptionReadsBackWhatTheOwnerWrote) {
    BeaconTracker tracker;
    tracker.Entered("alice");
    tracker.Entered("b\xC3\xB8rge");
    tracker.Entered("alice");  // entered again after a cut: once
    std::string text = DescribeRoom(tracker.Beacon());
    EXPECT_EQ(text, "Ironwake battle: waiting; players: alice b\xC3\xB8rge");
    // The literals are split after \xFE because a hex escape takes in every hex digit that
    // follows, and the names begin with a and b. The command word is in capitals here and still
    // counts as a start.
    tracker.Command(
        "START\xFE"
        "alice\xFE"
        "b\xF8rge");
    // A player who leaves drops out of the list, but the battle stays on.
    tracker.Left("alice");
    std::optional<RoomBeacon> read = ReadDescription(DescribeRoom(tracker.Beacon()));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->battleOn);
    EXPECT_EQ(read->players, std::vector<std::string>{"b\xC3\xB8rge"});
    tracker.Command(
        "status\xFE"
        "1");  // not a start
    tracker.Command("reset");
    EXPECT_EQ(DescribeRoom(tracker.Beacon()), "Ironwake battle: waiting; players: b\xC3\xB8rge");
    // A battle won ends when the fleets are revealed, before any reset.
    tracker.Command(
        "start\xFE"
        "b\xF8rge");
    // No reset follows, so the reveal by itself must bring battleOn back to false.
    tracker.Command(
        "reveal\xFE"
        "0123");
    EXPECT_FALSE(tracker.Beacon().battleOn);
}

// Each clock value makes the whole trip: command to tracker, tracker to description, description
// to the words a finder shows. "0" is a setting of its own, written as "off" and shown as "no turn
// time", while a value that is refused leaves the part out of the description and gives empty
// words.
TEST(RoomDirectoryTest, TheOwnersTurnTimeIsDescribedAndReadBack) {
    struct Case {
        std::string clock;      // the command's field
        std::string described;  // what the description then says
        std::string words;      // what a finder shows
    };
    for (const Case& c : std::vector<Case>{{"60", "; turn time 60 s", "1 min a turn"},
                                           {"30", "; turn time 30 s", "30 s a turn"},
                                           {"0", "; turn time off", "no turn time"},
                                           // not a turn time: the room says none
                                           {"-5", "", ""},
                                           {"sixty", "", ""},
                                           {"99999999", "", ""}}) {
        BeaconTracker tracker;
        tracker.Entered("alice");
        tracker.Command(
            "start\xFE"
            "1\xFE"
            "alice");
        // The value is joined on at run time, so its digits cannot run into the \xFE escape.
        tracker.Command("clock\xFE" + c.clock);
        const std::string text = DescribeRoom(tracker.Beacon());
        EXPECT_EQ(text, "Ironwake battle: battle on" + c.described + "; players: alice") << c.clock;
        std::optional<RoomBeacon> read = ReadDescription(text);
        ASSERT_TRUE(read) << text;
        EXPECT_EQ(read->players, std::vector<std::string>{"alice"});
        EXPECT_EQ(TurnTimeWords(*read), c.words) << text;
    }
    // A claim past any turn time is not believed, and the room still lists.
    std::optional<RoomBeacon> odd =
        ReadDescription("Ironwake battle: waiting; turn time 9999999 s; players: a");
    // The reader checks the bound itself, since the description may not come from this tracker. An
    // impossible turn time costs the room just that part, not its place in the listing.
    ASSERT_TRUE(odd);
    EXPECT_FALSE(odd->turnSeconds);
}

// The opening words must match in case, and a known state must follow as a whole word: "waitingx"
// fails although it begins with "waiting". Whatever follows the state has to be set off from it,
// as the semicolon does in the last two texts.
TEST(RoomDirectoryTest, DescriptionsOfOtherRoomsOrBrokenOnesAreNotIronwakes) {
    for (const char* text :
         {"", "A room for sailors", "Ironwake battle:", "ironwake battle: waiting",
          "Ironwake battle: sinking; players: a", "Ironwake battle: waitingx"}) {
        EXPECT_FALSE(ReadDescription(text)) << text;
    }
    // A state alone, or more said after it, still reads.
    EXPECT_TRUE(ReadDescription("Ironwake battle: battle on"));
    EXPECT_TRUE(ReadDescription("Ironwake battle: waiting; turn time 30 s; players: a"));
}

// The text holds over a hundred names, more than a listing keeps, so the count is checked against
// kMaxListedPlayers. The doubled spaces around the first name must not yield empty names, or the
// indexes checked below would shift.
TEST(RoomDirectoryTest, WhatARoomClaimsIsBounded) {
    std::string text = "Ironwake battle: waiting; players:  a\x1B[2J  " + std::string(200, 'x');
    for (int i = 0; i < 100; ++i) {
        text += " p" + std::to_string(i);
    }
    // A name cut inside a two-byte character loses the whole character.
    text += " " + std::string(63, 'y') + "\xC3\xB8";
    std::optional<RoomBeacon> read = ReadDescription(text);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->players.size(), kMaxListedPlayers);
    // Just the escape byte is taken out; the "[2J" left behind is plain text that a terminal no
    // longer obeys.
    EXPECT_EQ(read->players[0], "a[2J");
    EXPECT_EQ(read->players[1], std::string(kMaxListedNameBytes, 'x'));
    // The cut name is read again on its own, as in the long list it comes after the names that
    // fill the limit. It has 63 + 2 = 65 bytes, and a cut after 64 would leave a lone \xC3, which
    // is not valid UTF-8.
    std::optional<RoomBeacon> cut =
        ReadDescription("Ironwake battle: waiting; players: " + std::string(63, 'y') + "\xC3\xB8");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->players, std::vector<std::string>{std::string(63, 'y')});
}

// A room with no features at all is still listed: it is a feature such as muc_hidden or
// muc_membersonly that rules one out, not the lack of muc_public or muc_open. Addresses holding a
// space or a line break are refused because a listing line separates its fields by spaces, so
// either would break the line apart.
TEST(RoomDirectoryTest, OnlyIronwakeRoomsThatAnyoneMayEnterAreListed) {
    const std::string ours = "Ironwake battle: battle on; players: alice bob";
    struct Case {
        RoomInfo info;
        bool listed;
    };
    // The fourth field, left out in most rows, takes the room off the list at "0" and leaves it on
    // at "2".
    const Case cases[] = {
        {{"bay@c.example", {"muc_public", "muc_open", "muc_unsecured"}, ours}, true},
        {{"bay@c.example", {}, ours}, true},
        {{"bay@c.example", {"muc_public"}, "Just chat"}, false},
        {{"bay@c.example", {"muc_hidden"}, ours}, false},
        {{"bay@c.example", {"muc_membersonly"}, ours}, false},
        {{"bay@c.example", {"muc_passwordprotected"}, ours}, false},
        {{"bay@c.example", {}, ours, "0"}, false},
        {{"bay@c.example", {}, ours, "2"}, true},
        {{"bay@c.example\nrm", {}, ours}, false},
        {{"bay @c.example", {}, ours}, false},
        {{"", {}, ours}, false},
    };
    for (const Case& c : cases) {
        std::optional<ListedRoom> room = ReadRoomInfo(c.info);
        EXPECT_EQ(room.has_value(), c.listed) << c.info.address << " " << c.info.description;
    }
    std::optional<ListedRoom> room = ReadRoomInfo(cases[0].info);
    ASSERT_TRUE(room);
    // Players are joined by commas to stay one field, and an empty list is written as "-", so the
    // state comes third in both lines.
    EXPECT_EQ(ListingLine(*room), "bay@c.example alice,bob battle on");
    EXPECT_EQ(ListingLine({"bay@c.example", {false, {}}}), "bay@c.example - waiting");
}

TEST(RoomDirectoryTest, LinksGiveTheirRoom) {
    struct Case {
        const char* link;
        const char* room;  // null: refused, with words holding `why`
        const char* why;
    };
    const Case cases[] = {
        {"xmpp:bay@conference.example.org?join", "bay@conference.example.org", ""},
        {"XMPP:bay@conference.example.org?join;password=x", "bay@conference.example.org", ""},
        {"xmpp://me@example.org/bay@conference.example.org?join#top", "bay@conference.example.org",
         ""},
        {"xmpp:caf%C3%A9%40c.example?join", "caf\xC3\xA9@c.example", ""},
        {"xmpp:bay@c.example", nullptr, "?join"},
        {"xmpp:bay@c.example?message;body=hi", nullptr, "\"message\""},
        {"xmpp:?join", nullptr, "not written as an address"},
        {"xmpp:bay%4@c.example?join", nullptr, "not written as an address"},
        {"xmpp:bay%@c.example?join", nullptr, "not written as an address"},
        {"xmpp://me@example.org?join", nullptr, "names no room"},
        {"http://bay@c.example?join", nullptr, "begins with xmpp:"},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<std::string> room = RoomOfLink(c.link, error);
        if (c.room != nullptr) {
            // The error takes the room's place when none is read, so a failure prints the reason.
            EXPECT_EQ(room.value_or("(none: " + error + ")"), c.room) << c.link;
        } else {
            EXPECT_FALSE(room) << c.link;
            EXPECT_NE(error.find(c.why), std::string::npos) << c.link << ": " << error;
        }
    }
    // An escaped control byte comes through as itself, for the room's own
    // check to refuse.
    std::string error;
    // The escape takes exactly two digits: %0A becomes the line break and the "a" after it stays
    // part of the name.
    EXPECT_EQ(RoomOfLink("xmpp:b%0Aay@c.example?join", error).value_or(""), "b\nay@c.example");
}

// The third name holds the characters that mean something in a link, including a bare percent
// sign, which would be read as a broken escape if it were written as it stands.
TEST(RoomDirectoryTest, ARoomsLinkReadsBackAsTheRoom) {
    for (const std::string room :
         {"bay@conference.example.org", "caf\xC3\xA9@c.example", "a?b#c%d/e@c.example"}) {
        const std::string link = RoomLink(room);
        EXPECT_EQ(link.find_first_of("?#/", 5), link.size() - 5) << link;
        std::string error;
        EXPECT_EQ(RoomOfLink(link, error).value_or(error), room);
    }
    EXPECT_EQ(RoomLink("bay@c.example"), "xmpp:bay@c.example?join");
    EXPECT_EQ(InvitationBody("bay@c.example"),
              "Join my Ironwake battle in bay@c.example: xmpp:bay@c.example?join");
}

// One check of a JID's form for a login and an invitation, which also
// refuses a space anywhere: addresses are written apart by spaces.
TEST(RoomDirectoryTest, AChatAddressIsAnAccountsAddressWithoutSpaces) {
    // The two flags are whether the address will do for a login and whether it can be invited.
    // They differ in one row: a space in the part after the slash is fine for a login but not for
    // an invitation, while a space in the host is refused for both.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"f@example.org", true, true},
        {"f@example.org/phone", true, true},
        {"f@example.org/phone 2", true, false},
        {"friend", false, false},
        {"@example.org", false, false},
        {"f@", false, false},
        {"f@a@b", false, false},
        {"f@ex ample.org", false, false},
        {"f@example.org/\x01", false, false},
        {"f@example.org/\x7F", false, false},
    };
    for (const auto& [jid, account, invitable] : cases) {
        // JidProblem answers with the words of what is wrong, so an empty answer means the address
        // is accepted.
        EXPECT_EQ(JidProblem(jid).empty(), account) << jid;
        EXPECT_EQ(IsChatAddress(jid), invitable) << jid;
    }
}

}  // namespace
}  // namespace ironwake::zorvex
