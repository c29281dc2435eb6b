// The host's readers of what the server sends, on stanzas as servers write
// them, parsed by gloox as the client parses its stream.
#include <gloox/parser.h>
#include <gloox/taghandler.h>
#include <gtest/gtest.h>

#include <memory>

#include "xmpp/xmpp_extension.h"

namespace ironwake::zorvex {
namespace {

// Keeps the last tag the parser hands over. It stores a clone because gloox deletes its own tag
// once the handler returns, and a tag that comes later replaces the one before it. So after the
// stream's opening tag and one stanza, the stanza is what remains.
class LastTag : public gloox::TagHandler {
public:
    void handleTag(gloox::Tag* tag) override { last.reset(tag->clone()); }
    std::unique_ptr<gloox::Tag> last;
};

// `xml`, one stanza, as gloox hands it to the client.
std::unique_ptr<gloox::Tag> Parse(const std::string& xml) {
    LastTag handler;
    gloox::Parser parser(&handler);
    // The stream element is opened and left open, as on a live connection, so that the stanza
    // comes out as a tag of its own and not as a child of a larger document. It also gives the
    // stanza its default namespace, jabber:client. The string is a named variable because feed
    // takes a non-const reference.
    std::string stream =
        "<stream:stream xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>" +
        xml;
    // feed returns -1 when it has taken in all the text, and otherwise the position where parsing
    // failed, so a typing mistake in a test's XML shows up here along with the XML.
    EXPECT_LT(parser.feed(stream), 0) << xml;
    // The move has to be written out: last is a member of a local object, which the compiler
    // doesn't move on return by itself, and a unique_ptr can't be copied.
    return std::move(handler.last);
}

// Makes a Reader the way gloox does: a default-constructed one serves as the factory, and its
// newInstance reads the stanza. The cast back from the base type relies on newInstance returning
// the same Reader type. The parsed tag is destroyed when this returns, so a reader has to hold
// copies of what the tests look at later. A null from newInstance is passed on.
template <typename Reader>
std::unique_ptr<Reader> Read(const std::string& xml) {
    std::unique_ptr<gloox::Tag> tag = Parse(xml);
    return std::unique_ptr<Reader>(static_cast<Reader*>(Reader().newInstance(tag.get())));
}

// The room's bare address. Tests build occupants from it by adding "/nick", and compare it with
// the "by" of a stanza id and the "from" of a delay.
const std::string kRoom = "bay@conference.localhost";

TEST(MessageReader, ReadsACommandWithItsIdsInOnePass) {
    auto read = Read<MessageReader>(
        "<message type='groupchat' from='" + kRoom +
        "/cap' to='x@localhost/r'><body>[Ironwake move]</body>"
        "<command session='s1' n='7' xmlns='urn:x-ironwake:command:1'>Zmly</command>"
        "<origin-id xmlns='urn:xmpp:sid:0' id='o7'/>"
        "<stanza-id xmlns='urn:xmpp:sid:0' id='forged' by='cap@localhost'/>"
        "<occupant-id xmlns='urn:xmpp:occupant-id:0' id='occ'/>"
        "<stanza-id xmlns='urn:xmpp:sid:0' id='s-9' by='" +
        kRoom + "'/></message>");
    ASSERT_NE(read, nullptr);
    const MessageParts& parts = read->Parts();
    EXPECT_EQ(parts.payload, "Zmly");
    EXPECT_EQ(parts.session, "s1");
    EXPECT_EQ(parts.number, 7u);
    EXPECT_EQ(parts.originId, "o7");
    EXPECT_EQ(parts.occupantId, "occ");
    // Both stanza ids are kept in document order, each with the address that is said to have set
    // it. The reader doesn't choose between them: the one by cap@localhost comes first here, and
    // only "by" tells it from the room's own s-9.
    ASSERT_EQ(parts.stanzaIds.size(), 2u);
    EXPECT_EQ(parts.stanzaIds[0].by, "cap@localhost");
    EXPECT_EQ(parts.stanzaIds[1].id, "s-9");
    EXPECT_EQ(parts.stanzaIds[1].by, kRoom);
    EXPECT_FALSE(parts.delayed);
    EXPECT_FALSE(parts.error.present);
    // Null is how a reader says that the message carries no archive result.
    EXPECT_EQ(read->ArchiveResult(), nullptr);
}

// A combined message: the commands after the first count only numbered one
// after the other in the first's run; the first is what an older host reads.
TEST(MessageReader, CombinedCommandsCountOnlyNumberedOneAfterTheOther) {
    // The message is left unclosed; each case adds its commands and the end tag.
    const std::string head = "<message type='groupchat' from='" + kRoom +
                             "/cap'><body>[Ironwake move]\n[Ironwake move]</body>";
    const std::string first =
        "<command session='s1' n='7' xmlns='urn:x-ironwake:command:1'>QQ==</command>";
    struct Case {
        const char* label;
        std::string more;
        // The payloads expected after the first command, in order.
        std::vector<std::string> following;
        // Whether a command of our namespace was left out of the following ones.
        bool ignored;
    };
    auto command = [](const std::string& session, const std::string& n, const std::string& text) {
        return "<command session='" + session + "' n='" + n +
               "' xmlns='urn:x-ironwake:command:1'>" + text + "</command>";
    };
    // The first command is number 7 of s1, so 8 is due next. With 8 and then 10, 8 is taken, 9 is
    // due, and 10 is dropped and flagged. A repeated 7 or a command of s2 is dropped the same way.
    // A command in another namespace isn't ours at all, so it is passed over without setting the
    // flag.
    const std::vector<Case> cases = {
        {"in order",
         command("s1", "8", "Qg==") + command("s1", "9", "Qw=="),
         {"Qg==", "Qw=="},
         false},
        {"a number skipped",
         command("s1", "8", "Qg==") + command("s1", "10", "Qw=="),
         {"Qg=="},
         true},
        {"back in its numbers", command("s1", "7", "Qg=="), {}, true},
        {"another run", command("s2", "8", "Qg=="), {}, true},
        {"another namespace",
         "<command session='s1' n='8' xmlns='urn:x-other'>Qg==</command>",
         {},
         false},
    };
    for (const Case& c : cases) {
        auto read = Read<MessageReader>(head + first + c.more + "</message>");
        ASSERT_NE(read, nullptr) << c.label;
        EXPECT_EQ(read->Parts().payload, "QQ==") << c.label;
        EXPECT_EQ(read->Parts().number, 7u) << c.label;
        EXPECT_EQ(read->Parts().following, c.following) << c.label;
        EXPECT_EQ(read->Parts().followingIgnored, c.ignored) << c.label;
    }
    std::string many;
    // Numbers run on from 8 without a gap, three more than the limit, so only the limit can be
    // what cuts the list short.
    for (int n = 8; n < 8 + static_cast<int>(kMostFollowing) + 3; ++n) {
        many += command("s1", std::to_string(n), "Qg==");
    }
    auto read = Read<MessageReader>(head + first + many + "</message>");
    EXPECT_EQ(read->Parts().following.size(), kMostFollowing);
    EXPECT_TRUE(read->Parts().followingIgnored);
    // An unnumbered command carries no others.
    auto plain =
        Read<MessageReader>(head + "<command xmlns='urn:x-ironwake:command:1'>QQ==</command>" +
                            command("s1", "1", "Qg==") + "</message>");
    EXPECT_TRUE(plain->Parts().following.empty());
}

// A number of 0 stands for none. "12x" gives 0, not 12, and leaves the session in place. A session
// of 65 characters is dropped and takes its valid number 3 with it. A number of 19 digits is
// refused even though it would fit in 64 bits. The payload is still read in each of these, and the
// origin-id without its own namespace is ignored.
TEST(MessageReader, ElementsOfOtherNamespacesOrBadNumbersAreNotOurs) {
    struct Case {
        std::string children;
        bool payload;
        std::string session;
        uint64_t number;
    };
    const std::string ours = " xmlns='urn:x-ironwake:command:1'";
    const Case cases[] = {
        {"<command xmlns='urn:x-other'>Zmly</command><origin-id id='o'/>", false, "", 0},
        {"<command" + ours + ">Zmly</command>", true, "", 0},
        {"<command session='s' n='12x'" + ours + ">Zmly</command>", true, "s", 0},
        {"<command session='" + std::string(65, 's') + "' n='3'" + ours + ">Zmly</command>", true,
         "", 0},
        {"<command session='s' n='1234567890123456789'" + ours + ">Zmly</command>", true, "s", 0},
    };
    for (const Case& c : cases) {
        auto read = Read<MessageReader>("<message type='groupchat'>" + c.children + "</message>");
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Parts().payload.has_value(), c.payload) << c.children;
        EXPECT_EQ(read->Parts().session, c.session) << c.children;
        EXPECT_EQ(read->Parts().number, c.number) << c.children;
        EXPECT_TRUE(read->Parts().originId.empty()) << c.children;
    }
}

// The two kinds differ in sender and stamp format, so the expected values show which one was read.
// With both present, urn:xmpp:delay wins in either order, so a reader that simply took the first
// or the last would fail one of the two cases.
TEST(MessageReader, DelayOfHistoryTheCurrentKindBeforeTheOld) {
    struct Case {
        std::string children;
        std::string from;
        std::string stamp;
    };
    const std::string now =
        "<delay xmlns='urn:xmpp:delay' from='" + kRoom + "' stamp='2026-12-18T20:14:07Z'/>";
    const std::string old =
        "<x xmlns='jabber:x:delay' from='old@localhost' stamp='20261218T20:14:07'/>";
    const Case cases[] = {
        {now, kRoom, "2026-12-18T20:14:07Z"},
        {old, "old@localhost", "20261218T20:14:07"},
        {old + now, kRoom, "2026-12-18T20:14:07Z"},
        {now + old, kRoom, "2026-12-18T20:14:07Z"},
    };
    for (const Case& c : cases) {
        auto read = Read<MessageReader>("<message type='groupchat'><body>hi</body>" + c.children +
                                        "</message>");
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->Parts().delayed) << c.children;
        EXPECT_EQ(read->Parts().delayFrom, c.from) << c.children;
        EXPECT_EQ(read->Parts().delayStamp, c.stamp) << c.children;
    }
}

