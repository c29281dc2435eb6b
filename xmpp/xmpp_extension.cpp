/*
 * Turns game and room data into gloox XML elements and reads such elements back into plain fields.
 * An outgoing extension holds its values until tag() builds the element; an incoming reader gets
 * the whole stanza through newInstance() and copies what it needs in its constructor.
 * ReadMessageParts serves messages both ways they arrive: MessageReader runs it on the stanza
 * itself and, through ReadArchived, on a message wrapped in an archive result, so both give the
 * same fields. Archive paging joins the two directions: ArchiveQueryExtension asks for a page, and
 * IqReader picks up the ids at its ends.
 */
#include "xmpp/xmpp_extension.h"

#include <ctime>

#include "xmpp/xmpp_codec.h"

namespace ironwake::zorvex {

namespace {

// Names such as `x` and `command` are shared by several protocols, so the readers below match
// these namespaces along with the name.
const char* const kSidNamespace = "urn:xmpp:sid:0";
const char* const kOccupantIdNamespace = "urn:xmpp:occupant-id:0";
const char* const kDelayNamespace = "urn:xmpp:delay";
const char* const kLegacyDelayNamespace = "jabber:x:delay";
const char* const kForwardNamespace = "urn:xmpp:forward:0";
const char* const kStanzasNamespace = "urn:ietf:params:xml:ns:xmpp-stanzas";
const char* const kRsmNamespace = "http://jabber.org/protocol/rsm";
const char* const kMucUserNamespace = "http://jabber.org/protocol/muc#user";

// A positive decimal number of at most 18 digits; 0 for anything else.
uint64_t ReadNumber(const std::string& text) {
    // Eighteen nines are below 2^63, so the sum below cannot overflow. A sign, a blank or any
    // other non-digit makes the whole result 0, which the command readers take as "not numbered".
    if (text.empty() || text.size() > 18) {
        return 0;
    }
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

// A time as XEP-0082 writes it, in UTC.
std::string Stamp(int64_t secs) {
    std::time_t t = static_cast<std::time_t>(secs);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // Room to spare: 0 seconds gives "1970-01-01T00:00:00Z", 20 characters and the ending null.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

void ReadError(const gloox::Tag& error, StanzaErrorParts& out) {
    out.present = true;
    out.type = error.findAttribute("type");
    for (const gloox::Tag* child : error.children()) {
        // The condition is the name of the element itself. `text` shares its namespace but holds
        // an explanation for people, and elements of other namespaces are details of some
        // application, so both are passed over.
        if (child->xmlns() == kStanzasNamespace && child->name() != "text") {
            out.condition = child->name();
            break;
        }
    }
}

void ReadCommand(const gloox::Tag& command, MessageParts& out) {
    // Stored as sent, still encoded. Even an empty text gives the optional a value, which is how
    // ReadMessageParts knows that the first command has been read.
    out.payload = command.cdata();
    out.session = command.findAttribute("session");
    out.number = ReadNumber(command.findAttribute("n"));
    // A number means something only within its session, so a missing or overlong session voids it.
    // With number 0, ReadFollowing refuses whatever commands come after this one.
    if (out.session.empty() || out.session.size() > 64) {
        out.session.clear();
        out.number = 0;
    }
}

// A command after the first of a combined message: it counts only numbered
// next after the one before in the same run, so a message can never put a
// command out of its place or under another's number.
void ReadFollowing(const gloox::Tag& command, MessageParts& out) {
    // If the first command has n = 7, `following` is empty and 8 is wanted, then 9. Should 10 come
    // after 8, it is refused and the flag stays set, so a 9 behind it is refused too: what is kept
    // is an unbroken run.
    if (out.followingIgnored || out.number == 0 || out.following.size() >= kMostFollowing ||
        command.findAttribute("session") != out.session ||
        ReadNumber(command.findAttribute("n")) != out.number + out.following.size() + 1) {
        out.followingIgnored = true;
        return;
    }
    out.following.push_back(command.cdata());
}

// The archive's <result>: <forwarded> holds the stamp and the message.
void ReadArchived(const gloox::Tag& result, MessageReader::Archived& out) {
    out.queryId = result.findAttribute("queryid");
    out.id = result.findAttribute("id");
    const gloox::Tag* forwarded = result.findChild("forwarded", "xmlns", kForwardNamespace);
    if (forwarded == nullptr) {
        // The two ids are already set while `message` stays false, so a caller can tell a result
        // that carried no message.
        return;
    }
    for (const gloox::Tag* child : forwarded->children()) {
        if (child->name() == "delay" && child->xmlns() == kDelayNamespace) {
            // The archive's own stamp, which stands beside the message. A delay inside the message
            // goes to `parts` instead.
            out.stamp = child->findAttribute("stamp");
        } else if (child->name() == "message" && !out.message) {
            out.message = true;
            out.from = child->findAttribute("from");
            out.type = child->findAttribute("type");
            if (const gloox::Tag* body = child->findChild("body")) {
                out.body = body->cdata();
            }
            ReadMessageParts(*child, out.parts);
        }
    }
}

}  // namespace

CommandExtension::CommandExtension(std::string payload, std::string session, uint64_t number)
    : gloox::StanzaExtension(kType),
      m_payload(std::move(payload)),
      m_session(std::move(session)),
      m_number(number) {
    // gloox's base class starts out as not valid, so the constructor has to set this itself.
    m_valid = true;
}

const std::string& CommandExtension::filterString() const {
    // Static because a reference is returned: the string must outlive the call. The other filters
    // below are held the same way.
    static const std::string filter =
        std::string("/message/") + kCommandElement + "[@xmlns='" + kCommandNamespace + "']";
    return filter;
}

gloox::Tag* CommandExtension::tag() const {
    // The caller owns the returned tag. The payload becomes the element's text as it stands, so it
    // has to be encoded before it gets here.
    auto* element = new gloox::Tag(kCommandElement, m_payload);
    element->setXmlns(kCommandNamespace);
    // An unnumbered command carries neither attribute, and ReadCommand at the other end turns the
    // missing `n` into 0.
    if (m_number > 0) {
        element->addAttribute("session", m_session);
        element->addAttribute("n", std::to_string(m_number));
    }
    return element;
}

gloox::StanzaExtension* CommandExtension::clone() const {
    return new CommandExtension(m_payload, m_session, m_number);
}

OriginIdExtension::OriginIdExtension(std::string originId)
    : gloox::StanzaExtension(kType), m_id(std::move(originId)) {
    m_valid = true;
}

const std::string& OriginIdExtension::filterString() const {
    static const std::string filter =
        std::string("/message/origin-id[@xmlns='") + kSidNamespace + "']";
    return filter;
}

gloox::Tag* OriginIdExtension::tag() const {
    auto* element = new gloox::Tag("origin-id");
    element->setXmlns(kSidNamespace);
    element->addAttribute("id", m_id);
    return element;
}

gloox::StanzaExtension* OriginIdExtension::clone() const {
    return new OriginIdExtension(m_id);
}

GameMarkExtension::GameMarkExtension(bool owner, bool left)
    : gloox::StanzaExtension(kType), m_owner(owner), m_left(left) {
    m_valid = true;
}

const std::string& GameMarkExtension::filterString() const {
    static const std::string filter =
        std::string("/presence/game[@xmlns='") + kCommandNamespace + "']";
    return filter;
}

gloox::Tag* GameMarkExtension::tag() const {
    auto* element = new gloox::Tag("game");
    element->setXmlns(kCommandNamespace);
    // PresenceReader compares with "true", so leaving an attribute out says false. `combined`
    // depends on no field and goes out with every mark.
    if (m_owner) {
        element->addAttribute("owner", "true");
    }
    element->addAttribute("combined", "true");
    if (m_left) {
        element->addAttribute("left", "true");
    }
    return element;
}

gloox::StanzaExtension* GameMarkExtension::clone() const {
    return new GameMarkExtension(m_owner, m_left);
}

RoomDescriptionExtension::RoomDescriptionExtension(std::string description)
    : gloox::StanzaExtension(kType), m_description(std::move(description)) {
    m_valid = true;
}

const std::string& RoomDescriptionExtension::filterString() const {
    static const std::string filter = "/iq/query[@xmlns='http://jabber.org/protocol/muc#owner']";
    return filter;
}

gloox::Tag* RoomDescriptionExtension::tag() const {
    auto* query = new gloox::Tag("query");
    query->setXmlns("http://jabber.org/protocol/muc#owner");
    // A Tag built with a parent is added to it and deleted along with it. That is why the bare
    // `new` lines below keep no pointer, and why deleting `query` frees the whole form.
    auto* form = new gloox::Tag(query, "x");
    form->setXmlns("jabber:x:data");
    form->addAttribute("type", "submit");
    auto* type = new gloox::Tag(form, "field");
    type->addAttribute("var", "FORM_TYPE");
    new gloox::Tag(type, "value", "http://jabber.org/protocol/muc#roomconfig");
    auto* description = new gloox::Tag(form, "field");
    description->addAttribute("var", "muc#roomconfig_roomdesc");
    new gloox::Tag(description, "value", m_description);
    // Listed by the service, or no one finds it (prosody hides new rooms).
    auto* listed = new gloox::Tag(form, "field");
    listed->addAttribute("var", "muc#roomconfig_publicroom");
    new gloox::Tag(listed, "value", "1");
    return query;
}

gloox::StanzaExtension* RoomDescriptionExtension::clone() const {
    return new RoomDescriptionExtension(m_description);
}

DirectInviteExtension::DirectInviteExtension(std::string room, std::string reason)
    : gloox::StanzaExtension(kType), m_room(std::move(room)), m_reason(std::move(reason)) {
    m_valid = true;
}

const std::string& DirectInviteExtension::filterString() const {
    static const std::string filter =
        std::string("/message/x[@xmlns='") + kConferenceNamespace + "']";
    return filter;
}

gloox::Tag* DirectInviteExtension::tag() const {
    auto* x = new gloox::Tag("x");
    x->setXmlns(kConferenceNamespace);
    // ReadMessageParts reads these two attributes back as inviteRoom and inviteReason.
    x->addAttribute("jid", m_room);
    x->addAttribute("reason", m_reason);
    return x;
}

gloox::StanzaExtension* DirectInviteExtension::clone() const {
    return new DirectInviteExtension(m_room, m_reason);
}

// Asks for entries going forward in time: those after `afterId`, or if that is empty those from
// `startSecs` on, or with a negative `startSecs` from the beginning. `max` limits a single page.
ArchiveQueryExtension::ArchiveQueryExtension(std::string queryId, std::string afterId,
                                             int64_t startSecs, int max)
    : gloox::StanzaExtension(kType),
      m_queryId(std::move(queryId)),
      m_afterId(std::move(afterId)),
      m_startSecs(startSecs),
      m_max(max) {
    m_valid = true;
}

ArchiveQueryExtension* ArchiveQueryExtension::Before(std::string queryId, std::string beforeId,
                                                     int max) {
    // The empty id and the -1 keep the `start` field out of the form, so nothing but `beforeId`
    // and `max` bounds the page.
    auto* query = new ArchiveQueryExtension(std::move(queryId), "", -1, max);
    query->m_backward = true;
    query->m_beforeId = std::move(beforeId);
    return query;
}

const std::string& ArchiveQueryExtension::filterString() const {
    static const std::string filter = std::string("/iq/query[@xmlns='") + kArchiveNamespace + "']";
    return filter;
}

gloox::Tag* ArchiveQueryExtension::tag() const {
    auto* query = new gloox::Tag("query");
    query->setXmlns(kArchiveNamespace);
    query->addAttribute("queryid", m_queryId);
    auto* form = new gloox::Tag(query, "x");
    form->setXmlns("jabber:x:data");
    form->addAttribute("type", "submit");
    auto* type = new gloox::Tag(form, "field");
    type->addAttribute("var", "FORM_TYPE");
    type->addAttribute("type", "hidden");
    new gloox::Tag(type, "value", kArchiveNamespace);
    // An id marks the place exactly, so the time is left out when there is one. 0 is a real time,
    // hence the test for negative values.
    if (m_afterId.empty() && m_startSecs >= 0) {
        auto* start = new gloox::Tag(form, "field");
        start->addAttribute("var", "start");
        new gloox::Tag(start, "value", Stamp(m_startSecs));
    }
    auto* set = new gloox::Tag(query, "set");
    set->setXmlns(kRsmNamespace);
    new gloox::Tag(set, "max", std::to_string(m_max));
    // The element is written even when the id is empty: without it the archive would answer with
    // its oldest page.
    if (m_backward) {
        new gloox::Tag(set, "before", m_beforeId);  // empty: the newest page
    } else if (!m_afterId.empty()) {
        new gloox::Tag(set, "after", m_afterId);
    }
    return query;
}

gloox::StanzaExtension* ArchiveQueryExtension::clone() const {
    // The constructor can only make a forward query, so the backward fields are copied by hand.
    // Without them, a clone of a query from Before would page from the oldest end. A new member
    // set outside the constructor needs the same care.
    auto* copy = new ArchiveQueryExtension(m_queryId, m_afterId, m_startSecs, m_max);
    copy->m_backward = m_backward;
    copy->m_beforeId = m_beforeId;
    return copy;
}

void ReadMessageParts(const gloox::Tag& message, MessageParts& out) {
    // `out` must come in fresh, because its empty fields are what show that something has not been
    // read yet. Only direct children are visited, so the contents of an archive result do not mix
    // with the outer message.
    bool legacyDelay = false;  // read so far; the current kind wins wherever it stands
    for (const gloox::Tag* child : message.children()) {
        const std::string& name = child->name();
        if (name == kCommandElement) {
            if (child->xmlns() != kCommandNamespace) {
                continue;
            }
            if (!out.payload) {
                ReadCommand(*child, out);
            } else {
                ReadFollowing(*child, out);
            }
        } else if (name == "stanza-id") {
            // Every id is kept together with `by`, the address that assigned it, since a message
            // may gather ids from more than one place.
            if (child->xmlns() == kSidNamespace && child->hasAttribute("id")) {
                out.stanzaIds.push_back({child->findAttribute("id"), child->findAttribute("by")});
            }
        } else if (name == "origin-id") {
            // The first id that is not empty wins; later ones are ignored, as with occupant-id
            // below.
            if (child->xmlns() == kSidNamespace && out.originId.empty()) {
                out.originId = child->findAttribute("id");
            }
        } else if (name == "occupant-id") {
            if (child->xmlns() == kOccupantIdNamespace && out.occupantId.empty()) {
                out.occupantId = child->findAttribute("id");
            }
        } else if (name == "delay") {
            // If an old-style delay came first, `delayed` and `legacyDelay` are both true, so this
            // one overwrites it and clears `legacyDelay`. A second current delay then finds the
            // test false and is ignored, and so is an old-style one that comes later.
            if (child->xmlns() == kDelayNamespace && (!out.delayed || legacyDelay)) {
                out.delayed = true;
                legacyDelay = false;
                out.delayFrom = child->findAttribute("from");
                out.delayStamp = child->findAttribute("stamp");
            }
        } else if (name == "x") {
            // The delay of old (XEP-0091), from servers that still send it.
            if (child->xmlns() == kLegacyDelayNamespace && !out.delayed) {
                out.delayed = true;
                legacyDelay = true;
                out.delayFrom = child->findAttribute("from");
                out.delayStamp = child->findAttribute("stamp");
            }
            // An invitation is also named `x`, so it is told apart from the old delay here by
            // namespace alone.
            if (child->xmlns() == kConferenceNamespace && out.inviteRoom.empty()) {
                out.inviteRoom = child->findAttribute("jid");
                out.inviteReason = child->findAttribute("reason");
            }
        } else if (name == "error") {
            ReadError(*child, out.error);
        }
    }
}

MessageReader::MessageReader(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    // A null tag gives an empty reader that is not valid, which is still enough to call
    // newInstance on, as that uses no fields.
    if (tag == nullptr || tag->name() != "message") {
        return;
    }
    ReadMessageParts(*tag, m_parts);
    // The wrapped message gets an object of its own, so m_parts describes the outer stanza alone
    // and m_archived stays null for a message without a result.
    if (const gloox::Tag* result = tag->findChild("result", "xmlns", kArchiveNamespace)) {
        auto archived = std::make_shared<Archived>();
        ReadArchived(*result, *archived);
        m_archived = std::move(archived);
    }
    m_valid = true;
}

const std::string& MessageReader::filterString() const {
    // Matches the stanza rather than one child, so the constructor sees all the children together
    // and can weigh them against each other, as it must for delays and combined commands.
    static const std::string filter = "/message";
    return filter;
}

gloox::StanzaExtension* MessageReader::newInstance(const gloox::Tag* tag) const {
    return new MessageReader(tag);
}

gloox::StanzaExtension* MessageReader::clone() const {
    // Copies the pointer to the archived part, not the part itself: the clone and the original
    // share it.
    return new MessageReader(*this);
}

PresenceReader::PresenceReader(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag == nullptr || tag->name() != "presence") {
        return;
    }
    for (const gloox::Tag* child : tag->children()) {
        const std::string& name = child->name();
        if (name == "occupant-id") {
            if (child->xmlns() == kOccupantIdNamespace && m_occupantId.empty()) {
                m_occupantId = child->findAttribute("id");
            }
        } else if (name == "game") {
            if (child->xmlns() == kCommandNamespace) {
                m_game = true;
                // Each `game` element sets all three flags anew, so the last one counts, whereas
                // the first occupant-id is kept.
                m_claimsOwner = child->findAttribute("owner") == "true";
                m_readsCombined = child->findAttribute("combined") == "true";
                m_leftOnPurpose = child->findAttribute("left") == "true";
            }
        } else if (name == "error") {
            ReadError(*child, m_error);
        }
    }
    m_valid = true;
}

const std::string& PresenceReader::filterString() const {
    static const std::string filter = "/presence";
    return filter;
}

gloox::StanzaExtension* PresenceReader::newInstance(const gloox::Tag* tag) const {
    return new PresenceReader(tag);
}

IqReader::IqReader(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag == nullptr || tag->name() != "iq") {
        return;
    }
    for (const gloox::Tag* child : tag->children()) {
        if (child->name() == "fin" && child->xmlns() == kArchiveNamespace) {
            m_fin = true;
            // A missing attribute reads as false: the archive has not said that this was the last
            // page.
            m_complete = child->findAttribute("complete") == "true";
            if (const gloox::Tag* set = child->findChild("set", "xmlns", kRsmNamespace)) {
                // The ids of the page's two ends. `last` fits as the `afterId` of the next query
                // forward, `first` as the `beforeId` of one made by Before. Both stay empty for a
                // page without entries.
                if (const gloox::Tag* last = set->findChild("last")) {
                    m_last = last->cdata();
                }
                if (const gloox::Tag* first = set->findChild("first")) {
                    m_first = first->cdata();
                }
            }
        } else if (child->name() == "error") {
            ReadError(*child, m_error);
        }
    }
    // Holds for any iq, even one with neither `fin` nor `error`, so being valid does not mean that
    // an archive page has ended; m_fin does.
    m_valid = true;
}

const std::string& IqReader::filterString() const {
    static const std::string filter = "/iq";
    return filter;
}

gloox::StanzaExtension* IqReader::newInstance(const gloox::Tag* tag) const {
    return new IqReader(tag);
}

const std::string& MucUserReader::filterString() const {
    static const std::string filter = "/presence";
    return filter;
}

gloox::StanzaExtension* MucUserReader::newInstance(const gloox::Tag* tag) const {
    const gloox::Tag* x =
        tag != nullptr ? tag->findChild("x", "xmlns", kMucUserNamespace) : nullptr;
    // The result is gloox's own MUCUser, built from the `x` element and not from the presence
    // around it. A presence without that element gives null, and so no extension.
    return x != nullptr ? new gloox::MUCRoom::MUCUser(x) : nullptr;
}

}  // namespace ironwake::zorvex
