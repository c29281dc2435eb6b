/*
 * Runs the room session over a gloox client inside Qt's event loop. The socket notifier and a
 * timer both call recv(0), and gloox calls the handlers here from within it; they turn stanzas
 * into plain structures and pass them to m_session. In the other direction the session, which
 * holds references to this object, has it connect, enter, query and send. Work that would delete
 * the client or read again from inside a gloox callback is put off with a zero timer. m_linkUp
 * says the socket can be read, m_streamUp that the session was told of a working stream, and
 * m_closing that an end of the connection is our own doing.
 */
#include "zorvex/xmpp_room.h"

#include <gloox/connectiontcpbase.h>
#include <gloox/delayeddelivery.h>
#include <gloox/error.h>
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

#include "host/cp1252.h"
#include "zorvex/member_name.h"
#include "zorvex/xmpp_codec.h"
#include "zorvex/xmpp_extension.h"

namespace ironwake::zorvex {
namespace {

constexpr int kTickMs = 250;
// Four ticks of 250 ms: while something sent is unacknowledged, the server is asked about once a
// second, however many stanzas went out in between.
constexpr int kAckEveryTicks = 4;
const char* const kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

// ZORVEX_XMPP_TRACE set: every byte on the wire to stderr, for finding out
// what a server does.
class TraceLog : public gloox::LogHandler {
public:
    void handleLog(gloox::LogLevel, gloox::LogArea area, const std::string& message) override {
        std::fprintf(stderr, "xmpp %s %s\n",
                     area == gloox::LogAreaXmlIncoming   ? "<<"
                     : area == gloox::LogAreaXmlOutgoing ? ">>"
                                                         : "--",
                     message.c_str());
    }
};

SessionSettings SessionSettingsOf(const XmppRoomSettings& s) {
    SessionSettings out;
    out.room = s.room;
    out.nick = s.nick;
    out.name = s.name;
    out.owner = s.owner;
    out.pingIntervalMs = s.pingIntervalMs;
    out.pingTimeoutMs = s.pingTimeoutMs;
    out.retryFirstMs = s.rejoinDelayMs;
    // Keeps the longest wait from falling below the first: a first delay of 5000 with a most of
    // 2000 gives 5000 for both.
    out.retryMostMs = std::max(s.rejoinDelayMs, s.rejoinMostMs);
    return out;
}

// "2026-12-18T20:14:07.123Z" (XEP-0082) in seconds since 1970; -1 if not.
int64_t StampSecs(const std::string& stamp) {
    std::tm tm{};
    // The format ends at the seconds, so what follows is left unread: 20:14:07.123Z and 20:14:07Z
    // give the same result. An empty stamp fails here and gives -1.
    if (strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &tm) == nullptr) {
        return -1;
    }
    // timegm takes the fields as UTC; mktime would shift them by the machine's own time zone.
    return static_cast<int64_t>(timegm(&tm));
}

// The client serves only to add the server's own words to a stream error, and may be null.
std::string ConnectionErrorText(gloox::ConnectionError e, gloox::Client* client) {
    switch (e) {
        case gloox::ConnStreamError:
            return "the server ended the stream" +
                   (client != nullptr && !client->streamErrorText().empty()
                        ? ": " + client->streamErrorText()
                        : std::string());
        case gloox::ConnStreamVersionError:
            return "the server speaks another version of XMPP";
        case gloox::ConnStreamClosed:
            return "the server closed the stream";
        case gloox::ConnIoError:
            return "the connection broke";
        case gloox::ConnParseError:
            return "the server sent something that is not XML";
        case gloox::ConnConnectionRefused:
            return "the server refused the connection";
        case gloox::ConnDnsError:
            return "the server's name cannot be resolved";
        case gloox::ConnNoSupportedAuth:
            return "the server offers no way of logging in that we know (anonymous login "
                   "not allowed? then give --jid)";
        case gloox::ConnTlsFailed:
            return "TLS could not be set up, or the server's certificate was refused";
        case gloox::ConnTlsNotAvailable:
            return "the server offers no TLS (--insecure allows a plain connection, for loopback "
                   "tests)";
        case gloox::ConnAuthenticationFailed:
            return "the login was refused (wrong JID or password?)";
        case gloox::ConnUserDisconnected:
            return "the connection was closed here";
        case gloox::ConnNotConnected:
            return "not connected";
        // Codes without a text of their own still show their number, so a note can be matched to
        // gloox's enum.
        default:
            return "connection error " + std::to_string(static_cast<int>(e));
    }
}

// The texts read the error as an answer to entering the room, which is how handleMUCError() uses
// them; the same code could mean something else for another request.
std::string RoomErrorText(gloox::StanzaError error, const std::string& nick) {
    switch (error) {
        case gloox::StanzaErrorConflict:
            return "the nick " + nick + " is taken in the room";
        case gloox::StanzaErrorNotAuthorized:
            return "the room needs a password";
        case gloox::StanzaErrorForbidden:
            return "the room bans this account";
        case gloox::StanzaErrorItemNotFound:
            return "the room does not exist";
        case gloox::StanzaErrorNotAllowed:
            return "the service does not let this account create the room";
        case gloox::StanzaErrorNotAcceptable:
            return "the room does not accept the nick " + nick;
        case gloox::StanzaErrorRegistrationRequired:
            return "the room is for its members only";
        case gloox::StanzaErrorServiceUnavailable:
            return "the room is full, or the service is not there";
        case gloox::StanzaErrorJidMalformed:
            return "the room's address or the nick " + nick + " is not valid";
        default:
            return "the room gave error " + std::to_string(static_cast<int>(error));
    }
}

// A room's address as a server writes it: its local part and domain are
// case-folded (nodeprep, nameprep); gloox applies the rest when built with
// libidn.
std::string NormalRoom(const std::string& room) {
    // bare() cuts off the nick, so an occupant's address and the room's own come out the same.
    std::string bare = gloox::JID(room).bare();
    // gloox leaves an address it cannot parse empty. The text as given is then used, so that two
    // bad addresses do not become equal by both being empty.
    if (bare.empty()) {
        bare = room;
    }
    // Only ASCII letters are folded: "Battle" becomes "battle", while the bytes of a UTF-8 letter
    // stay as they are, since tolower on single bytes would depend on the locale and could break
    // them.
    std::transform(bare.begin(), bare.end(), bare.begin(), [](unsigned char c) {
        return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c);
    });
    return bare;
}

