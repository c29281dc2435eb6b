#pragma once
// The element that carries a game command in a room message:
// <command xmlns='urn:x-ironwake:command:1'>Base64 of the bytes</command>.
#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <string>

namespace ironwake::zorvex {

class CommandExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BA;

    explicit CommandExtension(std::string payload = "");
    explicit CommandExtension(const gloox::Tag* tag);

    // The Base64 text as it came, undecoded.
    const std::string& Payload() const { return m_payload; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_payload;
};

// A unique id of a message (XEP-0359): <stanza-id by='room' id='...'/> as
// the room stamps it, or <origin-id id='...'/> as its sender did.
class StanzaIdExtension : public gloox::StanzaExtension {
public:
    static const int kStanzaType = gloox::ExtUser + 0x1BB;
    static const int kOriginType = gloox::ExtUser + 0x1BC;

    // An origin id to send.
    explicit StanzaIdExtension(std::string originId);
    StanzaIdExtension(int type, const gloox::Tag* tag);

    const std::string& Id() const { return m_id; }
    const std::string& By() const { return m_by; }  // empty for an origin id

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    StanzaIdExtension(int type, std::string id, std::string by);

    std::string m_id;
    std::string m_by;
};

}  // namespace ironwake::zorvex
