#pragma once
// A stanza error as the server sent it: gloox 1.0 knows the conditions of
// RFC 3920 only (no policy-violation) and hands a room's handler the
// condition alone, so the error element is read here, by its name, with the
// id of the stanza it answers.
#include <gloox/mucroom.h>
#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <string>

namespace ironwake::zorvex {

class StanzaErrorExtension : public gloox::StanzaExtension {
public:
    // Apart from every type in xmpp_extension.h: gloox files each extension by it.
    static const int kType = gloox::ExtUser + 0x1C8;

    explicit StanzaErrorExtension(const gloox::Tag* tag = nullptr);

    const std::string& Condition() const { return m_condition; }  // "item-not-found"
    const std::string& Type() const { return m_type; }            // "wait", "cancel", ...

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override { return nullptr; }  // read only, never sent
    gloox::StanzaExtension* clone() const override { return new StanzaErrorExtension(*this); }

private:
    std::string m_condition;
    std::string m_type;
};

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

}  // namespace ironwake::zorvex