// The most messages asked for in one query; 120 archived messages need at least three pages.
constexpr int kArchivePage = 50;

// One archived message (a <message> element) as the session reads a room
// message; false when it is not one of this room's.
bool ReadArchived(const gloox::Tag& tag, const std::string& room, RoomMessage& out) {
    // The sender is checked on the archived message itself, not on the result that carries it.
    // `room` must already have gone through NormalRoom(), or the comparison fails on case alone.
    // The archive's id and time are not in this element; the caller adds them from the result.
    gloox::JID from(tag.findAttribute("from"));
    if (NormalRoom(from.bare()) != room || tag.findAttribute("type") != "groupchat") {
        return false;
    }
    out.nick = from.resource();
    if (const gloox::Tag* body = tag.findChild("body")) {
        out.body = body->cdata();
    }
    if (const gloox::Tag* command = tag.findChild(kCommandElement, "xmlns", kCommandNamespace)) {
        // Parsed by the same class as a live command, so the rules for session and number cannot
        // drift apart. The tag was never a stanza of its own to gloox, which is why the elements
        // are looked up by hand here.
        CommandExtension extension(command);
        out.payload = extension.Payload();
        out.session = extension.Session();
        out.number = extension.Number();
    }
    if (const gloox::Tag* origin = tag.findChild("origin-id", "xmlns", "urn:xmpp:sid:0")) {
        out.originId = origin->findAttribute("id");
    }
    if (const gloox::Tag* id = tag.findChild("occupant-id", "xmlns", "urn:xmpp:occupant-id:0")) {
        out.occupantId = id->findAttribute("id");
    }
    return true;
}

}  // namespace

// The argument is moved from first, so the later initialisers read m_settings instead; m_settings
// must therefore be declared before m_room and m_session.
XmppRoom::XmppRoom(XmppRoomSettings settings)
    : m_settings(std::move(settings)),
      m_room(NormalRoom(m_settings.room)),
      m_session(SessionSettingsOf(m_settings), *this, *this) {
    m_session.SetNote([this](const std::string& line) { Note(line); });
    m_session.SetFatal([this](const std::string& why) {
        // The ticks stop before anyone is told, so a session that has given up is not driven on
        // while onFatal runs or after it.
        m_tick.stop();
        if (onFatal) {
            onFatal(why);
        }
    });
    m_tick.setInterval(kTickMs);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        // A reset link does not always wake the notifier; a look costs a
        // select() of no time.
        if (m_client && m_linkUp) {
            gloox::ConnectionError e = m_client->recv(0);
            // recv() may already have called onDisconnect(), which clears m_linkUp. Looking at it
            // again keeps one loss from being reported to the session twice.
            if (e != gloox::ConnNoError && m_linkUp) {
                Note("the link is gone (gloox did not say)");
                onDisconnect(e);
            }
        }
        if (m_unacked && m_streamUp && ++m_ackTicks >= kAckEveryTicks) {
            // Acknowledged stanzas leave gloox's queue for a resumption.
            m_unacked = false;
            m_ackTicks = 0;
            m_client->reqStreamManagement();
        }
        // Comes last, so the session acts on a loss found just above in the same tick.
        m_session.Tick();
    });
}

