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

}  // namespace ironwake::zorvex