TEST(MessageReader, ArchiveResultCarriesTheArchivedMessage) {
    auto read = Read<MessageReader>(
        "<message to='x@localhost/r' from='" + kRoom +
        "'><result xmlns='urn:xmpp:mam:2' queryid='fill1' id='a-1'>"
        "<forwarded xmlns='urn:xmpp:forward:0'>"
        "<delay xmlns='urn:xmpp:delay' stamp='2026-12-18T20:14:07Z'/>"
        "<message xmlns='jabber:client' type='groupchat' from='" +
        kRoom +
        "/bob'><body>hello</body>"
        "<command session='s2' n='3' xmlns='urn:x-ironwake:command:1'>aGk=</command>"
        "<occupant-id xmlns='urn:xmpp:occupant-id:0' id='occ-bob'/></message>"
        "</forwarded></result></message>");
    ASSERT_NE(read, nullptr);
    // A borrowed pointer: it is not freed here, and read must stay alive while it is used.
    const MessageReader::Archived* archived = read->ArchiveResult();
    ASSERT_NE(archived, nullptr);
    EXPECT_TRUE(archived->message);
    EXPECT_EQ(archived->queryId, "fill1");
    EXPECT_EQ(archived->id, "a-1");
    EXPECT_EQ(archived->stamp, "2026-12-18T20:14:07Z");
    EXPECT_EQ(archived->from, kRoom + "/bob");
    EXPECT_EQ(archived->type, "groupchat");
    EXPECT_EQ(archived->body, "hello");
    // The inner message goes through the same kind of parts as a live one, but into the archived
    // entry, apart from the wrapper's own Parts.
    EXPECT_EQ(archived->parts.payload, "aGk=");
    EXPECT_EQ(archived->parts.number, 3u);
    EXPECT_EQ(archived->parts.occupantId, "occ-bob");
    EXPECT_FALSE(read->Parts().payload.has_value()) << "the wrapper itself carries no command";

    // A result with nothing forwarded still gives a non-null entry, so a caller has to check
    // message as well as the pointer.
    auto empty =
        Read<MessageReader>("<message><result xmlns='urn:xmpp:mam:2' id='a-2'/></message>");
    ASSERT_NE(empty->ArchiveResult(), nullptr);
    EXPECT_FALSE(empty->ArchiveResult()->message);
}

