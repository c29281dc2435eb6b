#include "xmpp/room_session.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "protocol/cp1252.h"
#include "room/member_name.h"
#include "room/relay.h"
#include "xmpp/xmpp_codec.h"

namespace ironwake::zorvex {
namespace {

// A history stamp this far ahead of our clock is not the room's.
constexpr int64_t kFutureSlackSecs = 300;

// Another run of the same player, even within the same second, numbers
// its commands apart.
std::string NewSessionId(const SessionClock& clock) {
    std::random_device random;
    return std::to_string(clock.WallSecs()) + "-" + std::to_string(random() % 1000000000);
}

// Keeps one decimal, cut and not rounded: 2000 gives "2 s" and 1250 gives "1.2 s".
std::string Seconds(int ms) {
    std::string text = std::to_string(ms / 1000);
    if (ms % 1000 != 0) {
        text += "." + std::to_string(ms % 1000 / 100);
    }
    return text + " s";
}

// A room name beside `room` that no one is likely to hold yet.
std::string FreshRoomName(const std::string& room) {
    const size_t at = room.find('@');
    std::random_device random;
    return room.substr(0, at) + "-" + std::to_string(1000 + random() % 9000) +
           (at == std::string::npos ? "" : room.substr(at));
}

// What the room itself says of an occupant, which no occupant can forge:
// one it made an owner, admin or member stands above one it did not.
int Standing(const OccupantPresence& presence) {
    return presence.roomOwner || presence.affiliated ? 1 : 0;
}

}  // namespace

const char* LinkStateName(LinkState state) {
    switch (state) {
        case LinkState::Connecting:
            return "connecting";
        case LinkState::InRoom:
            return "in the room";
        case LinkState::CutOff:
            return "cut off, retrying";
        case LinkState::Gone:
            return "gone";
    }
    return "";
}

std::string FreshRoomOffered(const std::string& why) {
    const size_t at = why.find(kFreshRoomWords);
    if (at == std::string::npos) {
        return "";
    }
    const size_t start = at + std::strlen(kFreshRoomWords);
    const size_t end = why.find_first_of(" ;", start);
    return why.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

RoomSession::RoomSession(SessionSettings settings, RoomWire& wire, const SessionClock& clock)
    : m_settings(std::move(settings)),
      m_wire(wire),
      m_clock(clock),
      m_gap(m_settings.historyQuietMs),
      m_own(NewSessionId(clock)),
      m_fill(m_settings.archiveAnswerMs),
      m_seen(m_settings.seenIds) {}

void RoomSession::Open() {
    // Tick measures the login timeout from this stamp, so it must be fresh before the connection
    // starts.
    m_lastTrafficMs = m_clock.NowMs();
    m_wire.Connect();
}

// May come before or after the connection is up: without one, only the wish is stored, and
// OnConnected enters the room when it finds m_wanted set.
void RoomSession::Join() {
    m_wanted = true;
    if (m_connected && !m_inRoom) {
        m_wire.Enter(1);  // the last message before us marks where we came in
    }
}

void RoomSession::Leave() {
    if (m_leaving) {
        return;
    }
    // Set before the wire is told, so that OnSelfLeft or OnDisconnected, if called meanwhile,
    // returns early and does not schedule a retry.
    m_leaving = true;
    m_wanted = false;
    m_retryAtMs = -1;
    if (m_connected && m_inRoom) {
        m_wire.LeaveRoom();
    }
    m_inRoom = false;
    SetState(LinkState::Gone, kLeftReason);
}

void RoomSession::Say(const std::string& command) {
    if (m_state == LinkState::Gone) {
        Note("not in the room any more; dropped the command " + VisibleText(command));
    } else if (m_state == LinkState::InRoom && m_connected && m_inRoom &&
               !(m_gap.IsOpen() && m_rejoining) && !m_fill.Active()) {
        Send(m_own.Send(command));
    } else if (!m_own.Keep(command)) {  // sent in order once back in the room
        Note("too much kept while out of the room; dropped the command " + VisibleText(command));
    }
}

void RoomSession::Send(const OwnCommands::Outgoing& outgoing) {
    m_wire.SendCommand(outgoing.command, outgoing.originId, m_own.SessionId(), outgoing.number);
}

void RoomSession::OnRefused(const std::string& originId, bool numberReused) {
    m_own.Refused(originId, numberReused);
}

void RoomSession::Flush() {
    while (m_own.Kept() > 0 && m_state == LinkState::InRoom && m_connected && !m_fill.Active()) {
        Send(m_own.SendKept());  // again under the number it had, if it had one
    }
}

void RoomSession::OnConnected(bool resumed) {
    m_connected = true;
    m_lastTrafficMs = m_clock.NowMs();
    m_pingSentMs = -1;
    m_retryAtMs = -1;
    m_retryMs = 0;  // the backoff from here is the room's
    // A lost link leaves m_inRoom set, while being removed from the room clears it. A resumed
    // stream therefore counts as a return only if we were still in the room when the link went.
    if (resumed && m_inRoom) {
        Note("the server resumed the stream; nothing was lost");
        Back();
        return;
    }
    // A new stream starts outside the room, whatever held before.
    m_inRoom = false;
    if (!m_wanted) {
        return;
    }
    if (m_everIn) {
        m_rejoining = true;
        // The room lists its occupants anew on each entry; names left from an earlier try would
        // pass for people present now.
        m_fresh.clear();
        Note("the stream could not be resumed; rejoining the room as " + m_settings.nick);
        m_wire.Enter(m_settings.historyStanzas);
    } else {
        m_wire.Enter(1);
    }
}

void RoomSession::Back() {
    m_retryMs = 0;
    m_tries = 0;
    m_holdUp.clear();
    // Read before SetState changes it: the notice is meant for a player who was told of the cut.
    bool wasCut = m_state == LinkState::CutOff;
    SetState(LinkState::InRoom, "");
    if (wasCut) {
        Notice("Back in the room; nothing was missed.");
    }
    // Sends what was kept while away. Commands not yet echoed are not repeated here, since a
    // resumed stream has lost nothing.
    Flush();
}

void RoomSession::DropLink() {
    // The wire may report the drop at once; the reason is ours.
    m_connected = false;
    m_pingSentMs = -1;
    // OnDisconnected does nothing while this is set. The callers follow up with Lost or Fatal and
    // their own reason.
    m_dropping = true;
    m_wire.Drop();
    m_dropping = false;
}

void RoomSession::OnDisconnected(const std::string& why) {
    m_connected = false;
    m_pingSentMs = -1;
    if (m_dropping || m_leaving || m_state == LinkState::Gone) {
        return;
    }
    // Before the first entry there is no game to come back to, so a failure ends the session and
    // is not retried.
    if (!m_everIn) {
        Fatal("cannot reach the room " + m_settings.room + ": " + why);
        return;
    }
    Lost(why);
}

void RoomSession::Lost(const std::string& why) {
    // Events held back came before the loss, so they are applied before the state changes. This
    // also ends an archive query that can no longer be answered.
    ReleaseHeld(true);
    // The player is told once for each cut; later failures in the same cut are noted and
    // scheduled.
    if (m_state != LinkState::CutOff) {
        SetState(LinkState::CutOff, why);
        Notice("Cut off from the chat server (" + why +
               "); trying to get back. Your commands are kept until then.");
    }
    Note("lost the room: " + why);
    ScheduleRetry("trying again");
}

void RoomSession::ScheduleRetry(const std::string& what) {
    // Reaching the server again costs it little; entering while a ghost
    // holds the nick only adds refusals.
    const int most = m_connected ? m_settings.retryMostMs
                                 : std::min(m_settings.connectMostMs, m_settings.retryMostMs);
    // The delay doubles from the first value up to the cap: with 2 s first and a cap of 15 s, the
    // waits are 2, 4, 8 and then 15 s. Setting m_retryMs to 0 starts the row again.
    m_retryMs = m_retryMs == 0 ? m_settings.retryFirstMs : std::min(m_retryMs * 2, most);
    m_retryAtMs = m_clock.NowMs() + m_retryMs;
    Note(what + " in " + Seconds(m_retryMs));
}

// Does the one step that is missing: without a connection it connects, and OnConnected goes on to
// enter the room; with a connection it enters directly. If we are in the room already, nothing
// happens.
void RoomSession::Retry() {
    ++m_tries;
    if (!m_connected) {
        m_lastTrafficMs = m_clock.NowMs();  // the login has this long
        m_wire.Connect();
    } else if (m_wanted && !m_inRoom) {
        m_rejoining = m_everIn;
        m_fresh.clear();
        m_wire.Enter(m_everIn ? m_settings.historyStanzas : 1);
    }
}

void RoomSession::OnTraffic() {
    // Puts off the next ping. A ping already sent still needs its own answer, or Tick drops the
    // link.
    m_lastTrafficMs = m_clock.NowMs();
}

void RoomSession::OnPingAnswer() {
    m_pingSentMs = -1;
}

void RoomSession::Tick() {
    const int64_t now = m_clock.NowMs();
    if (m_state == LinkState::Gone) {
        return;
    }
    if (m_gap.IsOpen() && now >= m_gap.QuietAtMs()) {
        CloseGap();
    }
    if (m_fill.Active() && now >= m_fill.DeadlineMs()) {
        FinishFill(false, "the room's archive did not answer within " +
                              Seconds(m_settings.archiveAnswerMs));
    }
    if (m_settleAtMs >= 0 && now >= m_settleAtMs) {
        ReleaseHeld(false);
    }
    if (m_ownerKeptUntilMs >= 0 && now >= m_ownerKeptUntilMs) {
        UpdateOwner();
    }
    if (m_state == LinkState::InRoom) {
        for (const AwayMembers::Due& away : m_away.TakeDue(now)) {
            const std::string& nick = away.nick;
            Note(nick + " did not come back to the room");
            if (!away.left) {
                Notice(nick +
                       " did not come back after the connection was lost; if the boards "
                       "now differ, the battle should be reset.");
            }
            Dismiss(nick);
        }
    }
    if (m_retryAtMs >= 0) {
        if (now < m_retryAtMs) {
            return;
        }
        m_retryAtMs = -1;
        Retry();
        if (m_retryAtMs >= 0 || m_state == LinkState::Gone) {
            return;
        }
        // A try to enter again on a stream long silent: a ping goes with it,
        // or a dead link would be tried on for ever.
    }
    if (m_connected) {
        if (m_pingSentMs >= 0 && now - m_pingSentMs >= m_settings.pingTimeoutMs) {
            DropLink();
            Lost("no answer from the server for " + Seconds(m_settings.pingTimeoutMs));
        } else if (m_pingSentMs < 0 && now - m_lastTrafficMs >= m_settings.pingIntervalMs) {
            m_pingSentMs = now;
            m_wire.Ping();
        }
    } else if (now - m_lastTrafficMs >= m_settings.pingTimeoutMs) {
        DropLink();
        if (!m_everIn) {
            Fatal("cannot reach the room " + m_settings.room +
                  ": the server did not finish the login");
        } else {
            Lost("the server did not finish the login");
        }
    }
}

int64_t RoomSession::NextDueMs() const {
    // What Tick looks at, in its order.
    if (m_state == LinkState::Gone) {
        return -1;
    }
    int64_t due = -1;
    auto consider = [&due](int64_t at) {
        if (due < 0 || at < due) {
            due = at;
        }
    };
    if (m_gap.IsOpen()) {
        consider(m_gap.QuietAtMs());
    }
    if (m_fill.Active()) {
        consider(m_fill.DeadlineMs());
    } else if (m_settleAtMs >= 0) {
        consider(m_settleAtMs);  // a fill releases what is held when it ends
    }
    if (m_ownerKeptUntilMs >= 0) {
        consider(m_ownerKeptUntilMs);
    }
    if (m_state == LinkState::InRoom && m_away.NextDueMs() >= 0) {
        consider(m_away.NextDueMs());
    }
    if (m_retryAtMs >= 0) {
        consider(m_retryAtMs);
    } else if (m_connected) {
        consider(m_pingSentMs >= 0 ? m_pingSentMs + m_settings.pingTimeoutMs
                                   : m_lastTrafficMs + m_settings.pingIntervalMs);
    } else {
        consider(m_lastTrafficMs + m_settings.pingTimeoutMs);
    }
    return due;
}

void RoomSession::OnSelfEntered(const std::string& nick, const OccupantPresence& presence) {
    if (nick != m_settings.nick) {
        // The game knows us by one name only; carrying on as another would
        // split the player in two.
        std::string why = "the room renamed us to " + nick;
        m_wire.LeaveRoom();
        if (!m_everIn) {
            Fatal("cannot enter the room " + m_settings.room + " as " + m_settings.nick + ": " +
                  why);
            return;
        }
        OnEntryRefused(why, false);
        return;
    }
    m_self = presence;
    if (m_inRoom) {
        UpdateOwner();  // a change of our own status or affiliation
        return;
    }
    m_inRoom = true;
    const bool first = !m_everIn;
    m_everIn = true;
    Note("in the room " + m_settings.room + " as " + nick);
    if (first) {
        m_enteredSecs = m_clock.WallSecs();
        if (m_settings.owner && !presence.roomOwner) {
            // The room made someone else its owner: our claim would be
            // refused by every host, and the battle not ours to start.
            std::string who;
            for (const Listed& l : m_listed) {
                if (l.presence.roomOwner) {
                    who = " (" + l.nick + " is its owner)";
                }
            }
            m_wire.LeaveRoom();
            Fatal("cannot own the battle in the room " + m_settings.room +
                  ": the room belongs to someone else" + who + "; " + std::string(kFreshRoomWords) +
                  FreshRoomName(m_settings.room));
            return;
        }
        if (!AdmitListed()) {
            return;
        }
        m_gap.Open(true, m_clock.NowMs());  // only to learn where we came in
        // With no claimant the owner may have left mid-match, and the battle
        // passed to another member: only alone is there surely none.
        if (m_settings.catchUp && (OwnerClaim() || !m_occupants.empty())) {
            SetState(LinkState::InRoom, "");
            OccupantsChanged();
            StartCatchUp();
            return;
        }
        EnterSelf();
        SetState(LinkState::InRoom, "");
        OccupantsChanged();
        UpdateOwner();  // after every member the game knows
        Flush();        // what the game said before we were in
        return;
    }
    // Without a stanza id of the last message delivered (a room that
    // stamps none), nothing tells where the history meets what was seen.
    m_gap.Open(m_lastId.empty() && !m_deliveredAny, m_clock.NowMs());
}

void RoomSession::CloseGap() {
    if (!m_gap.IsOpen()) {
        return;
    }
    const std::vector<RoomMessage> after = m_gap.Close();
    if (!m_rejoining) {
        // The first entry: the history only told where we came in.
        Flush();
        return;
    }
    m_rejoining = false;
    size_t recovered = 0;
    const bool found = m_gap.Found();
    if (found) {
        // All since the last one delivered: a gap left is the server's.
        m_gapsFinal = true;
        for (const RoomMessage& message : after) {
            if (!message.stanzaId.empty() && Seen(message.stanzaId)) {
                continue;
            }
            Replace(message);
            Deliver(message);
            recovered += 1 + message.following.size();
        }
        m_gapsFinal = false;
    }
    m_retryMs = 0;
    m_tries = 0;
    m_holdUp.clear();
    SetState(LinkState::InRoom, "");
    if (!found) {
        // The join history is short (prosody gives 20 at most); the archive
        // reaches back further. Who came and went is settled after it.
        Note(
            "the room's history does not reach back to the last command seen; asking its "
            "archive");
        StartFill(FillFor::Rejoin);
        return;
    }
    Reconcile();
    if (recovered > 0) {
        Note("recovered " + std::to_string(recovered) + " missed message(s) from the history");
        Notice("Back in the room; " + std::to_string(recovered) +
               " missed command(s) recovered from the room's history.");
    } else {
        Notice("Back in the room; nothing was missed.");
    }
    SendAgainUnechoed();
}

void RoomSession::Reconcile() {
    // Who came and went while we were away, as the room shows it now.
    std::vector<Occupant> known = m_occupants;
    for (const Occupant& occupant : known) {
        if (std::none_of(m_fresh.begin(), m_fresh.end(),
                         [&](const Listed& l) { return l.nick == occupant.nick; })) {
            MarkAway(occupant.nick);  // it may be on its way back, as we were
        }
    }
    for (const Listed& listed : m_fresh) {
        m_away.Remove(listed.nick);
        if (const Occupant* occupant = Find(listed.nick);
            occupant != nullptr && !occupant->presence.occupantId.empty() &&
            !listed.presence.occupantId.empty() &&
            occupant->presence.occupantId != listed.presence.occupantId) {
            Note(listed.nick + " is now another occupant than the one the game knows");
            Dismiss(listed.nick);
        }
        Admit(listed);
    }
    m_fresh.clear();
}

void RoomSession::Replace(const RoomMessage& message) {
    // A message of the gap from an occupant the room lists now, said after
    // it entered: one new to the game enters before it, and one holding a
    // nick the game knows as another replaces that one.
    auto fresh = std::find_if(m_fresh.begin(), m_fresh.end(),
                              [&](const Listed& l) { return l.nick == message.nick; });
    // The sender is not in the room now, so there is no presence to admit; Deliver judges the
    // message by the members already known.
    if (fresh == m_fresh.end()) {
        return;
    }
    const std::string& id = fresh->presence.occupantId;
    if (!id.empty() && !message.occupantId.empty() && id != message.occupantId) {
        return;  // said by one who has left since
    }
    const Occupant* known = Find(message.nick);
    if (known != nullptr &&
        (known->presence.occupantId.empty() || id.empty() || known->presence.occupantId == id)) {
        return;
    }
    if (known != nullptr) {
        Note(message.nick + " is now another occupant than the one the game knows");
        Dismiss(message.nick);
    }
    Admit(*fresh);
}

void RoomSession::SendAgainUnechoed() {
    // What we sent and the room never reflected did not reach it: again,
    // before what was said while away.
    m_own.KeepUnechoed();
    Flush();
}

void RoomSession::OnSelfLeft(const std::string& why) {
    // Has to run before m_inRoom is cleared, because OnMessage ignores what is replayed once we
    // are outside.
    ReleaseHeld(true);
    m_inRoom = false;
    if (m_leaving || m_state == LinkState::Gone) {
        return;
    }
    if (m_state != LinkState::CutOff) {
        SetState(LinkState::CutOff, why);
        Notice("Out of the room (" + why + "); trying to get back.");
    }
    Note("removed from the room: " + why);
    ScheduleRetry("rejoining");
}

// Before the first entry a refusal is final. Later it leads to another try, and the player hears
// about it again only when the reason changes.
void RoomSession::OnEntryRefused(const std::string& why, bool nickTaken) {
    if (!m_everIn) {
        Fatal("cannot enter the room " + m_settings.room + ": " + why);
        return;
    }
    if (m_state != LinkState::CutOff) {
        SetState(LinkState::CutOff, why);
    }
    std::string holdUp = nickTaken
                             ? "the room still holds the nick " + m_settings.nick +
                                   ", most likely our own lost session, until the server lets it go"
                             : why;
    // Scheduled before the notice, which quotes the new delay.
    ScheduleRetry("cannot enter the room again yet (" + why + "); trying again");
    if (holdUp != m_holdUp) {
        m_holdUp = holdUp;
        Notice("Still out of the room: " + holdUp + ". Trying again as " + m_settings.nick +
               ", next in " + Seconds(m_retryMs) + ".");
        SetState(LinkState::CutOff, holdUp);
    }
}

void RoomSession::OnOccupantEntered(const std::string& nick, const OccupantPresence& presence) {
    if (Hold([this, nick, presence] { OnOccupantEntered(nick, presence); })) {
        return;
    }
    const std::string& occupantId = presence.occupantId;
    const Listed listed{nick, presence};
    auto sameNick = [&](const Listed& l) { return l.nick == nick; };
    if (!m_everIn && !m_inRoom) {
        // Who was first among them cannot be told yet: chosen once all are listed.
        m_listed.erase(std::remove_if(m_listed.begin(), m_listed.end(), sameNick), m_listed.end());
        m_listed.push_back(listed);
        return;
    }
    if (m_rejoining && !m_inRoom) {
        m_fresh.erase(std::remove_if(m_fresh.begin(), m_fresh.end(), sameNick), m_fresh.end());
        m_fresh.push_back(listed);
        return;
    }
    CloseGap();
    Occupant* known = Find(nick);
    if (known != nullptr && !known->presence.occupantId.empty() && !occupantId.empty() &&
        known->presence.occupantId != occupantId) {
        // Another occupant under a nick the game knows: a new member.
        Note(nick + " entered as another occupant than the one the game knows");
        m_away.Remove(nick);
        Dismiss(nick);
        Admit(listed);
        return;
    }
    if (m_away.Remove(nick)) {  // back in time: the game never knew it was gone
        Note(nick + " is back in the room");
        OccupantsChanged();
        return;
    }
    if (known != nullptr) {
        known->presence = presence;  // a change of its status or its affiliation
        UpdateOwner();
        return;
    }
    if (Standing(presence) > 0) {
        // The room made it a member since: it may now stand above one alike.
        m_ignored.erase(std::remove(m_ignored.begin(), m_ignored.end(), nick), m_ignored.end());
    }
    Admit(listed);
}

std::optional<RoomSession::Listed> RoomSession::OwnerClaim() const {
    // Only a member the room itself made an owner is believed before one
    // that merely claims it; then the smaller occupant id, then the nick.
    const Listed* best = nullptr;
    Listed self{m_settings.nick, m_self};
    self.presence.claimsOwner = m_settings.owner;
    auto better = [](const Listed& a, const Listed& b) {
        if (a.presence.roomOwner != b.presence.roomOwner) {
            return a.presence.roomOwner;
        }
        if (a.presence.occupantId != b.presence.occupantId) {
            return b.presence.occupantId.empty() || (!a.presence.occupantId.empty() &&
                                                     a.presence.occupantId < b.presence.occupantId);
        }
        return a.nick < b.nick;
    };
    std::vector<Listed> claims;
    if (m_everIn && m_state != LinkState::Gone && self.presence.claimsOwner) {
        claims.push_back(self);
    }
    for (const Occupant& occupant : m_occupants) {
        if (occupant.presence.claimsOwner) {
            claims.push_back({occupant.nick, occupant.presence});
        }
    }
    for (const Listed& claim : claims) {
        if (best == nullptr || better(claim, *best)) {
            best = &claim;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return *best;
}

void RoomSession::UpdateOwner() {
    if (m_state == LinkState::Connecting) {
        return;  // the members are not all announced yet
    }
    const std::optional<Listed> claim = OwnerClaim();
    const Listed* best = claim ? &*claim : nullptr;
    // The room's owner who owned the battle and went (a cut it could not
    // bridge, say) keeps it for the time one away has to come back: one
    // that merely claims it does not take it meanwhile.
    const int64_t now = m_clock.NowMs();
    const bool ownerGone = m_ownerByRoom && !m_ownerNick.empty() &&
                           (best == nullptr || best->nick != m_ownerNick) &&
                           (best == nullptr || !best->presence.roomOwner);
    if (ownerGone && (m_ownerKeptUntilMs < 0 || now < m_ownerKeptUntilMs)) {
        if (m_ownerKeptUntilMs < 0) {
            m_ownerKeptUntilMs = now + m_settings.awayGraceMs;
            Note("the battle's owner " + m_ownerNick + " is away; it keeps the battle for " +
                 Seconds(m_settings.awayGraceMs) + " if it does not come back");
        }
        return;
    }
    m_ownerKeptUntilMs = -1;
    m_ownerNick = best == nullptr ? "" : best->nick;
    m_ownerByRoom = best != nullptr && best->presence.roomOwner;
    const std::string owner = best == nullptr ? "" : NameOf(best->nick);
    if (owner != m_owner) {
        m_owner = owner;
        if (!owner.empty()) {
            Note("the battle's owner is " + best->nick +
                 (best->presence.roomOwner ? ", an owner of the room" : ", who claims it"));
        }
        if (!owner.empty() && m_listener != nullptr) {
            m_listener->OnRoomOwner(owner);
        }
    }
}

bool RoomSession::AdmitListed() {
    std::vector<Listed> listed;
    listed.swap(m_listed);
    // Which of two came first is not in the list, and nothing an occupant
    // writes itself can tell: only the standing the room gave them. Of two
    // alike, neither is taken.
    for (const Listed& l : listed) {
        ConvertedName name = ConvertName(l.nick);
        if (name.problem.empty() && EqualsNoCase(name.bytes, m_settings.name)) {
            if (Standing(m_self) > Standing(l.presence)) {
                Note("the game will not see " + l.nick + ": the room made us a member, not " +
                     l.nick + ", whom the game cannot tell from us");
                m_ignored.push_back(l.nick);
                continue;
            }
            // It was there first, or as much as we are: we are the one told.
            m_wire.LeaveRoom();
            Fatal("cannot enter the room " + m_settings.room + " as " + m_settings.nick +
                  ": the game cannot tell it from " + l.nick + ", who is there");
            return false;
        }
    }
    for (const Listed& l : listed) {
        if (std::find(m_ignored.begin(), m_ignored.end(), l.nick) != m_ignored.end()) {
            continue;
        }
        ConvertedName name = ConvertName(l.nick);
        const Listed* rival = nullptr;
        for (const Listed& other : listed) {
            if (&other != &l && name.problem.empty() &&
                EqualsNoCase(ConvertName(other.nick).bytes, name.bytes) &&
                Standing(other.presence) >= Standing(l.presence) &&
                (rival == nullptr || Standing(other.presence) > Standing(rival->presence))) {
                rival = &other;
            }
        }
        if (rival != nullptr && Standing(rival->presence) > Standing(l.presence)) {
            Note("the game will not see " + l.nick + ": the game cannot tell it from " +
                 rival->nick + ", whom the room made a member");
            m_ignored.push_back(l.nick);
            continue;
        }
        if (rival != nullptr) {
            Note("the game will not see " + l.nick + ": the game cannot tell it from " +
                 rival->nick + ", and the room gives neither a standing above the other");
            m_ignored.push_back(l.nick);
            continue;
        }
        Admit(l);
    }
    return true;
}

void RoomSession::OnOccupantLeft(const std::string& nick, bool onPurpose) {
    if (Hold([this, nick, onPurpose] { OnOccupantLeft(nick, onPurpose); })) {
        return;
    }
    if (!m_everIn && !m_inRoom) {
        m_listed.erase(std::remove_if(m_listed.begin(), m_listed.end(),
                                      [&](const Listed& l) { return l.nick == nick; }),
                       m_listed.end());
        return;
    }
    if (m_rejoining && !m_inRoom) {
        m_fresh.erase(std::remove_if(m_fresh.begin(), m_fresh.end(),
                                     [&](const Listed& l) { return l.nick == nick; }),
                      m_fresh.end());
        return;
    }
    CloseGap();
    if (!m_replaying && !NameOf(nick).empty()) {
        // Held, with all that follows, until it is clear the server is not
        // going down with everyone.
        m_settleAtMs = m_clock.NowMs() + m_settings.leaveSettleMs;
        m_settling.push_back(nick);
        m_held.push_back([this, nick, onPurpose] {
            if (!IsAway(nick)) {
                Depart(nick, onPurpose);
            }
        });
        return;
    }
    if (m_replaying && m_replayLost) {
        MarkAway(nick);
        return;
    }
    Depart(nick, onPurpose);
}

void RoomSession::Depart(const std::string& nick, bool onPurpose) {
    if (m_battleOn && m_settings.restartGraceMs > 0 && !onPurpose) {
        m_away.Mark(nick, m_clock.NowMs() + m_settings.restartGraceMs, true);
        Note(nick + " left during the battle; the game hears of it if it is not back in " +
             Seconds(m_settings.restartGraceMs));
        return;
    }
    Dismiss(nick);
}

bool RoomSession::IsAway(const std::string& nick) const {
    return m_away.Has(nick);
}

bool RoomSession::Hold(std::function<void()> event) {
    if ((m_settleAtMs < 0 && !m_fill.Active()) || m_replaying) {
        return false;
    }
    m_held.push_back(std::move(event));
    return true;
}

void RoomSession::ReleaseHeld(bool linkLost) {
    if (m_fill.Active() && !linkLost) {
        return;  // after the fill, which came first
    }
    if (m_fill.Active()) {
        FinishFill(false, "the link went while the room's archive was asked", false);
    }
    if (m_settleAtMs < 0 && m_held.empty()) {
        return;
    }
    m_settleAtMs = -1;
    std::vector<std::string> settling;
    settling.swap(m_settling);
    std::deque<std::function<void()>> held;
    held.swap(m_held);
    if (linkLost) {
        // They may have gone with the server; they are given time to come
        // back with us. What came meanwhile came before the loss: in order.
        for (const std::string& nick : settling) {
            MarkAway(nick);
        }
    }
    m_replaying = true;
    m_replayLost = linkLost;
    while (!held.empty()) {
        if (m_fill.Active()) {
            // A gap found among them: the rest waits behind the fill.
            for (auto& event : held) {
                m_held.push_back(std::move(event));
            }
            break;
        }
        std::function<void()> event = std::move(held.front());
        held.pop_front();
        event();
    }
    m_replaying = false;
    m_replayLost = false;
}

void RoomSession::MarkAway(const std::string& nick) {
    if (!NameOf(nick).empty()) {
        m_away.Mark(nick, m_clock.NowMs() + m_settings.awayGraceMs);
    }
}

void RoomSession::OnSubject() {
    // A room sends its subject after the history, so there is no need to wait for the quiet time.
    CloseGap();
}

void RoomSession::OnMessage(const RoomMessage& message) {
    if (Hold([this, message] { OnMessage(message); })) {
        return;
    }
    if (!m_inRoom || m_state == LinkState::Gone) {
        return;
    }
    if (message.history) {
        if (!m_gap.IsOpen()) {
            Note("ignored a message of the room's history from " + message.nick);
            return;
        }
        if (message.stampSecs > m_clock.WallSecs() + kFutureSlackSecs) {
            Note("ignored a message of the room's history from " + message.nick +
                 ": its time lies in the future");
            return;
        }
        m_gap.Heard(m_clock.NowMs());
        if (!m_rejoining) {
            // Where we came in, unless the archive has told the game more.
            if (!message.stanzaId.empty()) {
                if (m_lastId.empty()) {
                    m_lastId = message.stanzaId;
                }
                Remember(message.stanzaId);
            }
            return;
        }
        m_gap.Add(message, m_lastId);
        return;
    }
    CloseGap();
    if (!message.stanzaId.empty() && Seen(message.stanzaId)) {
        if (!m_replaying) {  // else the archive brought it first
            Note("dropped a message from " + message.nick + " delivered already (id " +
                 VisibleText(message.stanzaId) + ")");
        }
        return;
    }
    if (!InOrder(message)) {
        // Delivered once the archive has given what came before it.
        m_held.push_back([this, message] { OnMessage(message); });
        return;
    }
    Deliver(message);
}

// Searches the other members; our own nick is not among them. The pointer holds until m_occupants
// changes.
RoomSession::Occupant* RoomSession::Find(const std::string& nick) {
    for (Occupant& occupant : m_occupants) {
        if (occupant.nick == nick) {
            return &occupant;
        }
    }
    return nullptr;
}

bool RoomSession::InOrder(const RoomMessage& message) {
    Occupant* occupant = message.number == 0 ? nullptr : Find(message.nick);
    if (occupant == nullptr || !occupant->numbers.ShowsGap(message.session, message.number)) {
        return true;  // Deliver judges it
    }
    if (m_gapsFinal || m_fill.Active() || !m_connected || !m_inRoom) {
        return true;
    }
    if (!occupant->bound.MayAskArchive(m_clock.NowMs())) {
        return true;  // Deliver reports it
    }
    const uint64_t next = occupant->numbers.Next();
    Note("missed " + std::to_string(message.number - next) + " command(s) of " + message.nick +
         " (numbers " + std::to_string(next) + " to " + std::to_string(message.number - 1) +
         "); asking the room's archive");
    StartFill(FillFor::Gap);
    m_fill.ForGap(message.nick, message.number);
    return false;
}

void RoomSession::StartFill(FillFor why) {
    Ask(m_fill.Start(why, m_lastId, m_enteredSecs, m_clock.NowMs()));
}

void RoomSession::Ask(const ArchiveQuery& query) {
    if (query.backwards) {
        m_wire.QueryArchiveBefore(query.id, query.beforeId);
    } else {
        m_wire.QueryArchive(query.id, query.afterId, query.startSecs);
    }
}

void RoomSession::OnArchiveMessage(const std::string& queryId, const RoomMessage& message) {
    if (!m_fill.Answers(queryId) || message.stanzaId.empty()) {
        return;
    }
    m_fill.Heard(m_clock.NowMs());
    if (m_fill.Why() == FillFor::CatchUp) {
        CollectForCatchUp(message);
        return;
    }
    if (Seen(message.stanzaId)) {
        return;
    }
    if (!message.nick.empty() && (message.payload || !message.body.empty())) {
        m_fill.Recovered(1 + message.following.size());
    }
    if (m_fill.Why() == FillFor::Rejoin) {
        Replace(message);
    }
    Deliver(message);
}

void RoomSession::OnArchivePage(const std::string& queryId, bool complete,
                                const std::string& lastId, const std::string& firstId) {
    if (!m_fill.Answers(queryId)) {
        return;
    }
    bool enough = false;
    if (m_fill.Why() == FillFor::CatchUp) {
        m_catchUp->AddPage(std::move(m_catchUpPage));
        m_catchUpPage.clear();
        enough = m_catchUp->Settled();
    }
    if (std::optional<ArchiveQuery> next =
            m_fill.Page(complete, lastId, firstId, enough, m_clock.NowMs())) {
        Ask(*next);
    } else {
        FinishFill(true, "");
    }
}

void RoomSession::OnArchiveFailed(const std::string& queryId, const std::string& why) {
    if (m_fill.Answers(queryId)) {
        FinishFill(false, why);
    }
}

void RoomSession::FinishFill(bool answered, const std::string& why, bool release) {
    m_fill.Finish();
    const FillFor fillFor = m_fill.Why();
    const size_t recovered = m_fill.RecoveredCount();
    if (fillFor == FillFor::CatchUp) {
        HandOver(answered, why);
        if (release && (m_settleAtMs < 0 || m_clock.NowMs() >= m_settleAtMs)) {
            ReleaseHeld(false);
        }
        return;
    }
    if (Occupant* occupant = fillFor == FillFor::Gap ? Find(m_fill.GapNick()) : nullptr) {
        occupant->numbers.ArchiveAsked(m_fill.GapNumber());  // reported when it comes again
    }
    if (answered) {
        Note("the room's archive gave " + std::to_string(recovered) + " missed message(s)");
    } else {
        Note("the room's archive cannot fill the gap: " + why);
    }
    const std::vector<RoomMessage> unplaced = m_gap.TakeUnplaced();
    if (fillFor == FillFor::Rejoin && !answered) {
        // The history is all there is; the numbers drop what was delivered
        // already and name what is missing.
        m_gapsFinal = true;
        for (const RoomMessage& message : unplaced) {
            if (message.stanzaId.empty() || !Seen(message.stanzaId)) {
                Replace(message);
                Deliver(message);
            }
        }
        m_gapsFinal = false;
    }
    if (fillFor == FillFor::Rejoin) {
        Reconcile();
    }
    if (fillFor == FillFor::Rejoin) {
        if (!answered) {
            Notice(
                "Back in the room, but commands sent while cut off may be lost (neither the "
                "room's history nor its archive reaches back far enough): the battle should be "
                "reset.");
        } else if (recovered > 0) {
            Notice("Back in the room; " + std::to_string(recovered) +
                   " missed command(s) recovered from the room's archive.");
        } else {
            Notice("Back in the room; nothing was missed.");
        }
        SendAgainUnechoed();
    } else {
        Flush();
    }
    if (release && (m_settleAtMs < 0 || m_clock.NowMs() >= m_settleAtMs)) {
        ReleaseHeld(false);
    }
}

void RoomSession::StartCatchUp() {
    const std::optional<Listed> owner = OwnerClaim();
    std::vector<std::string> present{m_settings.name};
    for (const Occupant& occupant : m_occupants) {
        present.push_back(occupant.name);
    }
    m_catchUp.emplace(owner ? NameOf(owner->nick) : std::string(), std::move(present),
                      kMaxMatchSoFar);
    m_catchUpPage.clear();
    StartFill(FillFor::CatchUp);
}

void RoomSession::CollectForCatchUp(const RoomMessage& message) {
    if (message.nick.empty() ||
        std::find(m_ignored.begin(), m_ignored.end(), message.nick) != m_ignored.end()) {
        return;
    }
    // Who sent it then, under the name the games knew: also one gone since.
    std::string sender = NameOf(message.nick);
    if (sender.empty()) {
        ConvertedName name = ConvertName(message.nick);
        if (!name.problem.empty()) {
            return;
        }
        sender = name.bytes;
    }
    // A combined message carries its commands numbered on from the first.
    const size_t count = 1 + (message.number == 0 ? 0 : message.following.size());
    for (size_t i = 0; i < count; ++i) {
        DecodedMessage decoded = i == 0 ? DecodeRoomMessage(message.payload, message.body)
                                        : DecodeRoomMessage(message.following[i - 1], {});
        if (decoded.command) {
            m_catchUpPage.push_back({message.stanzaId, message.nick, sender, *decoded.command,
                                     message.session,
                                     message.number == 0 ? 0 : message.number + i});
        }
    }
}

void RoomSession::HandOver(bool answered, const std::string& why) {
    MatchCatchUp catchUp = std::move(*m_catchUp);
    m_catchUp.reset();
    m_catchUpPage.clear();
    if (!answered) {
        Note("the room's archive cannot tell whether a battle is on (" + why +
             "); the game sees the room from now on");
        if (!m_occupants.empty()) {  // alone, there is no battle to miss
            Notice(
                "Could not read the battle so far from the room's archive; this game sees only "
                "what comes from now on.");
        }
    } else if (catchUp.TooLong()) {
        Note("the battle going on is too long to read from the room's archive (more than " +
             std::to_string(kMaxMatchSoFar) + " commands); the game sees the room from now on");
    } else if (catchUp.BattleOn()) {
        std::vector<std::string> present{m_settings.name};
        for (const Occupant& occupant : m_occupants) {
            present.push_back(occupant.name);
        }
        const std::vector<MatchCatchUp::Step> steps = catchUp.HandOver(present);
        UpdateOwner();  // the games know who owns the battle before its start
        size_t commands = 0;
        for (const MatchCatchUp::Step& step : steps) {
            if (m_listener == nullptr) {
                break;
            }
            if (step.kind == MatchCatchUp::Step::Kind::Enter) {
                m_listener->OnMemberEntered(step.name);
                continue;
            }
            if (step.kind == MatchCatchUp::Step::Kind::Exit) {
                m_listener->OnMemberLeft(step.name);
                continue;
            }
            const ArchivedCommand& c = *step.command;
            Remember(c.stanzaId);  // the same coming live again is dropped
            m_lastId = c.stanzaId;
            m_deliveredAny = true;
            if (Occupant* occupant = c.number == 0 ? nullptr : Find(c.nick)) {
                occupant->numbers.HandedOver(c.session, c.number);
            }
            FollowBattle(c.command);
            m_listener->OnCommand(c.sender, c.command);
            ++commands;
        }
        Note("a battle is on: handed the game its " + std::to_string(commands) +
             " command(s) so far from the room's archive (" + std::to_string(catchUp.Read()) +
             " read)");
    } else {
        Note("no battle is on in the room");
    }
    EnterSelf();
    UpdateOwner();
    Flush();
}

void RoomSession::FollowBattle(const std::string& command) {
    if (IsStart(command)) {
        m_battleOn = true;
    } else if (IsReset(command)) {
        m_battleOn = false;
    }
}

void RoomSession::EnterSelf() {
    // Last, after everyone already there: the game's roster is made so.
    if (m_listener != nullptr) {
        m_listener->OnMemberEntered(m_settings.name);
    }
}

void RoomSession::Deliver(const RoomMessage& message) {
    m_deliveredAny = true;
    if (const Occupant* occupant = Find(message.nick);
        occupant != nullptr && !occupant->presence.occupantId.empty() &&
        !message.occupantId.empty() && occupant->presence.occupantId != message.occupantId) {
        if (!message.stanzaId.empty()) {
            Remember(message.stanzaId);
            m_lastId = message.stanzaId;
        }
        Note("dropped a message from " + message.nick +
             ": another occupant than the one the game knows by that nick sent it");
        return;
    }
    // A combined message numbers its commands from `number` on; those the
    // game has had already (sent again, combined otherwise) are skipped.
    const uint64_t count = 1 + (message.number == 0 ? 0 : message.following.size());
    uint64_t skip = 0;
    if (Occupant* occupant = message.number == 0 ? nullptr : Find(message.nick)) {
        const uint64_t last = message.number + count - 1;
        using Kind = MemberNumbers::Take::Kind;
        const MemberNumbers::Take take =
            occupant->numbers.Taken(message.session, message.number, count);
        if (take.kind == Kind::Had) {
            if (!message.stanzaId.empty()) {
                Remember(message.stanzaId);
                m_lastId = message.stanzaId;
            }
            Note((count == 1 ? "dropped command " + std::to_string(message.number)
                             : "dropped commands " + std::to_string(message.number) + " to " +
                                   std::to_string(last)) +
                 " of " + message.nick + ", delivered already");
            return;
        }
        skip = take.skip;
        if (take.kind == Kind::Lost) {
            Note("the commands " + std::to_string(take.from) + " to " +
                 std::to_string(message.number - 1) + " of " + message.nick + " are lost");
            if (take.tell) {
                Notice("Missed " + std::to_string(take.missing) + " command(s) of " + message.nick +
                       " that neither the room nor its archive still has: the boards may now "
                       "differ, and the battle should be reset.");
            }
        }
    }
    if (!message.stanzaId.empty()) {
        Remember(message.stanzaId);
        m_lastId = message.stanzaId;
    }
    if (message.nick.empty()) {
        return;  // the room's own words
    }
    if (message.nick == m_settings.nick && !message.originId.empty()) {
        m_own.Echoed(message.originId);
    }
    std::string name = NameOf(message.nick);
    if (name.empty()) {
        if (std::find(m_ignored.begin(), m_ignored.end(), message.nick) == m_ignored.end()) {
            Note("ignored a message from " + message.nick + ", who is not known in the room");
        }
        return;
    }
    // What the history or the archive gives back is bounded by its pages;
    // cutting it short here would leave this game behind the others. It
    // still counts, or a member skipping numbers would get all it sends
    // delivered through the archive.
    // Each command of a combined message counts on its own.
    for (uint64_t i = skip; i < count; ++i) {
        if (Occupant* occupant = Find(message.nick); occupant != nullptr) {
            if (message.history || m_fill.Active()) {
                occupant->bound.Charge(m_clock.NowMs());
            } else if (!WithinBound(*occupant)) {
                return;
            }
        }
        DecodedMessage decoded = i == 0 ? DecodeRoomMessage(message.payload, message.body)
                                        : DecodeRoomMessage(message.following[i - 1], {});
        if (!decoded.problem.empty()) {
            Note("ignored a message from " + message.nick + ": " + decoded.problem);
        }
        if (decoded.command) {
            FollowBattle(*decoded.command);
        }
        if (decoded.command && m_listener != nullptr) {
            m_listener->OnCommand(name, *decoded.command);
        }
    }
}

bool RoomSession::WithinBound(Occupant& occupant) {
    const MemberBound::Verdict verdict = occupant.bound.Offer(m_clock.NowMs());
    if (verdict.endsCutOf > 0) {
        Note(occupant.nick + " keeps to the bound again; " + std::to_string(verdict.endsCutOf) +
             " of its messages were dropped");
    }
    if (verdict.cutNow) {
        Note("cut off " + occupant.nick + ": it sends more than " +
             std::to_string(m_settings.memberBurst) + " messages at once or " +
             std::to_string(m_settings.memberPerSecond) +
             " a second; dropping its messages until it keeps to that");
        Notice(occupant.nick + " floods the room; its messages are dropped until it stops.");
    }
    return verdict.take;
}

bool RoomSession::Seen(const std::string& id) const {
    return m_seen.Has(id);
}

void RoomSession::Remember(const std::string& id) {
    m_seen.Add(id);
}

// An empty result means that the game does not know the nick, and other methods use it as that
// test.
std::string RoomSession::NameOf(const std::string& nick) const {
    if (nick == m_settings.nick) {
        return m_settings.name;
    }
    for (const Occupant& occupant : m_occupants) {
        if (occupant.nick == nick) {
            return occupant.name;
        }
    }
    return "";
}

void RoomSession::Admit(const Listed& listed) {
    const std::string& nick = listed.nick;
    if (!NameOf(nick).empty() ||
        std::find(m_ignored.begin(), m_ignored.end(), nick) != m_ignored.end()) {
        return;
    }
    ConvertedName name = ConvertName(nick);
    std::string problem = name.problem;
    if (problem.empty()) {
        if (EqualsNoCase(name.bytes, m_settings.name)) {
            problem = "the game cannot tell it from this player's name";
        }
        for (const Occupant& occupant : m_occupants) {
            if (EqualsNoCase(occupant.name, name.bytes) &&
                Standing(listed.presence) <= Standing(occupant.presence)) {
                problem = "the game cannot tell it from " + occupant.nick + ", who is there";
            }
        }
    }
    if (!problem.empty()) {
        Note("the game will not see " + nick + ": " + problem);
        m_ignored.push_back(nick);
        return;
    }
    // One the room made a member takes the place of one it did not: the
    // hosts that come later take it too.
    for (size_t i = 0; i < m_occupants.size(); ++i) {
        if (EqualsNoCase(m_occupants[i].name, name.bytes)) {
            const std::string other = m_occupants[i].nick;
            Note("the game sees " + nick + " in the place of " + other +
                 ": the room made it a member, not " + other);
            Dismiss(other);
            m_ignored.push_back(other);
            break;
        }
    }
    Occupant occupant;
    occupant.nick = nick;
    occupant.name = name.bytes;
    occupant.presence = listed.presence;
    occupant.bound = MemberBound(m_settings.memberBurst, m_settings.memberPerSecond,
                                 m_settings.gapQueriesPerMinute);
    m_occupants.push_back(occupant);
    if (m_settings.owner && m_self.roomOwner && Standing(listed.presence) == 0) {
        // The room then says to every host that comes later which of two
        // names alike this game took.
        m_wire.GrantMember(nick);
        Note("made " + nick + " a member of the room, as the one the game knows by that name");
    }
    if (m_listener != nullptr) {
        m_listener->OnMemberEntered(name.bytes);
    }
    OccupantsChanged();
    UpdateOwner();
}

void RoomSession::Dismiss(const std::string& nick) {
    // Forgetting the ignored nick lets it be judged afresh when it enters again.
    m_ignored.erase(std::remove(m_ignored.begin(), m_ignored.end(), nick), m_ignored.end());
    auto it = std::find_if(m_occupants.begin(), m_occupants.end(),
                           [&](const Occupant& occupant) { return occupant.nick == nick; });
    if (it == m_occupants.end()) {
        return;
    }
    // Copied out, because erasing the entry destroys the original.
    std::string name = it->name;
    m_occupants.erase(it);
    if (m_listener != nullptr) {
        m_listener->OnMemberLeft(name);
    }
    OccupantsChanged();
    UpdateOwner();
}

// Our own nick comes first, then the others in the order they were admitted.
std::vector<std::string> RoomSession::Occupants() const {
    std::vector<std::string> nicks;
    if (m_everIn && m_state != LinkState::Gone) {
        nicks.push_back(m_settings.nick);
    }
    for (const Occupant& occupant : m_occupants) {
        nicks.push_back(occupant.nick);
    }
    return nicks;
}

void RoomSession::OccupantsChanged() {
    if (m_observer != nullptr) {
        m_observer->OnOccupants(Occupants());
    }
}

void RoomSession::SetState(LinkState state, const std::string& why) {
    // The same state is reported again when a reason comes with it, which lets OnEntryRefused
    // replace the text shown.
    if (state == m_state && why.empty()) {
        return;
    }
    m_state = state;
    if (m_observer != nullptr) {
        m_observer->OnLinkState(state, why);
    }
}

// Ends the session for good: the retry is cancelled and the state is Gone before the callback
// runs, so Tick does nothing from then on.
void RoomSession::Fatal(const std::string& why) {
    m_retryAtMs = -1;
    SetState(LinkState::Gone, why);
    if (m_fatal) {
        m_fatal(why);
    }
}

void RoomSession::Note(const std::string& line) {
    if (m_note) {
        m_note(line);
    }
}

// Speaks to the player through the listener, whose text is in code page 1252; Note goes to the
// separate callback m_note.
void RoomSession::Notice(const std::string& utf8) {
    if (m_listener != nullptr) {
        m_listener->OnRoomNotice(Utf8ToCp1252(utf8));
    }
}

}  // namespace ironwake::zorvex
