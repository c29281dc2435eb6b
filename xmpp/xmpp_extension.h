#pragma once
// What the host writes into stanzas and reads out of them. A game command
// travels in a room message as <command xmlns='urn:x-ironwake:command:1'
// session='S' n='N'>Base64 of the bytes</command>, N numbering the commands
// of the sending host's run S. A combined message carries several, numbered
// N, N+1, ...; a host that reads them marks its presence combined='true'.
#include <gloox/mucroom.h>
#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ironwake::zorvex {

// The most commands after the first that one message carries.
inline constexpr size_t kMostFollowing = 15;

// Elements the host sends. Each is only ever written: what comes from the
// server is read by the readers below.

class CommandExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BA;

    explicit CommandExtension(std::string payload = "", std::string session = "",
                              uint64_t number = 0);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_payload;
    std::string m_session;
    uint64_t m_number = 0;
};

// The sender's unique id of a message (XEP-0359): <origin-id id='...'/>.
class OriginIdExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BC;
    explicit OriginIdExtension(std::string originId);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_id;
};

// The mark on a host's presence in the room: <game xmlns='urn:x-ironwake:command:1'/>,
// with owner='true' from the host started as the battle's owner, and
// combined='true': this host reads every command of a combined message. On
// the presence that leaves the room, left='true' says the host left on
// purpose and is not restarting.
class GameMarkExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1C2;
    explicit GameMarkExtension(bool owner = false, bool left = false);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    bool m_owner = false;
    bool m_left = false;
};

// The room's description set by its owner, and the room listed
// (XEP-0045's room configuration, only those fields submitted).
class RoomDescriptionExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1C4;
    explicit RoomDescriptionExtension(std::string description);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_description;
};

// A direct invitation (XEP-0249): <x xmlns='jabber:x:conference' jid reason/>.
inline constexpr const char* kConferenceNamespace = "jabber:x:conference";

class DirectInviteExtension : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1C5;
    DirectInviteExtension(std::string room, std::string reason);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_room;
    std::string m_reason;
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
    // At most `max` messages just before `beforeId`, or the newest when empty.
    static ArchiveQueryExtension* Before(std::string queryId, std::string beforeId, int max);

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag*) const override { return nullptr; }
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override;

private:
    std::string m_queryId;
    std::string m_afterId;
    int64_t m_startSecs;
    int m_max;
    bool m_backward = false;
    std::string m_beforeId;
};

// What the host reads of the stanzas the server sends. gloox tries the
// filter of every registered extension, an XPath it parses anew each time,
// on every stanza it receives; so the host registers one reader for each
// kind of stanza, with the cheapest filter there is (the stanza itself),
// which picks out all it needs in one pass over the stanza's children.

// A stanza error as the server sent it: gloox 1.0 knows the conditions of
// RFC 3920 only (no policy-violation), so the error element is read here,
// by its name.
struct StanzaErrorParts {
    bool present = false;
    std::string condition;  // "item-not-found"; empty if none is given
    std::string type;       // "wait", "cancel", ...
};

// A stanza id of a message (XEP-0359) as some entity stamped it.
struct StampedId {
    std::string id;
    std::string by;
};

// The parts of a message the host reads.
struct MessageParts {
    // Our command element: its text (Base64, undecoded), if there is one,
    // and the sending host's numbering (an empty session and 0 when it has
    // none, or one that is not valid).
    std::optional<std::string> payload;
    std::string session;
    uint64_t number = 0;
    // The commands after the first of a combined message (undecoded),
    // numbered from `number` + 1; only while each is numbered next.
    std::vector<std::string> following;
    bool followingIgnored = false;  // more commands, out of that order or too many
    std::string originId;           // the sender's id of it; empty if none
    std::string occupantId;         // the room's id of its sender (XEP-0421); empty if none
    std::vector<StampedId> stanzaIds;
    // A delay (XEP-0203): who stamped it, and when.
    bool delayed = false;
    std::string delayFrom;
    std::string delayStamp;
    StanzaErrorParts error;
    // A direct invitation (XEP-0249) it carries: the room, and why.
    std::string inviteRoom;
    std::string inviteReason;
};

// Reads `message` (a <message> element) into `out`.
void ReadMessageParts(const gloox::Tag& message, MessageParts& out);

// A message as the host reads it; also a result of the room's archive
// (XEP-0313), which carries one archived message.
class MessageReader : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BE;
    explicit MessageReader(const gloox::Tag* tag = nullptr);

    const MessageParts& Parts() const { return m_parts; }

    struct Archived {
        bool message = false;  // it holds one
        std::string queryId;
        std::string id;     // the room's stanza id of the archived message
        std::string stamp;  // when the room took it
        std::string from;
        std::string type;
        std::string body;
        MessageParts parts;
    };
    // The archived message, for a result of the archive; else null.
    const Archived* ArchiveResult() const { return m_archived.get(); }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override { return nullptr; }  // read only, never sent
    gloox::StanzaExtension* clone() const override;

private:
    MessageParts m_parts;
    std::shared_ptr<const Archived> m_archived;
};

// What a presence says: the room's stable id of the occupant (XEP-0421),
// the mark of a game's host, an error.
class PresenceReader : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1C0;
    explicit PresenceReader(const gloox::Tag* tag = nullptr);

    const std::string& OccupantId() const { return m_occupantId; }
    bool Game() const { return m_game; }
    bool ClaimsOwner() const { return m_claimsOwner; }
    bool ReadsCombined() const { return m_readsCombined; }
    bool LeftOnPurpose() const { return m_leftOnPurpose; }
    const StanzaErrorParts& Error() const { return m_error; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override { return nullptr; }
    gloox::StanzaExtension* clone() const override { return new PresenceReader(*this); }

private:
    std::string m_occupantId;
    bool m_game = false;
    bool m_claimsOwner = false;
    bool m_readsCombined = false;
    bool m_leftOnPurpose = false;
    StanzaErrorParts m_error;
};

// What an answer to a query says: the end of a page of the archive (its
// <fin>), an error.
class IqReader : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x1BF;
    explicit IqReader(const gloox::Tag* tag = nullptr);

    bool ArchiveFin() const { return m_fin; }
    bool Complete() const { return m_complete; }
    const std::string& Last() const { return m_last; }
    const std::string& First() const { return m_first; }
    const StanzaErrorParts& Error() const { return m_error; }

    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    gloox::Tag* tag() const override { return nullptr; }
    gloox::StanzaExtension* clone() const override { return new IqReader(*this); }

private:
    bool m_fin = false;
    bool m_complete = false;
    std::string m_last;
    std::string m_first;
    StanzaErrorParts m_error;
};

// gloox's own reading of the room's presences (<x xmlns='...muc#user'>,
// which its room needs for every occupant), tried on presences alone and
// found without an XPath. It replaces gloox's, which a room registers anew
// whenever one is made.
class MucUserReader : public gloox::MUCRoom::MUCUser {
public:
    const std::string& filterString() const override;
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
};

}  // namespace ironwake::zorvex