TEST(StanzaReaders, ErrorsKeepConditionsGlooxDoesNotKnow) {
    const std::string error =
        "<error type='wait'><policy-violation xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/>"
        "<text xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>slow down</text></error>";
    // The condition is the name of the child element, kept as text, so one that gloox has no value
    // for still comes through. The text element shares that namespace and must not be taken for a
    // condition.
    auto message = Read<MessageReader>("<message type='error' id='o1'>" + error + "</message>");
    EXPECT_TRUE(message->Parts().error.present);
    EXPECT_EQ(message->Parts().error.condition, "policy-violation");
    EXPECT_EQ(message->Parts().error.type, "wait");

    auto presence = Read<PresenceReader>(
        "<presence type='error'><error type='cancel'><text "
        "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'>no</text></error></presence>");
    EXPECT_TRUE(presence->Error().present);
    EXPECT_EQ(presence->Error().condition, "") << "a text alone names no condition";
    EXPECT_EQ(presence->Error().type, "cancel");

    auto iq = Read<IqReader>(
        "<iq type='error' id='q'><error type='cancel'><item-not-found "
        "xmlns='urn:ietf:params:xml:ns:xmpp-stanzas'/></error></iq>");
    EXPECT_EQ(iq->Error().condition, "item-not-found");
    // An iq that carries an error is not the end of an archive page.
    EXPECT_FALSE(iq->ArchiveFin());
}

