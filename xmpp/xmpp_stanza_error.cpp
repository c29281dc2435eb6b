/*
 * Remembers the latest error stanza of a chat room and puts gloox's connection errors into
 * sentences for the user. Both handlers take the condition and type from the extension that the
 * host's readers attached to the stanza, and the id from the stanza itself. They store the result
 * before passing the stanza on to gloox's own room, so that whatever gloox calls from there can
 * already ask LastError().
 */
#include "xmpp/xmpp_stanza_error.h"

#include <gloox/client.h>
#include <gloox/message.h>
#include <gloox/presence.h>

#include "xmpp/xmpp_extension.h"

namespace ironwake::zorvex {
namespace {

// A null `parts` means the stanza carried no reader's extension. The type then stays empty and the
// condition becomes undefined-condition, as it does when a reader found no condition, so a stored
// error has a condition in either case.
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
    // Stanzas that are not errors come straight here and leave the previous error standing, so
    // LastError() is only news while an error is being reported.
    gloox::MUCRoom::handlePresence(presence);
}

void ErrorReadingRoom::handleMessage(const gloox::Message& msg, gloox::MessageSession* session) {
    if (msg.subtype() == gloox::Message::Error) {
        const auto* read = msg.findExtension<MessageReader>(MessageReader::kType);
        m_lastError = ErrorOf(msg.id(), read != nullptr ? &read->Parts().error : nullptr, true);
    }
    gloox::MUCRoom::handleMessage(msg, session);
}

std::string ConnectionErrorText(gloox::ConnectionError e, gloox::Client* client) {
    switch (e) {
        case gloox::ConnStreamError:
            // The server's own text is added only when there is a client to ask and the text is
            // not empty; the default null client gives the bare sentence.
            return "the server ended the stream" +
                   (client != nullptr && !client->streamErrorText().empty()
                        ? ": " + client->streamErrorText()
                        : std::string());
        case gloox::ConnStreamVersionError:
            return "the server speaks another version of XMPP";
        case gloox::ConnStreamClosed:
            return "the server closed the stream";
        case gloox::ConnIoError:
            return "the connection broke";
        case gloox::ConnParseError:
            return "the server sent something that is not XML";
        case gloox::ConnConnectionRefused:
            return "the server refused the connection";
        case gloox::ConnDnsError:
            return "the server's name cannot be resolved";
        case gloox::ConnNoSupportedAuth:
            return "the server offers no way of logging in that we know (anonymous login "
                   "not allowed? then give --jid)";
        case gloox::ConnTlsFailed:
            return "TLS could not be set up, or the server's certificate was refused";
        case gloox::ConnTlsNotAvailable:
            return "the server offers no TLS (--insecure allows a plain connection, for loopback "
                   "tests)";
        case gloox::ConnAuthenticationFailed:
            return "the login was refused (wrong JID or password?)";
        case gloox::ConnUserDisconnected:
            return "the connection was closed here";
        case gloox::ConnNotConnected:
            return "not connected";
        default:
            return "connection error " + std::to_string(static_cast<int>(e));
    }
}

}  // namespace ironwake::zorvex
