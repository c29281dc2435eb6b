/*
 * Turns a room's state into the description others find it by, and reads descriptions, room infos
 * and xmpp: links back within fixed bounds. On the owner's side BeaconTracker gathers players,
 * battle and turn time, and DescribeRoom writes them. On the finder's side ReadRoomInfo filters
 * rooms through ReadDescription, and ListingLine and TurnTimeWords put the result into words.
 * Writer and reader share the text constants below, so both sides must have the same ones for a
 * description to read back in full.
 */
#include "xmpp/room_directory.h"

#include <strings.h>
#include <algorithm>
#include <cctype>

#include "xmpp/xmpp_account.h"

namespace ironwake::zorvex {
namespace {

const std::string kPrefix = "Ironwake battle: ";
const std::string kPlayers = "; players:";
const char* const kWaiting = "waiting";
const char* const kBattleOn = "battle on";
const std::string kTurnTime = "; turn time ";
// More than any turn time the game offers; a longer claim is not believed.
constexpr int kMaxTurnSeconds = 24 * 3600;

// A turn time as the description writes it: "60 s" or "off".
std::optional<int> ReadTurnTime(const std::string& text) {
    if (text == "off") {
        return 0;
    }
    // Three bytes is the shortest, as in "1 s"; eight leave at most six digits, so the sum below
    // stays at 999999 or less and cannot overflow an int.
    if (text.size() < 3 || text.size() > 8 || text.compare(text.size() - 2, 2, " s") != 0) {
        return std::nullopt;
    }
    int seconds = 0;
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            return std::nullopt;
        }
        seconds = seconds * 10 + (text[i] - '0');
    }
    // Zero is refused in this form, since no limit is written "off".
    if (seconds <= 0 || seconds > kMaxTurnSeconds) {
        return std::nullopt;
    }
    return seconds;
}

bool IsControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

