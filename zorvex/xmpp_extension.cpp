/*
 * Turns the XML elements this program exchanges with a chat room into objects and back: game
 * commands, message and occupant ids, the mark on a host's presence, and archive queries with
 * their answers. For reading, gloox matches a stanza against filterString() of a registered
 * prototype and hands the element found to newInstance(). The parsing constructors check name and
 * namespace themselves and set m_valid only once they have what they need. For sending, tag()
 * builds a new element that its caller owns. The archive query only goes out, so it has no parsing
 * constructor.
 */
#include "zorvex/xmpp_extension.h"

#include <ctime>

#include "zorvex/xmpp_codec.h"

namespace ironwake::zorvex {

namespace {

// A positive decimal number of at most 18 digits; 0 for anything else.
uint64_t ReadNumber(const std::string& text) {
    // Eighteen digits make at most 999999999999999999, which fits in 64 bits, so the loop below
    // cannot overflow.
    if (text.empty() || text.size() > 18) {
        return 0;
    }
    uint64_t value = 0;
    for (char c : text) {
        // Signs and spaces are refused too, and one bad character drops the whole number: "12a"
        // gives 0, not 12.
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
    // gmtime_r writes into our own tm, where gmtime would use a buffer shared by the whole
    // process.
    gmtime_r(&t, &tm);
    // A stamp with a four-digit year takes 20 characters and the closing zero: 0 seconds gives
    // "1970-01-01T00:00:00Z".
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

// Builds a command to send, and is what clone() goes through. Session and number are taken as
// given, without the limits the parsing constructor applies.
CommandExtension::CommandExtension(std::string payload, std::string session, uint64_t number)
    : gloox::StanzaExtension(kType),
      m_payload(std::move(payload)),
      m_session(std::move(session)),
      m_number(number) {
    m_valid = true;
}

CommandExtension::CommandExtension(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag != nullptr && tag->name() == kCommandElement && tag->xmlns() == kCommandNamespace) {
        m_payload = tag->cdata();
        m_session = tag->findAttribute("session");
        m_number = ReadNumber(tag->findAttribute("n"));
        // A number means something only within its session, so the two stand or fall together:
        // n='7' without a session, or with one of 65 characters, leaves Number() at 0. The payload
        // is kept and the command still counts as valid.
        if (m_session.empty() || m_session.size() > 64) {
            m_session.clear();
            m_number = 0;
        }
        m_valid = true;
    }
}

const std::string& CommandExtension::filterString() const {
    // A static, because the function returns a reference that must outlive the call. The other
    // filters do the same.
    static const std::string filter =
        std::string("/message/") + kCommandElement + "[@xmlns='" + kCommandNamespace + "']";
    return filter;
}

gloox::StanzaExtension* CommandExtension::newInstance(const gloox::Tag* tag) const {
    return new CommandExtension(tag);
}

gloox::Tag* CommandExtension::tag() const {
    auto* element = new gloox::Tag(kCommandElement, m_payload);
    element->setXmlns(kCommandNamespace);
    // Number 0 means unnumbered, and then the session is left out as well; the parsing constructor
    // reads such an element back as an empty session and 0.
    if (m_number > 0) {
        element->addAttribute("session", m_session);
        element->addAttribute("n", std::to_string(m_number));
    }
    return element;
}

gloox::StanzaExtension* CommandExtension::clone() const {
    return new CommandExtension(m_payload, m_session, m_number);
}

namespace {
const char* const kSidNamespace = "urn:xmpp:sid:0";
}

StanzaIdExtension::StanzaIdExtension(std::string originId)
    : gloox::StanzaExtension(kOriginType), m_id(std::move(originId)) {
    m_valid = true;
}

// Private, for clone(): unlike the public constructor for sending, it keeps the type and the `by`
// of the original.
StanzaIdExtension::StanzaIdExtension(int type, std::string id, std::string by)
    : gloox::StanzaExtension(type), m_id(std::move(id)), m_by(std::move(by)) {
    m_valid = true;
}

// One class serves two elements, and the type chooses which name is accepted. A null tag gives an
// invalid object, which is enough for a prototype to register.
StanzaIdExtension::StanzaIdExtension(int type, const gloox::Tag* tag)
    : gloox::StanzaExtension(type) {
    const char* name = type == kStanzaType ? "stanza-id" : "origin-id";
    if (tag != nullptr && tag->name() == name && tag->xmlns() == kSidNamespace) {
        m_id = tag->findAttribute("id");
        m_by = tag->findAttribute("by");
        // An element without an id identifies nothing, so it stays invalid.
        m_valid = !m_id.empty();
    }
}

const std::string& StanzaIdExtension::filterString() const {
    static const std::string stanza =
        std::string("/message/stanza-id[@xmlns='") + kSidNamespace + "']";
    static const std::string origin =
        std::string("/message/origin-id[@xmlns='") + kSidNamespace + "']";
    return extensionType() == kStanzaType ? stanza : origin;
}

gloox::StanzaExtension* StanzaIdExtension::newInstance(const gloox::Tag* tag) const {
    // The prototype passes on its own type, so what the stanza-id prototype parses can later be
    // told from an origin id by extensionType().
    return new StanzaIdExtension(extensionType(), tag);
}

gloox::Tag* StanzaIdExtension::tag() const {
    auto* element = new gloox::Tag(extensionType() == kStanzaType ? "stanza-id" : "origin-id");
    element->setXmlns(kSidNamespace);
    element->addAttribute("id", m_id);
    if (!m_by.empty()) {
        element->addAttribute("by", m_by);
    }
    return element;
}

gloox::StanzaExtension* StanzaIdExtension::clone() const {
    return new StanzaIdExtension(extensionType(), m_id, m_by);
}

namespace {
const char* const kOccupantIdNamespace = "urn:xmpp:occupant-id:0";
}

OccupantIdExtension::OccupantIdExtension(int type, const gloox::Tag* tag)
    : gloox::StanzaExtension(type) {
    if (tag != nullptr && tag->name() == "occupant-id" && tag->xmlns() == kOccupantIdNamespace) {
        m_id = tag->findAttribute("id");
        m_valid = !m_id.empty();
    }
}

const std::string& OccupantIdExtension::filterString() const {
    // The element is the same in both places; only the stanza around it differs. The type
    // therefore chooses the path here but plays no part in parsing.
    static const std::string presence =
        std::string("/presence/occupant-id[@xmlns='") + kOccupantIdNamespace + "']";
    static const std::string message =
        std::string("/message/occupant-id[@xmlns='") + kOccupantIdNamespace + "']";
    return extensionType() == kPresenceType ? presence : message;
}

gloox::StanzaExtension* OccupantIdExtension::newInstance(const gloox::Tag* tag) const {
    return new OccupantIdExtension(extensionType(), tag);
}

gloox::Tag* OccupantIdExtension::tag() const {
    auto* element = new gloox::Tag("occupant-id");
    element->setXmlns(kOccupantIdNamespace);
    element->addAttribute("id", m_id);
    return element;
}

gloox::StanzaExtension* OccupantIdExtension::clone() const {
    // There is no constructor that takes an id, so the copy starts out empty from a null tag and
    // gets id and validity by hand. A new field has to be added here too.
    auto* copy = new OccupantIdExtension(extensionType(), nullptr);
    copy->m_id = m_id;
    copy->m_valid = m_valid;
    return copy;
}

GameMarkExtension::GameMarkExtension(bool owner) : gloox::StanzaExtension(kType), m_owner(owner) {
    m_valid = true;
}

GameMarkExtension::GameMarkExtension(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag != nullptr && tag->name() == "game" && tag->xmlns() == kCommandNamespace) {
        // Only the exact text "true" makes an owner; "1", "TRUE" or a missing attribute all give
        // false.
        m_owner = tag->findAttribute("owner") == "true";
        m_valid = true;
    }
}

const std::string& GameMarkExtension::filterString() const {
    static const std::string filter =
        std::string("/presence/game[@xmlns='") + kCommandNamespace + "']";
    return filter;
}

gloox::StanzaExtension* GameMarkExtension::newInstance(const gloox::Tag* tag) const {
    return new GameMarkExtension(tag);
}

gloox::Tag* GameMarkExtension::tag() const {
    auto* element = new gloox::Tag("game");
    element->setXmlns(kCommandNamespace);
    // A host that is not the owner sends no attribute at all, which reads back as false.
    if (m_owner) {
        element->addAttribute("owner", "true");
    }
    return element;
}

gloox::StanzaExtension* GameMarkExtension::clone() const {
    return new GameMarkExtension(m_owner);
}

ArchiveQueryExtension::ArchiveQueryExtension(std::string queryId, std::string afterId,
                                             int64_t startSecs, int max)
    : gloox::StanzaExtension(kType),
      m_queryId(std::move(queryId)),
      m_afterId(std::move(afterId)),
      m_startSecs(startSecs),
      m_max(max) {
    m_valid = true;
}

const std::string& ArchiveQueryExtension::filterString() const {
    static const std::string filter = std::string("/iq/query[@xmlns='") + kArchiveNamespace + "']";
    return filter;
}

gloox::Tag* ArchiveQueryExtension::tag() const {
    // Children made with a parent tag attach themselves to it and are freed with it, so only
    // `query` is left for the caller to delete.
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
    // The start time is for a first page only; once there is an id to go on from, that id sets the
    // place. A negative start asks without a lower bound. With no id, start 0 and max 50, the form
    // asks for messages since 1970-01-01T00:00:00Z, 50 at most.
    if (m_afterId.empty() && m_startSecs >= 0) {
        auto* start = new gloox::Tag(form, "field");
        start->addAttribute("var", "start");
        new gloox::Tag(start, "value", Stamp(m_startSecs));
    }
    auto* set = new gloox::Tag(query, "set");
    set->setXmlns("http://jabber.org/protocol/rsm");
    new gloox::Tag(set, "max", std::to_string(m_max));
    if (!m_afterId.empty()) {
        new gloox::Tag(set, "after", m_afterId);
    }
    return query;
}

gloox::StanzaExtension* ArchiveQueryExtension::clone() const {
    return new ArchiveQueryExtension(m_queryId, m_afterId, m_startSecs, m_max);
}

ArchiveResultExtension::ArchiveResultExtension(const gloox::Tag* tag)
    : gloox::StanzaExtension(kType) {
    if (tag == nullptr || tag->name() != "result" || tag->xmlns() != kArchiveNamespace) {
        return;
    }
    m_queryId = tag->findAttribute("queryid");
    m_id = tag->findAttribute("id");
    if (const gloox::Tag* forwarded = tag->findChild("forwarded", "xmlns", "urn:xmpp:forward:0")) {
        if (const gloox::Tag* delay = forwarded->findChild("delay", "xmlns", "urn:xmpp:delay")) {
            m_stamp = delay->findAttribute("stamp");
        }
        if (const gloox::Tag* message = forwarded->findChild("message")) {
            // The element belongs to the stanza being parsed and goes with it, so a copy is kept.
            m_message.reset(message->clone());
        }
    }
    // The stamp is not required: without a <delay> it stays empty and the message is still usable.
    m_valid = !m_id.empty() && m_message != nullptr;
}

const std::string& ArchiveResultExtension::filterString() const {
    static const std::string filter =
        std::string("/message/result[@xmlns='") + kArchiveNamespace + "']";
    return filter;
}

gloox::StanzaExtension* ArchiveResultExtension::newInstance(const gloox::Tag* tag) const {
    return new ArchiveResultExtension(tag);
}

gloox::Tag* ArchiveResultExtension::tag() const {
    auto* result = new gloox::Tag("result");
    result->setXmlns(kArchiveNamespace);
    result->addAttribute("queryid", m_queryId);
    result->addAttribute("id", m_id);
    return result;
}

gloox::StanzaExtension* ArchiveResultExtension::clone() const {
    // The assignment copies the shared_ptr, so original and copy share one archived message.
    // Message() gives it out as const, which keeps that sharing harmless.
    auto* copy = new ArchiveResultExtension();
    *copy = *this;
    return copy;
}

ArchiveFinExtension::ArchiveFinExtension(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag == nullptr || tag->name() != "fin" || tag->xmlns() != kArchiveNamespace) {
        return;
    }
    m_complete = tag->findAttribute("complete") == "true";
    // A page without messages has no <last>; m_last then stays empty and the end of the page is
    // still valid.
    if (const gloox::Tag* set = tag->findChild("set", "xmlns", "http://jabber.org/protocol/rsm")) {
        if (const gloox::Tag* last = set->findChild("last")) {
            m_last = last->cdata();
        }
    }
    m_valid = true;
}

const std::string& ArchiveFinExtension::filterString() const {
    static const std::string filter = std::string("/iq/fin[@xmlns='") + kArchiveNamespace + "']";
    return filter;
}

gloox::StanzaExtension* ArchiveFinExtension::newInstance(const gloox::Tag* tag) const {
    return new ArchiveFinExtension(tag);
}

gloox::Tag* ArchiveFinExtension::tag() const {
    auto* fin = new gloox::Tag("fin");
    fin->setXmlns(kArchiveNamespace);
    return fin;
}

gloox::StanzaExtension* ArchiveFinExtension::clone() const {
    // Starts from an empty object and assigns the whole of it, so fields added later are copied
    // without a change here.
    auto* copy = new ArchiveFinExtension();
    *copy = *this;
    return copy;
}

}  // namespace ironwake::zorvex
