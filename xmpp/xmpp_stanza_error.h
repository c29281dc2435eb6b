#pragma once
// A stanza error the room sent: gloox hands a room's handler the condition
// alone, and knows those of RFC 3920 only (no policy-violation), so the
// room here keeps the error as the host's readers found it
// (xmpp_extension.h), with the id of the stanza it answers.
#include <gloox/gloox.h>
#include <gloox/mucroom.h>

#include <string>

namespace gloox {
class Client;
}

namespace ironwake::zorvex {

// The last error the room sent us, before gloox reports it.
struct RoomError {
    bool message = false;  // a bounced message; else a refused presence (entry)
    std::string id;        // of the stanza it answers
    std::string condition;
    std::string type;
};

class ErrorReadingRoom : public gloox::MUCRoom {
public:
    using gloox::MUCRoom::MUCRoom;

    const RoomError& LastError() const { return m_lastError; }

    void handlePresence(const gloox::Presence& presence) override;
    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;

private:
    RoomError m_lastError;
};

// Why gloox gave up the connection, in words; with the client, its stream
// error's text too.
std::string ConnectionErrorText(gloox::ConnectionError e, gloox::Client* client = nullptr);

}  // namespace ironwake::zorvex
