/*
 * Reads a stanza's error element into a StanzaErrorExtension and keeps the result as the room's
 * last error. gloox builds the extension through newInstance once a prototype is registered with
 * the client. The room's overrides then copy it out before the base class handles the stanza.
 */
#include "zorvex/xmpp_stanza_error.h"

#include <gloox/message.h>
#include <gloox/presence.h>

namespace ironwake::zorvex {
namespace {

const char* const kStanzasNamespace = "urn:ietf:params:xml:ns:xmpp-stanzas";

template <typename Stanza>
RoomError ErrorOf(const Stanza& stanza, bool message) {
    RoomError error;
    error.message = message;
    error.id = stanza.id();
    if (const auto* read =
            stanza.template findExtension<StanzaErrorExtension>(StanzaErrorExtension::kType)) {
        error.condition = read->Condition();
        error.type = read->Type();
    }
    // Reached without the extension, or when the error names no condition; type may then be empty
    // too.
    if (error.condition.empty()) {
        error.condition = "undefined-condition";
    }
    return error;
}

}  // namespace

StanzaErrorExtension::StanzaErrorExtension(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag == nullptr || tag->name() != "error") {
        return;
    }
    m_type = tag->findAttribute("type");
    for (const gloox::Tag* child : tag->children()) {
        // The optional text element shares this namespace, so text followed by policy-violation
        // yields "policy-violation".
        if (child->xmlns() == kStanzasNamespace && child->name() != "text") {
            m_condition = child->name();
            break;
        }
    }
    m_valid = true;
}

const std::string& StanzaErrorExtension::filterString() const {
    static const std::string filter = "/message/error|/presence/error";
    return filter;
}

gloox::StanzaExtension* StanzaErrorExtension::newInstance(const gloox::Tag* tag) const {
    return new StanzaErrorExtension(tag);
}

void ErrorReadingRoom::handlePresence(const gloox::Presence& presence) {
    if (presence.subtype() == gloox::Presence::Error) {
        m_lastError = ErrorOf(presence, false);
    }
    // Comes after the store, since the base class calls the room's handler, which may read
    // LastError().
    gloox::MUCRoom::handlePresence(presence);
}

void ErrorReadingRoom::handleMessage(const gloox::Message& msg, gloox::MessageSession* session) {
    if (msg.subtype() == gloox::Message::Error) {
        // Later successes don't clear this; the id tells which stanza failed.
        m_lastError = ErrorOf(msg, true);
    }
    gloox::MUCRoom::handleMessage(msg, session);
}

}  // namespace ironwake::zorvex
