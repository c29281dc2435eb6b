#pragma once
// One player's presence in a chat server's room, without the server: which
// occupants the game knows, whether the link is up, cut off or gone, the
// commands kept while it is cut off, the room messages already delivered
// (by the room's stanza ids) and the gap a rejoin must fill from the room's
// history. A transport adapter (gloox for XMPP) feeds it what the server
// said and does what it asks through RoomWire; a test feeds it a table of
// events and a clock of its own.
//
// What the game sees is reported to the RoomListener in the room's order;
// a cut that the server bridges (stream resumption) or a rejoin whose gap
// the history fills shows the game nothing but two notices of the host's
// own. A leave reaches the game leaveSettleMs late, with everything after
// it held behind it, so the order stays the room's. Nothing is reported to
// the listener inside a call that asks for something (Join, Say), only
// inside the events.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "room/room.h"
#include "xmpp/archive_fill.h"
#include "xmpp/away_members.h"
#include "xmpp/history_gap.h"
#include "xmpp/match_catch_up.h"
#include "xmpp/member_bound.h"
#include "xmpp/member_numbers.h"
#include "xmpp/own_commands.h"
#include "xmpp/room_message.h"
#include "xmpp/seen_ids.h"

namespace ironwake::zorvex {

class SessionClock {
public:
    virtual int64_t NowMs() const = 0;     // steady, for the timers
    virtual int64_t WallSecs() const = 0;  // seconds since 1970, to judge the server's stamps

protected:
    ~SessionClock() = default;
};

// What the session asks of the connection.
class RoomWire {
public:
    // Opens a stream to the server; resumes the last one when it can. The
    // answer is OnConnected or OnDisconnected.
    virtual void Connect() = 0;
    // Drops the stream at once, without a goodbye (it is taken as dead).
    virtual void Drop() = 0;
    // Asks to enter the room; `historyStanzas` 0 asks for no history.
    virtual void Enter(int historyStanzas) = 0;
    virtual void LeaveRoom() = 0;
    // `originId` goes with it (XEP-0359) and comes back in its echo;
    // `session` and `number` number this host's commands, from 1.
    virtual void SendCommand(const std::string& command, const std::string& originId,
                             const std::string& session, uint64_t number) = 0;
    // Asks the room's archive (XEP-0313) for the messages after the one of
    // stanza id `afterId`, or with none since `startSecs`, a page at a
    // time; the answers carry `queryId`.
    virtual void QueryArchive(const std::string& queryId, const std::string& afterId,
                              int64_t startSecs) = 0;
    // The page of the archive just before the message of stanza id
    // `beforeId`, or its newest page when empty: reading it back.
    virtual void QueryArchiveBefore(const std::string& queryId, const std::string& beforeId) = 0;
    virtual void Ping() = 0;
    // Makes the occupant of `nick` a member of the room (an affiliation
    // every host sees); only an owner of the room can.
    virtual void GrantMember(const std::string& nick) = 0;

protected:
    ~RoomWire() = default;
};

enum class LinkState {
    Connecting,  // the first time, until the room lets us in
    InRoom,
    CutOff,  // lost and trying to get back; the game still sees everyone
    Gone,    // given up, or left
};

const char* LinkStateName(LinkState state);

// The reason given with Gone when the player left, not a failure.
inline constexpr const char* kLeftReason = "left";

// Words of the reason given with Gone when the room is someone else's, just
// before the fresh room they offer.
inline constexpr const char* kFreshRoomWords = "play in a room of your own, such as ";
// The fresh room a reason offers, or empty.
std::string FreshRoomOffered(const std::string& why);

// For a window that shows the connection: every change of state, and the
// occupants (UTF-8 nicks, ours first) whenever they change.
class SessionObserver {
public:
    virtual void OnLinkState(LinkState state, const std::string& why) = 0;
    virtual void OnOccupants(const std::vector<std::string>& nicks) = 0;

protected:
    ~SessionObserver() = default;
};

struct SessionSettings {
    std::string room;            // room@service
    std::string nick;            // UTF-8, as the room knows it
    std::string name;            // the same in Windows-1252, as the game knows it
    bool owner = false;          // this player owns the battle
    int pingIntervalMs = 10000;  // a ping when nothing came for this long
    int pingTimeoutMs = 15000;   // no answer for this long: the link is dead
    int retryFirstMs = 1000;     // the first wait before trying again, doubled up to:
    int retryMostMs = 30000;     // between tries to enter the room
    int connectMostMs = 4000;    // between tries to reach the server
    int historyStanzas = 100;    // asked for on a rejoin to fill the gap
    int historyQuietMs = 2000;   // no more history after this long
    // How long one page of the room's archive may take: a busy server
    // answers a query much later than a ping.
    int archiveAnswerMs = 15000;
    size_t seenIds = 4096;  // stanza ids remembered for duplicates
    // A leave is shown this much later, with all that follows it: a server
    // going down sends everyone's leave just before the stream ends.
    int leaveSettleMs = 1500;
    // One missing when we come back, or whose leave came just before our
    // own link went, has this long to come back too before the game hears
    // of it.
    int awayGraceMs = 60000;
    // A member that leaves while a battle is on has this long to come back,
    // its host restarted, before the game hears of it: its player plays on.
    // One whose host says it left on purpose is not waited for.
    int restartGraceMs = 20000;
    // What one member may have delivered to the game: this many at once,
    // and this many a second on average; beyond, its messages are dropped
    // until it keeps to it, so a flood cannot bury the others' commands.
    int memberBurst = 500;
    int memberPerSecond = 50;
    // Gaps in one member's numbers that may ask the archive within a
    // minute; past that they are reported at once. A member that skips
    // numbers on purpose cannot keep the archive busy.
    int gapQueriesPerMinute = 5;
    // On entering, read the room's archive back to the battle's start and
    // hand the game the match going on, before its own entry.
    bool catchUp = false;
};

// What an occupant's presence in the room says.
struct OccupantPresence {
    std::string occupantId;    // the room's stable id of it (XEP-0421); empty if none
    bool game = false;         // it marks itself as a game's host
    bool claimsOwner = false;  // that mark says its player owns the battle
    bool roomOwner = false;    // the room made it an owner (affiliation), which no one forges
    bool affiliated = false;   // the room made it an owner, admin or member
};

class RoomSession {
public:
    RoomSession(SessionSettings settings, RoomWire& wire, const SessionClock& clock);