TEST(StanzaReaders, PresenceMarksAndTheRoomsOwnItem) {
    auto read = Read<PresenceReader>(
        "<presence from='" + kRoom +
        "/cap'><game xmlns='urn:x-ironwake:command:1' owner='true'/>"
        "<occupant-id xmlns='urn:xmpp:occupant-id:0' id='occ'/>"
        "<x xmlns='http://jabber.org/protocol/muc#user'>"
        "<item affiliation='owner' role='moderator'/><status code='110'/></x></presence>");
    EXPECT_TRUE(read->Game());
    EXPECT_TRUE(read->ClaimsOwner());
    EXPECT_FALSE(read->ReadsCombined());  // an older host's mark
    EXPECT_EQ(read->OccupantId(), "occ");
    // Each mark is an attribute of its own, and a missing one reads as false: this presence reads
    // combined messages but claims no ownership, the reverse of the one above.
    auto newer = Read<PresenceReader>(
        "<presence><game xmlns='urn:x-ironwake:command:1' combined='true'/></presence>");
    EXPECT_TRUE(newer->ReadsCombined());
    EXPECT_FALSE(newer->ClaimsOwner());
    EXPECT_FALSE(newer->LeftOnPurpose());
    EXPECT_FALSE(read->LeftOnPurpose());
    auto left = Read<PresenceReader>(
        "<presence type='unavailable'><game xmlns='urn:x-ironwake:command:1' combined='true' "
        "left='true'/></presence>");
    EXPECT_TRUE(left->LeftOnPurpose());
    // What the host writes on its last presence is what the reader takes.
    std::unique_ptr<gloox::Tag> goodbye(GameMarkExtension(true, true).tag());
    gloox::Tag presence("presence");
    // addChild takes ownership of the tag, hence the release; the presence then deletes it.
    presence.addChild(goodbye.release());
    PresenceReader written(&presence);
    EXPECT_TRUE(written.LeftOnPurpose());
    EXPECT_TRUE(written.ClaimsOwner());
    // findAttribute gives an empty string for a missing attribute, so this shows that an ordinary
    // presence isn't marked as leaving.
    std::unique_ptr<gloox::Tag> everyday(GameMarkExtension(true).tag());
    EXPECT_EQ(everyday->findAttribute("left"), "");

    auto chat = Read<PresenceReader>("<presence><game xmlns='urn:x-other'/></presence>");
    EXPECT_FALSE(chat->Game());

    // Another x element comes before the room's, as avatar updates do in practice, so the reader
    // has to go by namespace and not take the first x it meets.
    std::unique_ptr<gloox::Tag> tag = Parse(
        "<presence><x xmlns='vcard-temp:x:update'/><x xmlns='http://jabber.org/protocol/muc#user'>"
        "<item affiliation='owner' role='moderator'/><status code='110'/></x></presence>");
    std::unique_ptr<gloox::StanzaExtension> user(MucUserReader().newInstance(tag.get()));
    ASSERT_NE(user, nullptr);
    // The extension reports gloox's own type for room data, which is what makes the cast below to
    // MUCUser valid.
    EXPECT_EQ(user->extensionType(), gloox::ExtMUCUser);
    const auto* mucUser = static_cast<const gloox::MUCRoom::MUCUser*>(user.get());
    EXPECT_EQ(mucUser->affiliation(), gloox::AffiliationOwner);
    // Status code 110 marks the presence as our own.
    EXPECT_NE(mucUser->flags() & gloox::UserSelf, 0);

    std::unique_ptr<gloox::Tag> plain =
        Parse("<presence><x xmlns='vcard-temp:x:update'/></presence>");
    EXPECT_EQ(MucUserReader().newInstance(plain.get()), nullptr);
}

// The last id of a page is where a request for the next one continues, and complete says that
// there is none. Without the attribute a page counts as incomplete, and without a set the last id
// is empty, so the two have to be looked at separately.
TEST(StanzaReaders, EndOfAnArchivePage) {
    auto read = Read<IqReader>(
        "<iq type='result' id='q'><fin xmlns='urn:xmpp:mam:2' complete='true'>"
        "<set xmlns='http://jabber.org/protocol/rsm'><first>a-1</first><last>a-9</last></set>"
        "</fin></iq>");
    EXPECT_TRUE(read->ArchiveFin());
    EXPECT_TRUE(read->Complete());
    EXPECT_EQ(read->Last(), "a-9");

    auto partial = Read<IqReader>("<iq type='result'><fin xmlns='urn:xmpp:mam:2'/></iq>");
    EXPECT_TRUE(partial->ArchiveFin());
    EXPECT_FALSE(partial->Complete());
    EXPECT_EQ(partial->Last(), "");
}

}  // namespace
}  // namespace ironwake::zorvex