XmppRoom::~XmppRoom() {
    // Set before anything is taken down: disconnect() can call onDisconnect(), which must not
    // reach the session any more.
    m_closing = true;
    DropNotifier();
    // The room object holds a pointer to the client, so it has to go first.
    m_muc.reset();
    if (m_client) {
        m_client->disconnect();
    }
    m_client.reset();
}

int64_t XmppRoom::NowMs() const {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is set. Its values are good for
    // measuring intervals only and have no relation to the stamps on messages.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int64_t XmppRoom::WallSecs() const {
    // Seconds since 1970, the scale that StampSecs() and the start of an archive query use.
    return static_cast<int64_t>(std::time(nullptr));
}

void XmppRoom::Open() {
    m_tick.start();
    m_session.Open();
}

// Builds a client ready to connect but does not connect it. Everything set here belongs to that
// one client, so it is done again whenever Connect() needs a new one.
void XmppRoom::MakeClient() {
    const XmppAccount& account = m_settings.account;
    if (account.jid.empty()) {
        // Without a JID only the domain is known, and anonymous login is the one mechanism
        // allowed; the server then assigns the address.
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
    // Changes only the host that is connected to; the login still names the account's own domain.
    if (!m_settings.server.empty()) {
        m_client->setServer(m_settings.server);
    }
    m_client->setPort(m_settings.port);
    // With TLSRequired a server without TLS ends in ConnTlsNotAvailable instead of a plain
    // connection.
    m_client->setTls(m_settings.insecure ? gloox::TLSOptional : gloox::TLSRequired);
    m_client->setCompression(false);
    if (std::filesystem::exists(kCaBundle)) {
        m_client->setCACerts({kCaBundle});
    }
    // Resumable: a cut the server bridges costs neither presence nor messages.
    m_client->setStreamManagement(true, true);
    // A variable that is set but empty counts as unset.
    if (const char* trace = std::getenv("ZORVEX_XMPP_TRACE"); trace != nullptr && *trace != '\0') {
        // Static because gloox keeps just the pointer: the log must outlive each client, and
        // replacements share it.
        static TraceLog log;
        m_client->logInstance().registerLogHandler(gloox::LogLevelDebug, gloox::LogAreaAll, &log);
    }
    m_client->registerConnectionListener(this);
    // These are prototypes: gloox takes them over and asks them to parse matching elements. An
    // element without one would not turn up in findExtension(). The archive query is missing from
    // the list because it is only ever sent.
    m_client->registerStanzaExtension(new CommandExtension());
    m_client->registerStanzaExtension(
        new StanzaIdExtension(StanzaIdExtension::kStanzaType, nullptr));
    m_client->registerStanzaExtension(
        new StanzaIdExtension(StanzaIdExtension::kOriginType, nullptr));
    m_client->registerStanzaExtension(new ArchiveResultExtension());
    m_client->registerStanzaExtension(
        new OccupantIdExtension(OccupantIdExtension::kPresenceType, nullptr));
    m_client->registerStanzaExtension(
        new OccupantIdExtension(OccupantIdExtension::kMessageType, nullptr));
    // Registering lets us read the marks of other hosts; the second object, added below, is the
    // one sent with our own presence.
    m_client->registerStanzaExtension(new GameMarkExtension());
    // Every presence, the room's included, says this is a game's host.
    m_client->addPresenceExtension(new GameMarkExtension(m_settings.owner));
    m_client->registerStanzaExtension(new ArchiveFinExtension());
}

void XmppRoom::Connect() {
    if (m_closing) {
        return;
    }
    if (m_freshClient && m_client) {
        // gloox does not find its way from a refused resumption to a new
        // session by itself; a new client does.
        m_freshClient = false;
        // The room object points at the old client and must not outlast it.
        m_muc.reset();
        ResumingClient* old = m_client.release();
        // Deleted from the event loop, since we may be inside one of the old client's own
        // callbacks. The timer has no context object, so the deletion happens even if this room is
        // destroyed first.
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
    // Cleared before connecting, so that onConnect() or a resumption counts as news for the
    // session.
    m_streamUp = false;
    // False returns once the connection is open instead of staying in gloox's receive loop, which
    // would block Qt; from here on we do the reading.
    bool started = m_client->connect(false);
    // The raw socket is needed for the notifier and the options below, and only gloox's TCP
    // connections give it out.
    auto* tcp = dynamic_cast<gloox::ConnectionTCPBase*>(m_client->connectionImpl());
    if (!started || tcp == nullptr || tcp->socket() < 0) {
        if (m_client->state() != gloox::StateDisconnected) {
            m_client->disconnect();
        }
        m_session.OnDisconnected("the server refused the connection");
        return;
    }
    // A notifier left from an earlier connection watches a descriptor that is closed by now, or
    // that the system has given to the new socket.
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
        // Disabled at once but deleted later: this can run inside the notifier's own signal, by
        // way of OnReadable(), recv() and onDisconnect(), where deleting it directly would pull it
        // from under its caller.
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
        // Makes gloox notice the closed socket now instead of at the next tick.
        m_client->recv(0);
    }
    // Does nothing if onDisconnect() has already removed the notifier.
    DropNotifier();
}

void XmppRoom::OnReadable() {
    if (!m_client) {
        return;
    }
    // Told before reading, so anything that arrives counts as a sign of life, even half a stanza
    // that reaches no handler yet.
    m_session.OnTraffic();
    m_client->recv(0);
}

void XmppRoom::Ping() {
    // Goes to the account's server, not to the room, so it tests the link alone. The answer comes
    // back through handleEvent().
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
    // If a resumption was announced first, m_streamUp is already set and the session must not be
    // told of a new stream on top of it.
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
        QTimer::singleShot(0, this, [this] { m_session.OnConnected(true); });
    } else if (event == gloox::StreamEventSMResumeFailed && !m_freshClient) {
        // Makes the next Connect() replace the client, and keeps a repeated event from dropping
        // the link twice.
        m_freshClient = true;
        Note("the server could not resume the stream");
        // Drop() calls recv(), and this event comes from within recv(), so it waits for the event
        // loop.
        QTimer::singleShot(0, this, [this] { Drop(); });
    }
}