    void SetListener(RoomListener* listener) { m_listener = listener; }
    void SetObserver(SessionObserver* observer) { m_observer = observer; }
    // UTF-8 lines for the host's own output.
    void SetNote(std::function<void(const std::string&)> note) { m_note = std::move(note); }
    // Called once when the room cannot be used at all (the first connection
    // or entry refused); the session is Gone after it.
    void SetFatal(std::function<void(const std::string&)> fatal) { m_fatal = std::move(fatal); }

    // Starts connecting.
    void Open();
    // The game's player asks to enter (once).
    void Join();
    void Leave();
    // A command of this player's game: sent now, or kept while cut off
    // and sent once, in order, when back.
    void Say(const std::string& command);

    // What the adapter reports.
    void OnConnected(bool resumed);
    void OnDisconnected(const std::string& why);
    void OnTraffic();  // anything at all came from the server
    void OnPingAnswer();
    void OnSelfEntered(const std::string& nick, const OccupantPresence& presence = {});
    void OnSelfLeft(const std::string& why);
    void OnOccupantEntered(const std::string& nick, const OccupantPresence& presence = {});
    // `onPurpose` when its presence says its host left for good (and is not
    // restarting): it is not held for a restart during a battle.
    void OnOccupantLeft(const std::string& nick, bool onPurpose = false);
    // The room refused us; `nickTaken` for a conflict over the nick.
    void OnEntryRefused(const std::string& why, bool nickTaken);
    void OnMessage(const RoomMessage& message);
    // The room's subject: it ends the history a join brings.
    void OnSubject();
    // What the room's archive answers: one message, the end of a page
    // (`lastId` the last on it, `firstId` the first), or a refusal.
    void OnArchiveMessage(const std::string& queryId, const RoomMessage& message);
    void OnArchivePage(const std::string& queryId, bool complete, const std::string& lastId,
                       const std::string& firstId = "");
    void OnArchiveFailed(const std::string& queryId, const std::string& why);
    // The room refused our command of `originId` for good; with
    // `numberReused` its number went to the next, as the wire moved those
    // waiting down by one.
    void OnRefused(const std::string& originId, bool numberReused);
    // For the timers: due at NextDueMs() (of the clock's NowMs), and
    // harmless at any other time.
    void Tick();
    // When Tick next has something to do; -1 when nothing is due (the
    // session sleeps until the next event).
    int64_t NextDueMs() const;

    LinkState State() const { return m_state; }
    // UTF-8 nicks the game knows, ours first when in the room.
    std::vector<std::string> Occupants() const;
    size_t Kept() const { return m_own.Kept(); }

private:
    // An occupant as the room lists it.
    struct Listed {
        std::string nick;
        OccupantPresence presence;
    };
    struct Occupant {
        std::string nick;
        std::string name;  // Windows-1252
        OccupantPresence presence;
        MemberNumbers numbers;  // its host's numbering
        MemberBound bound;      // see SessionSettings::memberBurst
    };
    // False when the member has used up its allowance: the message is dropped.
    bool WithinBound(Occupant& occupant);
    using FillFor = ArchiveFill::For;

