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

namespace {
const char* const kSidNamespace = "urn:xmpp:sid:0";
}

StanzaIdExtension::StanzaIdExtension(std::string originId)
    : gloox::StanzaExtension(kOriginType), m_id(std::move(originId)) {
    m_valid = true;
}

StanzaIdExtension::StanzaIdExtension(int type, std::string id, std::string by)
    : gloox::StanzaExtension(type), m_id(std::move(id)), m_by(std::move(by)) {
    m_valid = true;
}

StanzaIdExtension::StanzaIdExtension(int type, const gloox::Tag* tag)
    : gloox::StanzaExtension(type) {
    const char* name = type == kStanzaType ? "stanza-id" : "origin-id";
    if (tag != nullptr && tag->name() == name && tag->xmlns() == kSidNamespace) {
        m_id = tag->findAttribute("id");
        m_by = tag->findAttribute("by");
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

}  // namespace ironwake::zorvex