// The answer decides whether gloox goes on: false ends the connection before any login is sent.
// Only the insecure setting lets a certificate pass that gloox did not find in order.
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
    // Cleared first, because the tick and the socket code read it to know whether this loss has
    // been dealt with.
    m_linkUp = false;
    DropNotifier();
    m_streamUp = false;
    // We closed the connection ourselves, so there is nothing to retry.
    if (m_closing) {
        return;
    }
    m_session.OnDisconnected(ConnectionErrorText(e, m_client.get()));
}

void XmppRoom::Enter(int historyStanzas) {
    // A room object per entry: gloox's own keeps that it joined once.
    m_muc.reset();
    // Belongs to a single entry: a nick the service changed last time says nothing about this one.
    m_nickRenamed = false;
    // The nick goes in as the resource of the room's address, which is how a room is entered.
    // m_client must exist by now.
    m_muc =
        std::make_unique<gloox::MUCRoom>(m_client.get(), gloox::JID(m_room + "/" + m_settings.nick),
                                         static_cast<gloox::MUCRoomHandler*>(this), nullptr);
    // The second argument makes the number a count of messages, not characters or seconds; 0 asks
    // for no history.
    m_muc->setRequestHistory(historyStanzas, gloox::MUCRoom::HistoryMaxStanzas);
    m_muc->join();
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
    return true;
}

void XmppRoom::Leave(const std::string& name) {
    if (!EqualsNoCase(name, m_settings.name) || m_closing) {
        return;
    }
    // The session leaves while the client is still connected, so a farewell to the room can go
    // out. Only then is m_closing set, which keeps the disconnect from being taken for a lost link
    // and turns later calls of Connect() into nothing.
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
}