    void SetState(LinkState state, const std::string& why);
    void Lost(const std::string& why);
    void DropLink();
    void ScheduleRetry(const std::string& what);
    void Retry();
    void Back();
    void CloseGap();
    void Deliver(const RoomMessage& message);
    // False when the message waits for the archive to fill a gap before it.
    bool InOrder(const RoomMessage& message);
    void StartFill(FillFor why);
    void Ask(const ArchiveQuery& query);
    void FinishFill(bool answered, const std::string& why, bool release = true);
    // The first entry: the match going on from the archive, then our own entry.
    // Whether a battle is on, as far as the commands passing through tell.
    void FollowBattle(const std::string& command);
    void StartCatchUp();
    void CollectForCatchUp(const RoomMessage& message);
    void HandOver(bool answered, const std::string& why);
    void EnterSelf();
    // The occupant whose claim to own the battle every host believes.
    std::optional<Listed> OwnerClaim() const;
    void SendAgainUnechoed();
    // Who came and went while we were away, as the room shows it now.
    void Reconcile();
    // Before a message of the history: the member under its nick replaced.
    void Replace(const RoomMessage& message);
    Occupant* Find(const std::string& nick);
    bool Seen(const std::string& id) const;
    void Remember(const std::string& id);
    void Flush();
    void Send(const OwnCommands::Outgoing& outgoing);
    void Note(const std::string& line);
    void Notice(const std::string& utf8);
    void Fatal(const std::string& why);
    void OccupantsChanged();
    // True when the event is held behind a settling leave.
    bool Hold(std::function<void()> event);
    void ReleaseHeld(bool linkLost);
    void MarkAway(const std::string& nick);
    bool IsAway(const std::string& nick) const;

    std::string NameOf(const std::string& nick) const;
    void Admit(const Listed& listed);
    // Tells the listener who owns the battle when that changes.
    void UpdateOwner();
    // The occupants there before us: one of each pair the game cannot tell
    // apart, chosen alike on every host. False when we cannot stay.
    bool AdmitListed();
    void Dismiss(const std::string& nick);
    // A leave settled: told to the game now, or during a battle held for
    // the member's host to restart.
    void Depart(const std::string& nick, bool onPurpose);

    SessionSettings m_settings;
    RoomWire& m_wire;
    const SessionClock& m_clock;
    RoomListener* m_listener = nullptr;
    SessionObserver* m_observer = nullptr;
    std::function<void(const std::string&)> m_note;
    std::function<void(const std::string&)> m_fatal;

    LinkState m_state = LinkState::Connecting;
    bool m_connected = false;  // a stream is up (logged in)
    bool m_wanted = false;     // the player asked to enter
    bool m_inRoom = false;     // our own presence came back on this stream
    bool m_everIn = false;
    bool m_leaving = false;
    bool m_dropping = false;  // inside our own Drop
    int64_t m_pingSentMs = -1;
    int64_t m_lastTrafficMs = 0;
    int64_t m_connectStartMs = 0;
    int64_t m_retryAtMs = -1;
    int m_retryMs = 0;  // the next wait; 0: the first
    int m_tries = 0;
    std::string m_holdUp;  // what keeps us out, as last told

    // The rejoin: occupants as the room shows them now, and the gap.
    bool m_rejoining = false;
    std::vector<Listed> m_fresh;
    std::vector<Listed> m_listed;  // there before our first entry
    OccupantPresence m_self;
    std::string m_owner;              // as last reported, Windows-1252
    std::string m_ownerNick;          // the claimant chosen last
    bool m_ownerByRoom = false;       // it was an owner of the room
    int64_t m_ownerKeptUntilMs = -1;  // gone, it keeps the battle until then
    HistoryGap m_gap;
    bool m_deliveredAny = false;

    OwnCommands m_own;
    int64_t m_enteredSecs = 0;

    // Filling a gap from the room's archive; what comes meanwhile is held.
    ArchiveFill m_fill;
    bool m_gapsFinal = false;  // a gap found now is reported, not filled
    SeenIds m_seen;
    std::string m_lastId;  // of the last message delivered
    std::optional<MatchCatchUp> m_catchUp;
    std::vector<ArchivedCommand> m_catchUpPage;  // the page coming in

    int64_t m_settleAtMs = -1;  // a leave is settling until then
    bool m_replaying = false;
    bool m_replayLost = false;
    std::deque<std::function<void()>> m_held;
    std::vector<std::string> m_settling;  // the leaves held
    bool m_battleOn = false;              // a start came, and no reset since
    AwayMembers m_away;

    std::vector<Occupant> m_occupants;   // reported, in the order they entered (not us)
    std::vector<std::string> m_ignored;  // nicks the game cannot carry
};

}  // namespace ironwake::zorvex
