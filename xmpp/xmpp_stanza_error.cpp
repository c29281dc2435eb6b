/*
 * Each handler stores an incoming error stanza in m_lastError and only then calls the gloox base
 * class, which reports to the room's handler, so LastError() already describes the error by the
 * time that report is made.
 */
#include "xmpp/xmpp_stanza_error.h"

#include <gloox/message.h>
#include <gloox/presence.h>

#include "xmpp/xmpp_extension.h"

namespace ironwake::zorvex {
namespace {

// A null `parts` means the readers found no error details: the type stays empty, and the condition
// falls back to "undefined-condition", so it is never empty in a stored error.
RoomError ErrorOf(const std::string& id, const StanzaErrorParts* parts, bool message) {
    RoomError error;
    error.message = message;
    error.id = id;
    if (parts != nullptr) {
        error.condition = parts->condition;
        error.type = parts->type;
    }
    if (error.condition.empty()) {
        error.condition = "undefined-condition";
    }
    return error;
}

}  // namespace

void ErrorReadingRoom::handlePresence(const gloox::Presence& presence) {
    if (presence.subtype() == gloox::Presence::Error) {
        const auto* read = presence.findExtension<PresenceReader>(PresenceReader::kType);
        m_lastError = ErrorOf(presence.id(), read != nullptr ? &read->Error() : nullptr, false);
    }
    gloox::MUCRoom::handlePresence(presence);
}

void ErrorReadingRoom::handleMessage(const gloox::Message& msg, gloox::MessageSession* session) {
    if (msg.subtype() == gloox::Message::Error) {
        const auto* read = msg.findExtension<MessageReader>(MessageReader::kType);
        m_lastError = ErrorOf(msg.id(), read != nullptr ? &read->Parts().error : nullptr, true);
    }
    gloox::MUCRoom::handleMessage(msg, session);
}

}  // namespace ironwake::zorvex