void XmppRoom::SendCommand(const std::string& command, const std::string& originId,
                           const std::string& session, uint64_t number) {
    // The body is for people reading along in an ordinary chat client. The exact bytes travel in
    // the extension as Base64, since a command may hold bytes that XML text cannot carry.
    gloox::Message message(gloox::Message::Groupchat, gloox::JID(m_room), ReadableBody(command));
    message.addExtension(new CommandExtension(Base64Encode(command), session, number));
    // The room sends a message back to its sender as well, and the origin id is what lets that
    // copy be recognised.
    message.addExtension(new StanzaIdExtension(originId));
    m_client->send(message);
    // Starts the count of ticks towards the next request for an acknowledgement.
    m_unacked = true;
}

// Sorts a presence into one of four events for the session: we entered, we were removed, another
// occupant entered, another left. An available presence is reported every time it comes, not just
// the first, so a change of status looks like another entry.
void XmppRoom::handleMUCParticipantPresence(gloox::MUCRoom* /*room*/,
                                            const gloox::MUCRoomParticipant participant,
                                            const gloox::Presence& presence) {
    if (participant.nick == nullptr) {
        return;
    }
    const std::string nick = participant.nick->resource();
    const bool gone = presence.presence() == gloox::Presence::Unavailable;
    OccupantPresence said;
    if (const auto* id =
            presence.findExtension<OccupantIdExtension>(OccupantIdExtension::kPresenceType)) {
        said.occupantId = id->Id();
    }
    // The mark's presence alone says that a game host is speaking. Its owner flag is the sender's
    // own claim, while roomOwner below comes from the affiliation the room reports.
    if (const auto* mark = presence.findExtension<GameMarkExtension>(GameMarkExtension::kType)) {
        said.game = true;
        said.claimsOwner = mark->Owner();
    }
    said.roomOwner = participant.affiliation == gloox::AffiliationOwner;
    if ((participant.flags & gloox::UserSelf) != 0) {
        if (gone) {
            // A change of nick also sends "unavailable" for the old one. That is half of a rename
            // and no removal, so it is not reported.
            if ((participant.flags & gloox::UserNickChanged) == 0 && !m_nickRenamed) {
                m_session.OnSelfLeft(participant.reason.empty()
                                         ? "removed from the room"
                                         : "removed from the room: " + participant.reason);
            }
            return;
        }
        if ((participant.flags & gloox::UserNickAssigned) != 0 && nick != m_settings.nick) {
            m_nickRenamed = true;  // its leave is ours
        }
        m_session.OnSelfEntered(nick, said);
        return;
    }
    if (!gone) {
        m_session.OnOccupantEntered(nick, said);
    } else {
        m_session.OnOccupantLeft(nick);
        // A rename arrives as a leave that names the new nick. Going from "red" to "blue" becomes
        // red left, then blue entered, with the ids and marks of this same presence.
        if ((participant.flags & gloox::UserNickChanged) != 0) {
            m_session.OnOccupantEntered(participant.newNick, said);
        }
    }
}

void XmppRoom::QueryArchive(const std::string& queryId, const std::string& afterId,
                            int64_t startSecs) {
    gloox::IQ iq(gloox::IQ::Set, gloox::JID(m_room));
    iq.addExtension(new ArchiveQueryExtension(queryId, afterId, startSecs, kArchivePage));
    // The position in m_queries is the context gloox hands back with the answer: the first query
    // gets 0, the second 1. Entries must therefore keep their places while an answer may still
    // come.
    m_queries.push_back(queryId);
    m_client->send(iq, this, static_cast<int>(m_queries.size() - 1));
    m_unacked = true;
}

void XmppRoom::handleIqID(const gloox::IQ& iq, int context) {
    if (context < 0 || static_cast<size_t>(context) >= m_queries.size()) {
        return;
    }
    const std::string& queryId = m_queries[static_cast<size_t>(context)];
    // An occupant's address has a resource and the room's own has none, so only the room can end a
    // query. Other answers are dropped without failing it.
    if (!IsThisRoom(iq.from()) || !iq.from().resource().empty()) {
        return;
    }
    if (iq.subtype() != gloox::IQ::Result) {
        // With paging, "item not found" means the archive does not know the id we asked to go on
        // from; it gets its own text because that is different from a refusal.
        m_session.OnArchiveFailed(
            queryId, iq.error() != nullptr && iq.error()->error() == gloox::StanzaErrorItemNotFound
                         ? "it does not hold the last message delivered"
                         : "it refused the query");
        return;
    }
    const auto* fin = iq.findExtension<ArchiveFinExtension>(ArchiveFinExtension::kType);
    // Without <fin> there is no telling whether more pages follow or where they would start, so
    // this counts as a failure although the query itself succeeded.
    if (fin == nullptr) {
        m_session.OnArchiveFailed(queryId, "its answer has no end of page");
        return;
    }
    // Only the end of the page comes this way; its messages have arrived separately through
    // OnArchiveResult(). Last() is the id from which a next query can go on.
    m_session.OnArchivePage(queryId, fin->Complete(), fin->Last());
}

