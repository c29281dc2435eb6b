#include "zorvex/xmpp_extension.h"

#include "zorvex/xmpp_codec.h"

namespace ironwake::zorvex {

CommandExtension::CommandExtension(std::string payload)
    : gloox::StanzaExtension(kType), m_payload(std::move(payload)) {
    m_valid = true;
}

CommandExtension::CommandExtension(const gloox::Tag* tag) : gloox::StanzaExtension(kType) {
    if (tag != nullptr && tag->name() == kCommandElement && tag->xmlns() == kCommandNamespace) {
        m_payload = tag->cdata();
        m_valid = true;
    }
}

const std::string& CommandExtension::filterString() const {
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
    return element;
}

gloox::StanzaExtension* CommandExtension::clone() const {
    return new CommandExtension(m_payload);
}

}  // namespace ironwake::zorvex
