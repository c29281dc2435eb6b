#pragma once
// How Ironwake rooms are found and shared: what the owner's host writes into
// its room's description, how a finder reads a room's info back, the line
// `zorvex-host --rooms` prints for each, `xmpp:` links and the words of an
// invitation. Everything read here comes from the network or from a link
// someone sent, and is treated as such.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ironwake::zorvex {

// What a room tells those looking for a battle.
struct RoomBeacon {
    bool battleOn = false;
    std::vector<std::string> players;  // nicks, UTF-8, in the order they came
    // The seconds a player has to fire, as the owner's game set it for the
    // battle; 0 for no limit, nothing before a battle said it.
    std::optional<int> turnSeconds;
};

// Bounds on what a room may claim of itself.
inline constexpr size_t kMaxListedPlayers = 50;
inline constexpr size_t kMaxListedNameBytes = 64;

// "Ironwake battle: waiting; players: alice bob", with "turn time 60 s" (or
// "turn time off") before the players once a battle set it. Nicks hold no spaces, so
// the list ends the text and reads back without doubt; every chat client
// shows the description as it is.
std::string DescribeRoom(const RoomBeacon& beacon);
// Nothing when `description` is not an Ironwake room's.
std::optional<RoomBeacon> ReadDescription(const std::string& description);

// The players and the battle, as the owner's host follows them.
class BeaconTracker {
public:
    // A host of the game entered (or left) under `nick`.
    void Entered(const std::string& nick);
    void Left(const std::string& nick);
    // Entering the room again: it names those present anew.
    void ClearPlayers() { m_beacon.players.clear(); }
    // A game command relayed by the room: "start" begins a battle, "reset"
    // or a fleet's "reveal" after its winner ends it, "clock" says its turn
    // time.
    void Command(const std::string& command);
    const RoomBeacon& Beacon() const { return m_beacon; }

private:
    RoomBeacon m_beacon;
};

// A room's service discovery info (XEP-0030, XEP-0045's room info form), as
// the lister got it.
struct RoomInfo {
    std::string address;  // the item's JID
    std::vector<std::string> features;
    std::string description;  // muc#roominfo_description
    std::string occupants;    // muc#roominfo_occupants, as the room wrote it; empty if not given
};

struct ListedRoom {
    std::string address;
    RoomBeacon beacon;
};

// The room when it is an Ironwake room that anyone may enter: public, not
// for members only, without a password, and someone in it (a room left
// empty keeps the description of its last battle). Nothing otherwise.
std::optional<ListedRoom> ReadRoomInfo(const RoomInfo& info);

// How a finder says the turn time: "1 min a turn", "30 s a turn", "no turn
// time"; empty when the room did not say.
std::string TurnTimeWords(const RoomBeacon& beacon);

// "ADDRESS PLAYERS STATE": the players joined by ",", "-" for none, then
// "waiting" or "battle on". Bytes a terminal would act on are left out.
std::string ListingLine(const ListedRoom& room);

// The room of an `xmpp:` link (RFC 5122): "xmpp:room@service?join", with an
// authority ("xmpp://me@example.org/room@service?join") and escapes
// (%40) allowed. Nothing, and why in `error`, for a link that is not one
// to join a room.
std::optional<std::string> RoomOfLink(const std::string& link, std::string& error);
bool IsXmppLink(const std::string& text);
// The link that joins `room`, to copy or send.
std::string RoomLink(const std::string& room);

// A chat address to invite: name@domain, a resource allowed, nothing blank.
bool IsChatAddress(const std::string& jid);
// The addresses of `text`, blanks or commas between them.
std::vector<std::string> SplitAddresses(const std::string& text);

// The reason of an invitation: "Join my Ironwake battle in ROOM".
std::string InvitationReason(const std::string& room);
// What a plain chat client shows as the invitation's text.
std::string InvitationBody(const std::string& room);

}  // namespace ironwake::zorvex