bool XmppRoom::IsThisRoom(const gloox::JID& jid) const {
    return NormalRoom(jid.bare()) == m_room;
}

void XmppRoom::OnArchiveResult(const gloox::Message& msg) {
    const auto* result = msg.findExtension<ArchiveResultExtension>(ArchiveResultExtension::kType);
    // Only the room itself answers for its archive.
    if (result == nullptr || !IsThisRoom(msg.from()) || !msg.from().resource().empty()) {
        Note("ignored an archive result from " + msg.from().full());
        return;
    }
    RoomMessage message;
    if (!ReadArchived(*result->Message(), m_room, message)) {
        return;
    }
    // The result's id is the room's id for the message, so it goes where a live message has its
    // stanza id, and the two can be compared.
    message.stanzaId = result->Id();
    message.stampSecs = StampSecs(result->Stamp());
    m_session.OnArchiveMessage(result->QueryId(), message);
}

// Turns a live or history message into a RoomMessage for the session. Archive results are picked
// out before the test for private messages, so that they cannot be dropped as such.
void XmppRoom::handleMUCMessage(gloox::MUCRoom* /*room*/, const gloox::Message& msg, bool priv) {
    const std::string nick = msg.from().resource();
    if (msg.findExtension<ArchiveResultExtension>(ArchiveResultExtension::kType) != nullptr) {
        OnArchiveResult(msg);
        return;
    }
    if (priv) {
        Note("ignored a private message from " + nick);
        return;
    }
    if (!IsThisRoom(msg.from())) {
        Note("ignored a message from " + msg.from().full() + ", which is not this room");
        return;
    }
    RoomMessage message;
    message.nick = nick;
    message.body = msg.body();
    // The room stamps its history as its own; a stanza the server kept for
    // a resumption is stamped by our own account and is no history.
    if (const auto* delay = msg.when(); delay != nullptr && IsThisRoom(delay->from())) {
        message.history = true;
        message.stampSecs = StampSecs(delay->stamp());
    }
    // A message may carry several stanza ids, stamped by different services, and findExtension()
    // would give only the first. The loop looks at them all and takes the one stamped by this
    // room.
    for (const gloox::StanzaExtension* extension : msg.extensions()) {
        const auto* id = dynamic_cast<const StanzaIdExtension*>(extension);
        if (id == nullptr) {
            continue;
        }
        if (id->extensionType() == StanzaIdExtension::kOriginType) {
            message.originId = id->Id();
        } else if (NormalRoom(id->By()) == m_room) {
            message.stanzaId = id->Id();  // others' claims are not the room's
        }
    }
    if (const auto* extension = msg.findExtension<CommandExtension>(CommandExtension::kType)) {
        message.payload = extension->Payload();
        message.session = extension->Session();
        message.number = extension->Number();
    }
    if (const auto* id =
            msg.findExtension<OccupantIdExtension>(OccupantIdExtension::kMessageType)) {
        message.occupantId = id->Id();
    }
    m_session.OnMessage(message);
}

// On entry the room sends its subject after the history, which makes it the mark that live
// messages follow. A later change of subject comes through here too, so the session can be told
// more than once.
void XmppRoom::handleMUCSubject(gloox::MUCRoom* /*room*/, const std::string&, const std::string&) {
    Note("the room's subject: its history is over");
    m_session.OnSubject();
}

bool XmppRoom::handleMUCRoomCreation(gloox::MUCRoom* /*room*/) {
    Note("created the room " + m_settings.room);
    // A newly created room stays locked to others until its creator accepts a configuration; true
    // has gloox accept the default one.
    return true;  // the service's defaults
}

void XmppRoom::handleMUCError(gloox::MUCRoom* /*room*/, gloox::StanzaError error) {
    // A taken nick is passed on as a flag as well as in words, so the session can treat it
    // differently without reading the text.
    m_session.OnEntryRefused(RoomErrorText(error, m_settings.nick),
                             error == gloox::StanzaErrorConflict);
}

void XmppRoom::Note(const std::string& line) {
    if (onNote) {
        onNote(line);
    }
}

}  // namespace ironwake::zorvex
