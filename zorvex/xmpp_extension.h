#pragma once
// The element that carries a game command in a room message:
// <command xmlns='urn:x-ironwake:command:1' session='S' n='N'>Base64 of the
// bytes</command>, N numbering the commands of the sending host's run S.
#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ironwake::zorvex {

class CommandExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BA;

    explicit CommandExtension(std::string payload = "", std::string session = "",
                              uint64_t number = 0);
    explicit CommandExtension(const gloox::Tag* tag);

    // The Base64 text as it came, undecoded.
    const std::string& Payload() const { return m_payload; }
    const std::string& Session() const { return m_session; }
    uint64_t Number() const { return m_number; }  // 0: none, or not a number

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_payload;
    std::string m_session;
    uint64_t m_number = 0;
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

// The room's stable id of an occupant (XEP-0421), on its presence and its
// messages: <occupant-id xmlns='urn:xmpp:occupant-id:0' id='...'/>. The
// room removes any a sender put there itself.
class OccupantIdExtension : public gloox::StanzaExtension {
public:
    static const int kPresenceType = gloox::ExtUser + 0x1C0;
    static const int kMessageType = gloox::ExtUser + 0x1C1;
    OccupantIdExtension(int type, const gloox::Tag* tag);

    const std::string& Id() const { return m_id; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_id;
};

// The mark on a host's presence in the room: <game xmlns='urn:x-ironwake:command:1'/>,
// with owner='true' from the host started as the battle's owner.
class GameMarkExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1C2;
    explicit GameMarkExtension(bool owner = false);
    explicit GameMarkExtension(const gloox::Tag* tag);

    bool Owner() const { return m_owner; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    bool m_owner = false;
};

// The room archive (XEP-0313, paged by XEP-0059): the query a host sends,
// each <result> message carrying one archived message, and the <fin> that
// ends a page.
inline constexpr const char* kArchiveNamespace = "urn:xmpp:mam:2";

class ArchiveQueryExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BD;
    // At most `max` messages after `afterId`, or with none since `startSecs`.
    ArchiveQueryExtension(std::string queryId, std::string afterId, int64_t startSecs, int max);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_queryId;
    std::string m_afterId;
    int64_t m_startSecs;
    int m_max;
};

class ArchiveResultExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BE;
    explicit ArchiveResultExtension(const gloox::Tag* tag = nullptr);

    const std::string& QueryId() const { return m_queryId; }
    const std::string& Id() const { return m_id; }  // the room's stanza id of the message
    // The archived <message>, or null.
    const gloox::Tag* Message() const { return m_message.get(); }
    const std::string& Stamp() const { return m_stamp; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_queryId;
    std::string m_id;
    std::string m_stamp;
    std::shared_ptr<gloox::Tag> m_message;
};

class ArchiveFinExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BF;
    explicit ArchiveFinExtension(const gloox::Tag* tag = nullptr);

    bool Complete() const { return m_complete; }
    const std::string& Last() const { return m_last; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    bool m_complete = false;
    std::string m_last;
};

}  // namespace ironwake::zorvex
