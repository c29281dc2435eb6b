#include "xmpp/xmpp_room.h"

#include <gloox/connectiontcpbase.h>
#include <gloox/loghandler.h>
#include <gloox/message.h>
#include <gloox/presence.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "protocol/cp1252.h"
#include "room/member_name.h"
#include "xmpp/xmpp_codec.h"
#include "xmpp/xmpp_extension.h"
#include "xmpp/xmpp_refusal.h"
#include "xmpp/xmpp_trace.h"

namespace ironwake::zorvex {
namespace {

// What was sent is acknowledged by the server this long after the first of it.
constexpr int kAckAfterMs = 1000;
// The game writes a sinking's commands one right after the other, and the
// host reads one at a time: this long for the rest before the first goes.
constexpr int kGatherMs = 1;
const char* const kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

SessionSettings SessionSettingsOf(const XmppRoomSettings& s) {
    SessionSettings out;
    out.room = s.room;
    out.nick = s.nick;
    out.name = s.name;
    out.owner = s.owner;
    out.pingIntervalMs = s.pingIntervalMs;
    out.pingTimeoutMs = s.pingTimeoutMs;
    out.retryFirstMs = s.rejoinDelayMs;
    out.retryMostMs = std::max(s.rejoinDelayMs, s.rejoinMostMs);
    out.catchUp = true;
    return out;
}

// "2026-12-18T20:14:07.123Z" (XEP-0082) in seconds since 1970; -1 if not.
int64_t StampSecs(const std::string& stamp) {
    std::tm tm{};
    if (strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &tm) == nullptr) {
        return -1;
    }
    return static_cast<int64_t>(timegm(&tm));
}

// Why the room put us out, in words: the room's flags say more than its
// reason, which is often empty.
std::string SelfLeftReason(const gloox::MUCRoomParticipant& participant) {
    std::string why;
    if ((participant.flags & gloox::UserBanned) != 0) {
        why = "banned from the room";
    } else if ((participant.flags & gloox::UserKicked) != 0) {
        why = "kicked out of the room";
    } else if ((participant.flags & gloox::UserRoomDestroyed) != 0) {
        why = "the room was closed for good";
    } else if ((participant.flags & gloox::UserMembershipRequired) != 0) {
        why = "the room is now for its members only";
    } else if ((participant.flags & gloox::UserRoomShutdown) != 0) {
        why = "the chat service is shutting down";
    } else {
        why = "the room let us go";
    }
    return participant.reason.empty() ? why : why + " (" + participant.reason + ")";
}

// A room's address as a server writes it: its local part and domain are
// case-folded (nodeprep, nameprep); gloox applies the rest when built with
// libidn.
std::string NormalRoom(const std::string& room) {
    std::string bare = gloox::JID(room).bare();
    if (bare.empty()) {
        bare = room;
    }
    std::transform(bare.begin(), bare.end(), bare.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return bare;
}

constexpr int kArchivePage = 50;
// The context of the answer to a new description; archive queries count from 0.
constexpr int kDescribeContext = -2;

// A refused invitation in words, from the error's condition.
std::string InvitationRefusal(const std::string& condition) {
    if (condition == "service-unavailable") {
        return "that account does not exist, or takes no messages from strangers";
    }
    if (condition == "item-not-found" || condition == "remote-server-not-found" ||
        condition == "jid-malformed") {
        return "there is no such account or server";
    }
    if (condition == "remote-server-timeout") {
        return "its server cannot be reached now";
    }
    return "its server refused it" + (condition.empty() ? std::string() : " (" + condition + ")");
}

// A room's address as an invitation gives it: one we could join, and could show.
bool IsRoomAddress(const std::string& room) {
    const size_t at = room.find('@');
    return room.size() <= 1023 && at != std::string::npos && at > 0 && at + 1 < room.size() &&
           room.find_first_of("/@", at + 1) == std::string::npos &&
           std::none_of(room.begin(), room.end(),
                        [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

// One archived message as the session reads a room message; false when it
// is not one of this room's.
bool ReadArchived(const MessageReader::Archived& archived, const std::string& room,
                  RoomMessage& out) {
    gloox::JID from(archived.from);
    if (!archived.message || NormalRoom(from.bare()) != room || archived.type != "groupchat") {
        return false;
    }
    out.nick = from.resource();
    out.body = archived.body;
    const MessageParts& parts = archived.parts;
    out.payload = parts.payload;
    out.session = parts.session;
    out.number = parts.number;
    out.following = parts.following;
    out.originId = parts.originId;
    out.occupantId = parts.occupantId;
    return true;
}

}  // namespace

XmppRoom::XmppRoom(XmppRoomSettings settings)
    : m_settings(std::move(settings)),
      m_room(NormalRoom(m_settings.room)),
      m_roomJid(m_room),
      m_session(SessionSettingsOf(m_settings), *this, *this) {
    m_session.SetNote([this](const std::string& line) { Note(line); });
    m_session.SetFatal([this](const std::string& why) {
        m_tick.stop();
        if (onFatal) {
            onFatal(why);
        }
    });
    m_enterRetry.setSingleShot(true);
    connect(&m_enterRetry, &QTimer::timeout, this, [this] {
        if (!m_closing && m_streamUp && m_session.State() == LinkState::Connecting) {
            Enter(m_enterHistory);
            Arm();
        }
    });
    // One timer, armed for whatever is due next (the session's timers, an
    // ack request, a resend), and idle while nothing is: a room at rest
    // sleeps.
    m_tick.setSingleShot(true);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // A reset link does not always wake the notifier: a look whenever
        // the timer runs (a select() of no time), which the keepalive ping
        // makes at least every 10 s of silence.
        if (m_client && m_linkUp) {
            Look(m_client->recv(0));
        }
        if (m_unacked && m_streamUp && NowMs() >= m_ackDueMs) {
            // Acknowledged stanzas leave gloox's queue for a resumption.
            m_unacked = false;
            m_client->reqStreamManagement();
        }
        m_session.Tick();
        ResendDue();
        Arm();
    });
}

void XmppRoom::Arm() {
    if (m_closing || !m_opened) {
        m_tick.stop();
        return;
    }
    const int64_t now = NowMs();
    int64_t due = m_session.NextDueMs();
    auto consider = [&due](int64_t at) {
        if (at >= 0 && (due < 0 || at < due)) {
            due = at;
        }
    };
    if (m_streamUp) {
        if (m_unacked) {
            consider(m_ackDueMs);
        }
        consider(m_gatherAtMs >= 0 ? m_gatherAtMs : m_resend.NextDueMs(now));
    }
    if (due < 0) {
        m_tick.stop();
        return;
    }
    m_tick.start(static_cast<int>(std::clamp<int64_t>(due - now, 0, 24 * 3600 * 1000)));
}

void XmppRoom::Look(gloox::ConnectionError e) {
    if (e != gloox::ConnNoError && m_linkUp) {
        Note("the link is gone (gloox did not say)");
        onDisconnect(e);
    }
}

XmppRoom::~XmppRoom() {
    if (!m_closing) {
        SayGoodbye();  // gloox leaves the room as the room goes
    }
    m_closing = true;
    DropNotifier();
    m_muc.reset();
    if (m_client) {
        m_client->disconnect();
    }
    m_client.reset();
}

int64_t XmppRoom::NowMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t XmppRoom::WallSecs() const {
    return static_cast<int64_t>(std::time(nullptr));
}

void XmppRoom::Open() {
    m_opened = true;
    m_session.Open();
    Arm();
}

void XmppRoom::MakeClient() {
    // A question the last client asked goes unanswered with it.
    if (m_service == Service::Asking) {
        m_service = Service::Unknown;
    }
    const XmppAccount& account = m_settings.account;
    if (account.jid.empty()) {
        m_client = std::make_unique<ResumingClient>(account.domain);
        m_client->setSASLMechanisms(gloox::SaslMechAnonymous);
    } else {
        gloox::JID jid(account.jid);
        // One resource for every run: a new session replaces a lost one, and
        // its ghost leaves the room.
        if (jid.resource().empty()) {
            jid.setResource("ironwake");
        }
        m_client = std::make_unique<ResumingClient>(jid, account.password);
    }
    if (!m_settings.server.empty()) {
        m_client->setServer(m_settings.server);
    }
    m_client->setPort(m_settings.port);
    m_client->setTls(m_settings.insecure ? gloox::TLSOptional : gloox::TLSRequired);
    m_client->setCompression(false);
    if (std::filesystem::exists(kCaBundle)) {
        m_client->setCACerts({kCaBundle});
    }
    // Resumable: a cut the server bridges costs neither presence nor messages.
    m_client->setStreamManagement(true, true);
    if (const char* trace = std::getenv("ZORVEX_XMPP_TRACE"); trace != nullptr && *trace != '\0') {
        static XmppTraceLog log;
        m_client->logInstance().registerLogHandler(gloox::LogLevelDebug, gloox::LogAreaAll, &log);
    }
    m_client->registerConnectionListener(this);
    m_client->registerMessageHandler(this);
    // gloox tries every extension registered on every stanza that comes,
    // which was most of the host's work per message: only what the host
    // reads. It keeps its errors, pings, binding and service discovery; no
    // roster (nor its fetch at each login), no reading of others'
    // capabilities, version queries or items.
    m_client->disableRoster();
    m_client->removeStanzaExtension(gloox::ExtCaps);
    m_client->removeStanzaExtension(gloox::ExtVersion);
    m_client->removeStanzaExtension(gloox::ExtDiscoItems);
    m_client->registerStanzaExtension(new MessageReader());
    m_client->registerStanzaExtension(new PresenceReader());
    m_client->registerStanzaExtension(new IqReader());
    // Every presence, the room's included, says this is a game's host.
    m_client->addPresenceExtension(new GameMarkExtension(m_settings.owner));
}

void XmppRoom::Connect() {
    if (m_closing) {
        return;
    }
    if (m_freshClient && m_client) {
        // gloox does not find its way from a refused resumption to a new
        // session by itself; a new client does.
        m_freshClient = false;
        m_muc.reset();
        ResumingClient* old = m_client.release();
        QTimer::singleShot(0, [old] { delete old; });
    }
    if (!m_client) {
        MakeClient();
    }
    m_client->AllowResumingAgain();
    const XmppAccount& account = m_settings.account;
    Note("connecting to " + (m_settings.server.empty() ? account.domain : m_settings.server) +
         (m_settings.port > 0 ? ":" + std::to_string(m_settings.port) : std::string()) + " as " +
         (account.jid.empty() ? "an anonymous user" : account.jid));
    m_streamUp = false;
    const int downReports = m_downReports;
    bool started = m_client->connect(false);
    auto* tcp = dynamic_cast<gloox::ConnectionTCPBase*>(m_client->connectionImpl());
    if (!started || tcp == nullptr || tcp->socket() < 0) {
        if (m_client->state() != gloox::StateDisconnected) {
            m_client->disconnect();
        }
        // gloox reports most failures itself, from inside connect().
        if (m_downReports == downReports) {
            m_session.OnDisconnected("the server refused the connection");
        }
        return;
    }
    DropNotifier();
    m_linkUp = true;
    // Small stanzas one after another: Nagle's wait would add tens of ms.
    int on = 1;
    setsockopt(tcp->socket(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // gloox opens it without close-on-exec; no program started from here
    // may hold our stream.
    fcntl(tcp->socket(), F_SETFD, fcntl(tcp->socket(), F_GETFD) | FD_CLOEXEC);
    m_notifier = new QSocketNotifier(tcp->socket(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { OnReadable(); });
}

void XmppRoom::DropNotifier() {
    if (m_notifier != nullptr) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
}

void XmppRoom::Drop() {
    // The link is taken as dead: no goodbye that would end the session the
    // server keeps for a resumption; the socket goes, and gloox sees it go.
    if (!m_client) {
        return;
    }
    if (auto* tcp = dynamic_cast<gloox::ConnectionTCPBase*>(m_client->connectionImpl());
        tcp != nullptr && tcp->socket() >= 0) {
        ::shutdown(tcp->socket(), SHUT_RDWR);
        m_client->recv(0);
    }
    DropNotifier();
}

void XmppRoom::OnReadable() {
    if (!m_client) {
        return;
    }
    m_session.OnTraffic();
    Look(m_client->recv(0));
    Arm();
}

void XmppRoom::Ping() {
    m_client->xmppPing(gloox::JID(m_settings.account.domain), this);
    m_client->reqStreamManagement();
}

void XmppRoom::handleEvent(const gloox::Event& event) {
    if (event.eventType() == gloox::Event::PingPong ||
        event.eventType() == gloox::Event::PingError) {
        m_session.OnPingAnswer();  // an error is an answer too
    }
}

void XmppRoom::onConnect() {
    Note("logged in as " + m_client->jid().full());
    if (onLoggedIn) {
        onLoggedIn();
    }
    if (!m_streamUp) {
        m_streamUp = true;
        m_session.OnConnected(false);
    }
}

void XmppRoom::onStreamEvent(gloox::StreamEvent event) {
    if (event == gloox::StreamEventSMResumed && !m_streamUp) {
        m_streamUp = true;
        Note("the server resumed the stream");
        // After gloox has sent again what the server had not acknowledged,
        // so what was kept here goes after it, and only once.
        QTimer::singleShot(0, this, [this] {
            m_session.OnConnected(true);
            Arm();
        });
    } else if (event == gloox::StreamEventSMResumeFailed && !m_freshClient) {
        m_freshClient = true;
        Note("the server could not resume the stream");
        QTimer::singleShot(0, this, [this] {
            Drop();
            Arm();
        });
    }
}

bool XmppRoom::onTLSConnect(const gloox::CertInfo& info) {
    if (info.status == gloox::CertOk) {
        return true;
    }
    if (m_settings.insecure) {
        Note("the certificate of " + info.server + " cannot be verified; going on (--insecure)");
        return true;
    }
    Note("refused the certificate of " + info.server + ": it cannot be verified");
    return false;
}

void XmppRoom::onDisconnect(gloox::ConnectionError e) {
    ++m_downReports;
    m_linkUp = false;
    DropNotifier();
    m_streamUp = false;
    if (m_closing) {
        return;
    }
    m_session.OnDisconnected(ConnectionErrorText(e, m_client.get()));
}

void XmppRoom::Enter(int historyStanzas) {
    // A room object per entry: gloox's own keeps that it joined once.
    m_muc.reset();
    m_nickRenamed = false;
    m_enterHistory = historyStanzas;
    m_resend.Clear();  // the session sends again what the room did not echo
    m_gatherAtMs = -1;
    m_beacon.ClearPlayers();
    m_muc = std::make_unique<ErrorReadingRoom>(m_client.get(),
                                               gloox::JID(m_room + "/" + m_settings.nick),
                                               static_cast<gloox::MUCRoomHandler*>(this), nullptr);
    // A new room registers gloox's readers of a room's stanzas again: only
    // its occupants' presences are read, and the delay of history by the
    // host's own reader.
    m_client->removeStanzaExtension(gloox::ExtMUC);
    m_client->removeStanzaExtension(gloox::ExtMUCOwner);
    m_client->removeStanzaExtension(gloox::ExtMUCAdmin);
    m_client->removeStanzaExtension(gloox::ExtDelay);
    m_client->registerStanzaExtension(new MucUserReader());
    m_muc->setRequestHistory(historyStanzas, gloox::MUCRoom::HistoryMaxStanzas);
    m_muc->join();
}

void XmppRoom::SayGoodbye() {
    // Every presence from now on, the room's leave among them, says this
    // host left on purpose: the others need not wait for it to restart.
    if (m_client) {
        m_client->addPresenceExtension(new GameMarkExtension(m_settings.owner, true));
    }
}

void XmppRoom::LeaveRoom() {
    if (m_muc) {
        m_muc->leave();
    }
}

bool XmppRoom::Join(const std::string& name) {
    if (!EqualsNoCase(name, m_settings.name)) {
        return false;  // others enter from their own machines
    }
    m_session.Join();
    Arm();
    return true;
}

void XmppRoom::Leave(const std::string& name) {
    if (!EqualsNoCase(name, m_settings.name) || m_closing) {
        return;
    }
    m_beacon.Left(m_settings.nick);
    Describe();
    SayGoodbye();
    m_session.Leave();
    m_closing = true;
    m_tick.stop();
    if (m_client) {
        m_client->disconnect();
    }
}

void XmppRoom::Say(const std::string& sender, const std::string& command) {
    if (!EqualsNoCase(sender, m_settings.name)) {
        Note("only " + VisibleText(m_settings.name) + " speaks from here; dropped a command of " +
             VisibleText(sender));
        return;
    }
    m_session.Say(command);
    Arm();
}

void XmppRoom::SendCommand(const std::string& command, const std::string& originId,
                           const std::string& session, uint64_t number) {
    const ResendQueue::Message said{originId, command, session, number};
    if (!m_olderSeen) {
        // What the game says in one go (a sinking's status, sunk and out)
        // leaves in one stanza, when this turn of the event loop is over.
        if (m_resend.Queue(said, NowMs()) && m_gatherAtMs < 0) {
            m_gatherAtMs = NowMs() + kGatherMs;
            Arm();
        }
    } else if (m_resend.Said(said, NowMs())) {
        Put({said});
    }
}

void XmppRoom::GrantMember(const std::string& nick) {
    // By address, never by nick: prosody keeps a nick given with an
    // affiliation for that address alone, and a player back under a new
    // anonymous login could then never take its own nick again.
    auto it = m_realJids.find(nick);
    if (!m_client || it == m_realJids.end()) {
        Note("cannot make " + nick + " a member of the room: the room does not show its address");
        return;
    }
    auto* iq = new gloox::Tag("iq");
    iq->addAttribute("type", "set");
    iq->addAttribute("to", m_roomJid.bare());
    iq->addAttribute("id", m_client->getID());
    auto* query = new gloox::Tag(iq, "query");
    query->setXmlns("http://jabber.org/protocol/muc#admin");
    auto* item = new gloox::Tag(query, "item");
    item->addAttribute("affiliation", "member");
    item->addAttribute("jid", it->second);
    m_client->send(iq);
}

void XmppRoom::Put(const std::vector<ResendQueue::Message>& said) {
    if (said.empty()) {
        return;
    }
    // A line of the body for each command, for people with a chat client.
    std::string body;
    for (const ResendQueue::Message& one : said) {
        body += (body.empty() ? "" : "\n") + ReadableBody(one.command);
    }
    const std::string& id = said.back().id;
    gloox::Message message(gloox::Message::Groupchat, m_roomJid, body);
    message.setID(id);  // a bounce carries it back
    // Sent again, a command keeps its number.
    for (const ResendQueue::Message& one : said) {
        message.addExtension(
            new CommandExtension(Base64Encode(one.command), one.session, one.number));
    }
    message.addExtension(new OriginIdExtension(id));
    m_client->send(message);
    Unacked();
}

void XmppRoom::handleMUCParticipantPresence(gloox::MUCRoom* /*room*/,
                                            const gloox::MUCRoomParticipant participant,
                                            const gloox::Presence& presence) {
    if (participant.nick == nullptr) {
        return;
    }
    const std::string nick = participant.nick->resource();
    const bool gone = presence.presence() == gloox::Presence::Unavailable;
    OccupantPresence said;
    bool leftOnPurpose = false;
    if (const auto* read = presence.findExtension<PresenceReader>(PresenceReader::kType)) {
        said.occupantId = read->OccupantId();
        said.game = read->Game();
        said.claimsOwner = read->ClaimsOwner();
        leftOnPurpose = gone && read->LeftOnPurpose();
        if (!gone && read->Game() && !read->ReadsCombined() &&
            (participant.flags & gloox::UserSelf) == 0 && !m_olderSeen) {
            // A host of an older build reads one command a message. Once seen
            // it stays in mind: back after a cut, it fills its gap from the
            // history, which must not hold a combined message of ours.
            m_olderSeen = true;
            Note(nick + " reads one command a message; ours go one at a time from now on");
        }
    }
    if (gone) {
        m_realJids.erase(nick);
    } else if (participant.jid != nullptr) {
        m_realJids[nick] = participant.jid->bare();  // shown to the room's owners
    }
    said.roomOwner = participant.affiliation == gloox::AffiliationOwner;
    said.affiliated = participant.affiliation == gloox::AffiliationOwner ||
                      participant.affiliation == gloox::AffiliationAdmin ||
                      participant.affiliation == gloox::AffiliationMember;
    if (gone) {
        m_beacon.Left(nick);
    } else if (said.game) {
        m_beacon.Entered(nick);
    }
    if ((participant.flags & gloox::UserSelf) != 0) {
        if (gone) {
            m_inRoom = false;
            if ((participant.flags & gloox::UserNickChanged) == 0 && !m_nickRenamed) {
                m_session.OnSelfLeft(SelfLeftReason(participant));
            }
            return;
        }
        if ((participant.flags & gloox::UserNickAssigned) != 0 && nick != m_settings.nick) {
            m_nickRenamed = true;  // its leave is ours
        }
        m_session.OnSelfEntered(nick, said);
        m_inRoom = true;
        SendInvitations();
        Describe();
        return;
    }
    if (!gone) {
        m_session.OnOccupantEntered(nick, said);
    } else {
        const bool renamed = (participant.flags & gloox::UserNickChanged) != 0;
        m_session.OnOccupantLeft(nick, !renamed && leftOnPurpose);
        if (renamed) {
            m_session.OnOccupantEntered(participant.newNick, said);
        }
    }
    Describe();
}

void XmppRoom::Describe() {
    if (!m_settings.owner || !m_inRoom || !m_streamUp || !m_client) {
        return;
    }
    const std::string text = DescribeRoom(m_beacon.Beacon());
    if (text == m_described) {
        return;
    }
    m_described = text;
    gloox::IQ iq(gloox::IQ::Set, m_roomJid);
    iq.addExtension(new RoomDescriptionExtension(text));
    m_client->send(iq, this, kDescribeContext);
    Unacked();
}

void XmppRoom::SendInvitations() {
    if (m_invited || !m_client) {
        return;
    }
    m_invited = true;
    for (const std::string& jid : m_settings.invite) {
        SendInvitation(jid);
    }
}

void XmppRoom::Invite(const std::string& jid) {
    if (m_invited && m_inRoom && m_streamUp) {
        SendInvitation(jid);
    } else if (!m_invited) {
        m_settings.invite.push_back(jid);  // goes once we are in
    } else {
        Note("not in the room now: the invitation to " + jid + " was not sent");
    }
}

void XmppRoom::SendInvitation(const std::string& jid) {
    const std::string id = "invite-" + std::to_string(m_invitations.size() + 1);
    gloox::Message message(gloox::Message::Normal, gloox::JID(jid), InvitationBody(m_room));
    message.setID(id);
    message.addExtension(new DirectInviteExtension(m_room, InvitationReason(m_room)));
    m_client->send(message);
    m_invitations.push_back({id, jid});
    Note("invited " + jid + " to " + m_room);
    Unacked();
}

bool XmppRoom::OnInvitationRefused(const gloox::Message& msg) {
    const auto found = std::find_if(m_invitations.begin(), m_invitations.end(),
                                    [&msg](const auto& sent) { return sent.first == msg.id(); });
    if (msg.subtype() != gloox::Message::Error || found == m_invitations.end()) {
        return false;
    }
    const auto* read = msg.findExtension<MessageReader>(MessageReader::kType);
    const std::string words =
        "the invitation to " + found->second + " was refused: " +
        InvitationRefusal(read != nullptr ? read->Parts().error.condition : std::string());
    Note(words);
    if (m_listener != nullptr) {
        std::string sentence = words;
        sentence[0] = 'T';
        m_listener->OnRoomNotice(Utf8ToCp1252(sentence + "."));
    }
    return true;
}

void XmppRoom::OnInvited(const gloox::Message& msg, const MessageParts& parts) {
    const std::string from = WithoutControlBytes(msg.from().bare().substr(0, 300));
    if (!IsRoomAddress(parts.inviteRoom)) {
        Note("ignored an invitation from " + from + " to something that is not a room's address");
        return;
    }
    const std::string reason = WithoutControlBytes(parts.inviteReason.substr(0, 300));
    Note(from + " invites this player to " + parts.inviteRoom +
         (reason.empty() ? std::string() : " (\"" + reason + "\")") +
         "; to join: zorvex-host --xmpp " + parts.inviteRoom);
    if (onInvited) {
        onInvited(parts.inviteRoom, from, reason);
    }
}

void XmppRoom::QueryArchive(const std::string& queryId, const std::string& afterId,
                            int64_t startSecs) {
    gloox::IQ iq(gloox::IQ::Set, m_roomJid);
    iq.addExtension(new ArchiveQueryExtension(queryId, afterId, startSecs, kArchivePage));
    m_queries.push_back(queryId);
    m_client->send(iq, this, static_cast<int>(m_queries.size() - 1));
    Unacked();
}

void XmppRoom::QueryArchiveBefore(const std::string& queryId, const std::string& beforeId) {
    gloox::IQ iq(gloox::IQ::Set, m_roomJid);
    iq.addExtension(ArchiveQueryExtension::Before(queryId, beforeId, kArchivePage));
    m_queries.push_back(queryId);
    m_client->send(iq, this, static_cast<int>(m_queries.size() - 1));
    Unacked();
}

void XmppRoom::handleIqID(const gloox::IQ& iq, int context) {
    if (context == kDescribeContext) {
        if (iq.subtype() != gloox::IQ::Result) {
            Note(
                "the room did not take its description, so finders will not see it listed "
                "(only the room's owner may set it)");
        }
        return;
    }
    if (context < 0 || static_cast<size_t>(context) >= m_queries.size()) {
        return;
    }
    const std::string& queryId = m_queries[static_cast<size_t>(context)];
    if (!IsThisRoom(iq.from()) || !iq.from().resource().empty()) {
        return;
    }
    const auto* read = iq.findExtension<IqReader>(IqReader::kType);
    if (iq.subtype() != gloox::IQ::Result) {
        m_session.OnArchiveFailed(queryId,
                                  read != nullptr && read->Error().condition == "item-not-found"
                                      ? "it does not hold the last message delivered"
                                      : "it refused the query");
        return;
    }
    if (read == nullptr || !read->ArchiveFin()) {
        m_session.OnArchiveFailed(queryId, "its answer has no end of page");
        return;
    }
    m_session.OnArchivePage(queryId, read->Complete(), read->Last(), read->First());
}

bool XmppRoom::IsThisRoom(const gloox::JID& jid) const {
    return IsThisRoom(jid.bare());
}

bool XmppRoom::IsThisRoom(const std::string& address) const {
    // Nearly always the room's address as the server writes it: no need to
    // prepare it as a JID again.
    return address == m_room || NormalRoom(address) == m_room;
}

void XmppRoom::OnArchiveResult(const gloox::Message& msg, const MessageReader::Archived& result) {
    // Only the room itself answers for its archive.
    if (!IsThisRoom(msg.from()) || !msg.from().resource().empty()) {
        Note("ignored an archive result from " + msg.from().full());
        return;
    }
    RoomMessage message;
    if (result.id.empty() || !ReadArchived(result, m_room, message)) {
        return;
    }
    message.stanzaId = result.id;
    message.stampSecs = StampSecs(result.stamp);
    m_session.OnArchiveMessage(result.queryId, message);
}

void XmppRoom::handleMUCMessage(gloox::MUCRoom* /*room*/, const gloox::Message& msg, bool priv) {
    const auto* read = msg.findExtension<MessageReader>(MessageReader::kType);
    if (read != nullptr && read->ArchiveResult() != nullptr) {
        OnArchiveResult(msg, *read->ArchiveResult());
        return;
    }
    const gloox::JID& from = msg.from();
    if (priv) {
        Note("ignored a private message from " + from.resource());
        return;
    }
    if (!IsThisRoom(from)) {
        Note("ignored a message from " + from.full() + ", which is not this room");
        return;
    }
    RoomMessage message;
    message.nick = from.resource();
    message.body = msg.body();
    if (read != nullptr) {
        const MessageParts& parts = read->Parts();
        // The room stamps its history as its own; a stanza the server kept
        // for a resumption is stamped by our own account and is no history.
        if (parts.delayed && IsThisRoom(parts.delayFrom)) {
            message.history = true;
            message.stampSecs = StampSecs(parts.delayStamp);
        }
        for (const StampedId& id : parts.stanzaIds) {
            if (IsThisRoom(id.by)) {
                message.stanzaId = id.id;  // others' claims are not the room's
            }
        }
        message.originId = parts.originId;
        message.payload = parts.payload;
        message.session = parts.session;
        message.number = parts.number;
        message.following = parts.following;
        message.occupantId = parts.occupantId;
        if (parts.followingIgnored) {
            Note("ignored commands of a message from " + message.nick +
                 " that are not numbered one after the other, or too many");
        }
    }
    if (!message.history && message.payload) {
        bool changed = false;
        for (size_t i = 0; i <= message.following.size(); ++i) {
            if (std::optional<std::string> command =
                    Base64Decode(i == 0 ? *message.payload : message.following[i - 1])) {
                m_beacon.Command(*command);
                changed = true;
            }
        }
        if (changed) {
            Describe();
        }
    }
    if (message.nick == m_settings.nick && !message.originId.empty()) {
        m_resend.Echoed(message.originId);
        ResendDue();  // the next waits for this one
    }
    m_session.OnMessage(message);
}

void XmppRoom::handleMUCSubject(gloox::MUCRoom* /*room*/, const std::string&, const std::string&) {
    Note("the room's subject: its history is over");
    m_session.OnSubject();
}

bool XmppRoom::handleMUCRoomCreation(gloox::MUCRoom* /*room*/) {
    Note("created the room " + m_settings.room);
    return true;  // the service's defaults
}

void XmppRoom::handleMUCError(gloox::MUCRoom* /*room*/, gloox::StanzaError /*error*/) {
    // gloox gives the condition only, and none it does not know.
    const RoomError error = m_muc ? m_muc->LastError() : RoomError{};
    if (error.message) {
        OnBounce(error);
    } else {
        OnEntryError(error.condition);
    }
}

namespace {

// Refusals that a wrong service explains as well as a room: a mistyped or
// missing chat service gives one of these.
bool MayBeNoService(const std::string& condition) {
    return condition == "item-not-found" || condition == "not-allowed" ||
           condition == "service-unavailable" || condition == "remote-server-not-found" ||
           condition == "remote-server-timeout" || condition == "feature-not-implemented";
}

constexpr int kServiceContext = 1;

}  // namespace

void XmppRoom::OnEntryError(const std::string& condition) {
    if (m_service == Service::NotChat) {
        return;  // said already
    }
    if (m_service == Service::Chat || !MayBeNoService(condition) || !m_client) {
        RefuseOrRetry(condition);
        return;
    }
    m_refusalAsked = condition;
    if (m_service == Service::Unknown) {
        m_service = Service::Asking;
        const std::string service = m_settings.room.substr(m_settings.room.find('@') + 1);
        Note("the room refused us (" + condition + "); asking " + service +
             " whether it is a chat service");
        m_client->disco()->getDiscoInfo(gloox::JID(service), "", this, kServiceContext);
    }
}

void XmppRoom::RefuseOrRetry(const std::string& condition) {
    if (!RetryEntry(condition)) {
        m_session.OnEntryRefused(EntryRefusal(condition, {m_settings.room, m_settings.nick}),
                                 condition == "conflict");
    }
}

void XmppRoom::handleDiscoInfo(const gloox::JID& /*from*/, const gloox::Disco::Info& info,
                               int context) {
    if (context != kServiceContext || m_service != Service::Asking) {
        return;
    }
    if (!info.hasFeature("http://jabber.org/protocol/muc")) {
        NoChatService();
        return;
    }
    m_service = Service::Chat;
    RefuseOrRetry(m_refusalAsked);
}

void XmppRoom::handleDiscoError(const gloox::JID& /*from*/, const gloox::Error* /*error*/,
                                int context) {
    if (context == kServiceContext && m_service == Service::Asking) {
        NoChatService();
    }
}

void XmppRoom::NoChatService() {
    m_service = Service::NotChat;
    m_enterRetry.stop();
    m_enterSinceMs = -1;
    const std::string service = m_settings.room.substr(m_settings.room.find('@') + 1);
    m_session.OnEntryRefused(NoChatServiceRefusal(service), false);
}

bool XmppRoom::RetryEntry(const std::string& condition) {
    // Later entries are the session's to try again.
    if (!RoomNotReady(condition) || m_closing || m_session.State() != LinkState::Connecting) {
        m_enterSinceMs = -1;
        return false;
    }
    const int64_t now = NowMs();
    if (m_enterSinceMs < 0) {
        m_enterSinceMs = now;
        m_enterDelayMs = 250;
    }
    const RefusalPlace place{m_settings.room, m_settings.nick};
    if (now - m_enterSinceMs >= m_settings.enterWaitMs) {
        m_enterSinceMs = -1;
        m_session.OnEntryRefused(NotReadyRefusal(place, m_settings.enterWaitMs / 1000), false);
        return true;
    }
    Note("the room " + m_settings.room +
         " is not open yet (a new room is closed until its creator has set it up); trying "
         "again in " +
         std::to_string(m_enterDelayMs) + " ms");
    m_enterRetry.start(m_enterDelayMs);
    m_enterDelayMs = std::min(m_enterDelayMs * 2, 4000);
    return true;
}

void XmppRoom::OnBounce(const RoomError& error) {
    const bool again = error.type == "wait";
    std::vector<std::string> lost;
    const ResendQueue::Bounce bounce = m_resend.Bounced(error.id, again, NowMs(), &lost);
    switch (bounce) {
        case ResendQueue::Bounce::NotOurs:
            Note("the room returned a message that is not one waiting here (" + error.condition +
                 "); ignored");
            break;
        case ResendQueue::Bounce::Again:
            Note("the room bounced a command (" + error.condition +
                 "): " + BounceRefusal(error.condition, true));
            break;
        case ResendQueue::Bounce::Lost:
        case ResendQueue::Bounce::LostNumberReused: {
            for (const std::string& id : lost) {
                m_session.OnRefused(id, bounce == ResendQueue::Bounce::LostNumberReused);
            }
            const std::string words = BounceRefusal(error.condition, false);
            Note("the room refused a command (" + error.condition + "): " + words);
            if (m_listener != nullptr) {
                m_listener->OnRoomNotice(
                    Utf8ToCp1252("A command of yours did not reach the room: " + words + "."));
            }
            break;
        }
    }
}

void XmppRoom::Unacked() {
    if (!m_unacked) {
        m_unacked = true;
        m_ackDueMs = NowMs() + kAckAfterMs;
    }
}

void XmppRoom::ResendDue() {
    if (!m_streamUp || !m_resend.Holding() || NowMs() < m_gatherAtMs) {
        return;
    }
    m_gatherAtMs = -1;
    Put(m_resend.Due(NowMs(), m_olderSeen ? 1 : 1 + kMostFollowing));
}

void XmppRoom::handleMessage(const gloox::Message& msg, gloox::MessageSession* /*session*/) {
    if (OnInvitationRefused(msg)) {
        return;
    }
    if (const auto* read = msg.findExtension<MessageReader>(MessageReader::kType);
        read != nullptr && !read->Parts().inviteRoom.empty()) {
        OnInvited(msg, read->Parts());
        return;
    }
    // Only the room's messages reach the game; a person writing to this
    // player directly should not go unheard without a word.
    Note("a message to this player's own address from " + ShownName(msg.from().full()) +
         " was not passed on: only what is said in the room reaches the game");
}

void XmppRoom::Note(const std::string& line) {
    if (onNote) {
        onNote(line);
    }
}

}  // namespace ironwake::zorvex