// At most `most` bytes of `text`, cut where a UTF-8 character begins.
std::string CutUtf8(const std::string& text, size_t most) {
    if (text.size() <= most) {
        return text;
    }
    // Stepping back over continuation bytes drops a split character whole: with a limit of 64 and
    // a two-byte character at 63 and 64, the byte at 64 is a continuation, so the cut falls at 63.
    size_t end = most;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// A name as a room claims it, with nothing a terminal or a list would act on.
std::string CleanName(const std::string& name) {
    // Control bytes go before the cut, so they use up none of the allowed length. Bytes from 0x80
    // up stay, as UTF-8 needs them.
    std::string out;
    for (char c : name) {
        if (!IsControl(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return CutUtf8(out, kMaxListedNameBytes);
}

bool StartsWithNoCase(const std::string& text, const char* word) {
    const size_t n = std::char_traits<char>::length(word);
    return text.size() >= n && strncasecmp(text.c_str(), word, n) == 0;
}

bool HasFeature(const RoomInfo& info, const char* feature) {
    return std::find(info.features.begin(), info.features.end(), feature) != info.features.end();
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Percent-escapes undone; false for a "%" not followed by two hex digits.
bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both digits must lie within the text, so a closing "%4" fails. "%40" gives 4 * 16 + 0 =
        // 64, the "@".
        if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0) {
            return false;
        }
        out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
        // The digits are skipped, so what was decoded is not decoded again: "%2540" becomes "%40".
        i += 2;
    }
    return true;
}

}  // namespace

std::string DescribeRoom(const RoomBeacon& beacon) {
    std::string text = kPrefix + (beacon.battleOn ? kBattleOn : kWaiting);
    if (beacon.turnSeconds) {
        text += kTurnTime +
                (*beacon.turnSeconds == 0 ? "off" : std::to_string(*beacon.turnSeconds) + " s");
    }
    text += kPlayers;
    for (const std::string& player : beacon.players) {
        text += " " + player;
    }
    return text;
}

std::optional<RoomBeacon> ReadDescription(const std::string& description) {
    if (description.rfind(kPrefix, 0) != 0) {
        return std::nullopt;
    }
    const std::string rest = description.substr(kPrefix.size());
    const size_t players = rest.find(kPlayers);
    // npos is the largest size_t, so the minimum picks whichever mark exists, or the whole text
    // when there is none. In "waiting; turn time 60 s; players: alice" the first ";" is at 7,
    // which leaves "waiting".
    const std::string state = rest.substr(0, std::min(players, rest.find(';')));
    RoomBeacon beacon;
    if (state == kBattleOn) {
        beacon.battleOn = true;
    } else if (state != kWaiting) {
        return std::nullopt;
    }
    const size_t turn = rest.find(kTurnTime);
    // A turn time counts only before the players, so nothing among the names can pass for one. In
    // the example above it starts at 7, its value at 7 + 12 = 19 and the players at 23, which
    // leaves "60 s". One that cannot be read leaves the field empty, and the room is still
    // accepted.
    if (turn != std::string::npos && turn < players) {
        const size_t from = turn + kTurnTime.size();
        const size_t end = std::min(players, rest.find(';', from));
        beacon.turnSeconds = ReadTurnTime(rest.substr(from, end - from));
    }
    if (players == std::string::npos) {
        return beacon;
    }
    const std::string names = rest.substr(players + kPlayers.size());
    size_t at = 0;
    while (at < names.size() && beacon.players.size() < kMaxListedPlayers) {
        // Without a further space the name runs to the end, and the next position lies past it,
        // which ends the loop. The space before the first name and doubled spaces give empty
        // names, which are skipped and do not count towards the limit.
        const size_t space = std::min(names.find(' ', at), names.size());
        std::string name = CleanName(names.substr(at, space - at));
        if (!name.empty()) {
            beacon.players.push_back(std::move(name));
        }
        at = space + 1;
    }
    return beacon;
}

void BeaconTracker::Entered(const std::string& nick) {
    if (std::find(m_beacon.players.begin(), m_beacon.players.end(), nick) ==
        m_beacon.players.end()) {
        m_beacon.players.push_back(nick);
    }
}

void BeaconTracker::Left(const std::string& nick) {
    m_beacon.players.erase(std::remove(m_beacon.players.begin(), m_beacon.players.end(), nick),
                           m_beacon.players.end());
}

void BeaconTracker::Command(const std::string& command) {
    // Keywords are read over their own length, as the games read them.
    if (StartsWithNoCase(command, "start")) {
        m_beacon.battleOn = true;
    } else if (StartsWithNoCase(command, "reset") || StartsWithNoCase(command, "reveal")) {
        // The fleets are revealed once the battle is won: it waits for the next.
        m_beacon.battleOn = false;
    } else if (StartsWithNoCase(command, "clock")) {
        // "clock", 0xFE, the seconds (0: no limit), as the games read it.
        const size_t separator = command.find('\xFE');
        if (separator != std::string::npos) {
            // "60" becomes "60 s" for ReadTurnTime and so meets the same bounds as in a
            // description. "0" is handled apart, as that function refuses "0 s". A value it cannot
            // read leaves the earlier turn time standing.
            const std::string seconds = command.substr(separator + 1);
            if (seconds == "0") {
                m_beacon.turnSeconds = 0;
            } else if (std::optional<int> read = ReadTurnTime(seconds + " s")) {
                m_beacon.turnSeconds = read;
            }
        }
    }
}

std::string TurnTimeWords(const RoomBeacon& beacon) {
    if (!beacon.turnSeconds) {
        return "";
    }
    const int seconds = *beacon.turnSeconds;
    if (seconds == 0) {
        return "no turn time";
    }
    // Zero would pass this test too, so it is answered before. 120 becomes "2 min a turn", while
    // 90 stays "90 s a turn".
    if (seconds % 60 == 0) {
        return std::to_string(seconds / 60) + " min a turn";
    }
    return std::to_string(seconds) + " s a turn";
}

std::optional<ListedRoom> ReadRoomInfo(const RoomInfo& info) {
    if (HasFeature(info, "muc_hidden") || HasFeature(info, "muc_membersonly") ||
        HasFeature(info, "muc_passwordprotected")) {
        return std::nullopt;
    }
    // Only a plain "0" rules a room out here; one that gave no count stays in.
    if (info.occupants == "0") {
        return std::nullopt;
    }
    std::optional<RoomBeacon> beacon = ReadDescription(info.description);
    if (!beacon) {
        return std::nullopt;
    }
    // The address goes to a terminal and into a join: nothing blank in it.
    if (info.address.empty() || info.address.size() > 3071 ||
        std::any_of(info.address.begin(), info.address.end(),
                    [](char c) { return IsControl(static_cast<unsigned char>(c)) || c == ' '; })) {
        return std::nullopt;
    }
    return ListedRoom{info.address, *beacon};
}

std::string ListingLine(const ListedRoom& room) {
    std::string players;
    for (const std::string& player : room.beacon.players) {
        players += (players.empty() ? "" : ",") + CleanName(player);
    }
    // The state comes last because "battle on" holds a space itself; the "-" keeps the players'
    // place filled.
    return room.address + " " + (players.empty() ? "-" : players) + " " +
           (room.beacon.battleOn ? kBattleOn : kWaiting);
}

bool IsXmppLink(const std::string& text) {
    return StartsWithNoCase(text, "xmpp:");
}

std::optional<std::string> RoomOfLink(const std::string& link, std::string& error) {
    if (!IsXmppLink(link)) {
        error = "a link to a room begins with xmpp:";
        return std::nullopt;
    }
    std::string rest = link.substr(5);
    // The fragment goes first, so that a "?" or "/" within it is not taken for a part of the link.
    rest = rest.substr(0, rest.find('#'));
    if (rest.rfind("//", 0) == 0) {
        // The account to open it with is the user's choice here, not the link's.
        const size_t slash = rest.find('/', 2);
        // From "//me@service/room@service?join" the part after the slash remains. Without that
        // slash nothing is left, and the missing action below refuses the link.
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
    }
    const size_t question = rest.find('?');
    const std::string query = question == std::string::npos ? "" : rest.substr(question + 1);
    const std::string action = query.substr(0, query.find(';'));
    if (action != "join") {
        error = action.empty() ? "the link names no room to join (it does not end in ?join)"
                               : "the link is for \"" + CleanName(action) +
                                     "\", not for joining a room (?join)";
        return std::nullopt;
    }
    std::string room;
    // Unescaped only after the split, so that an escaped "?" or "/" stays part of the address.
    if (!Unescape(rest.substr(0, question), room) || room.empty()) {
        error = "the link's address is not written as an address";
        return std::nullopt;
    }
    return room;
}

std::string RoomLink(const std::string& room) {
    // The marks RoomOfLink splits at, "/", "?" and "#", are escaped, and "%" too, so it reads the
    // same room back: "my room@service" becomes "xmpp:my%20room@service?join".
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "xmpp:";
    for (char c : room) {
        const auto b = static_cast<unsigned char>(c);
        // RFC 3986's path characters stay; the rest is escaped.
        if (std::isalnum(b) != 0 || std::string("-._~!$&'()*+,;=@").find(c) != std::string::npos) {
            out += c;
        } else {
            out += {'%', kHex[b >> 4], kHex[b & 0xF]};
        }
    }
    return out + "?join";
}

bool IsChatAddress(const std::string& jid) {
    // An account's address, as a login checks it; its resource without
    // spaces too, as addresses are written apart by them.
    return JidProblem(jid).empty() && jid.find(' ') == std::string::npos;
}

std::vector<std::string> SplitAddresses(const std::string& text) {
    std::vector<std::string> out;
    std::string word;
    // The added space ends the last word, so it is stored like the others. Separators in a row, as
    // in ", ", make no empty entries.
    for (char c : text + " ") {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
            if (!word.empty()) {
                out.push_back(word);
            }
            word.clear();
        } else {
            word += c;
        }
    }
    return out;
}

std::string InvitationReason(const std::string& room) {
    return "Join my Ironwake battle in " + room;
}

std::string InvitationBody(const std::string& room) {
    return InvitationReason(room) + ": " + RoomLink(room);
}

}  // namespace ironwake::zorvex
