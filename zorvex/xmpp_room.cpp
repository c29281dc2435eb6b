#include "zorvex/xmpp_room.h"

#include <gloox/connectiontcpbase.h>
#include <gloox/delayeddelivery.h>
#include <gloox/message.h>
#include <gloox/presence.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "host/cp1252.h"
#include "zorvex/member_name.h"
#include "zorvex/xmpp_codec.h"
#include "zorvex/xmpp_extension.h"

namespace ironwake::zorvex {
namespace {

constexpr int kTickMs = 250;
const char* const kCaBundle = "/etc/ssl/certs/ca-certificates.crt";

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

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
        default:
            return "connection error " + std::to_string(static_cast<int>(e));
    }
}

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

}  // namespace

XmppRoom::XmppRoom(XmppRoomSettings settings) : m_settings(std::move(settings)) {
    m_pingTimer.setInterval(kTickMs);
    connect(&m_pingTimer, &QTimer::timeout, this, [this] { OnPingTimer(); });
    m_rejoinTimer.setSingleShot(true);
    connect(&m_rejoinTimer, &QTimer::timeout, this, [this] {
        if (m_link == Link::Connected) {
            EnterRoom();
        } else if (m_link == Link::Down) {
            Connect();
        }
    });
}

XmppRoom::~XmppRoom() {
    m_leaving = true;
    m_notifier.reset();
    m_muc.reset();
    if (m_client) {
        m_client->disconnect();
    }
    m_client.reset();
}

void XmppRoom::Open() {
    Connect();
}

void XmppRoom::Connect() {
    if (m_leaving || m_client) {
        return;
    }
    const XmppAccount& account = m_settings.account;
    if (account.jid.empty()) {
        m_client = std::make_unique<gloox::Client>(account.domain);
        m_client->setSASLMechanisms(gloox::SaslMechAnonymous);
    } else {
        m_client = std::make_unique<gloox::Client>(gloox::JID(account.jid), account.password);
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
    m_client->registerConnectionListener(this);
    m_client->registerStanzaExtension(new CommandExtension());
    m_muc = std::make_unique<gloox::MUCRoom>(m_client.get(),
                                             gloox::JID(m_settings.room + "/" + m_settings.nick),
                                             static_cast<gloox::MUCRoomHandler*>(this), nullptr);
    // Old messages would replay old commands into a new game.
    m_muc->setRequestHistory(0, gloox::MUCRoom::HistoryMaxStanzas);

    m_link = Link::Connecting;
    Note("connecting to " + (m_settings.server.empty() ? account.domain : m_settings.server) +
         (m_settings.port > 0 ? ":" + std::to_string(m_settings.port) : std::string()) + " as " +
         (account.jid.empty() ? "an anonymous user" : account.jid));
    gloox::Client* client = m_client.get();
    bool started = client->connect(false);
    if (m_client.get() != client) {
        return;  // it failed, and onDisconnect has dealt with it
    }
    auto* tcp = dynamic_cast<gloox::ConnectionTCPBase*>(m_client->connectionImpl());
    if (!started || tcp == nullptr || tcp->socket() < 0) {
        onDisconnect(gloox::ConnConnectionRefused);
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(tcp->socket(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { OnReadable(); });
    m_lastTrafficMs = NowMs();
    m_pingSentMs = -1;
    m_pingTimer.start();
}

void XmppRoom::OnReadable() {
    if (!m_client) {
        return;
    }
    m_lastTrafficMs = NowMs();
    m_client->recv(0);
}

void XmppRoom::OnPingTimer() {
    if (m_link == Link::Down || !m_client) {
        return;
    }
    const int64_t now = NowMs();
    if (m_pingSentMs >= 0) {
        if (now - m_pingSentMs >= m_settings.pingTimeoutMs) {
            Lost("no answer from the server for " +
                 std::to_string(m_settings.pingTimeoutMs / 1000) + " seconds");
        }
    } else if (m_link == Link::Connected && now - m_lastTrafficMs >= m_settings.pingIntervalMs) {
        m_pingSentMs = now;
        m_client->xmppPing(gloox::JID(m_settings.account.domain), this);
    } else if (m_link == Link::Connecting && now - m_lastTrafficMs >= m_settings.pingTimeoutMs) {
        Lost("the server did not finish the login");
    }
}

void XmppRoom::handleEvent(const gloox::Event& event) {
    if (event.eventType() == gloox::Event::PingPong ||
        event.eventType() == gloox::Event::PingError) {
        m_pingSentMs = -1;  // an error is an answer too
    }
}

void XmppRoom::onConnect() {
    m_link = Link::Connected;
    Note("logged in as " + m_client->jid().full());
    if (onLoggedIn) {
        onLoggedIn();
    }
    if (m_wanted) {
        EnterRoom();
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
    if (!m_client) {
        return;  // a client given up already, closing
    }
    std::string why = ConnectionErrorText(e, m_client.get());
    DropClient();
    if (m_leaving) {
        return;
    }
    if (!m_everIn) {
        Fatal("cannot reach the room " + m_settings.room + ": " + why);
    } else {
        Lost(why);
    }
}

void XmppRoom::DropClient() {
    m_link = Link::Down;
    m_inRoom = false;
    m_pingTimer.stop();
    m_pingSentMs = -1;
    m_notifier.reset();
    // gloox may be inside a call of its own: delete it from the loop.
    gloox::MUCRoom* muc = m_muc.release();
    gloox::Client* client = m_client.release();
    QTimer::singleShot(0, [muc, client] {
        delete muc;
        delete client;
    });
}

void XmppRoom::Lost(const std::string& why) {
    if (m_leaving) {
        return;
    }
    if (m_client) {
        gloox::Client* client = m_client.get();
        DropClient();
        client->disconnect();
    }
    Note("lost the room: " + why + "; rejoining in " +
         std::to_string(m_settings.rejoinDelayMs / 1000.0).substr(0, 3) + " s");
    if (!m_lostReported) {
        m_lostReported = true;
        Notice("Lost the connection to the chat server (" + why + "); rejoining the room.");
        // Whoever is there will be announced again on the way back in.
        while (!m_occupants.empty()) {
            OccupantLeft(m_occupants.back().nick);
        }
        m_ignored.clear();
    }
    m_rejoinTimer.start(m_settings.rejoinDelayMs);
}

void XmppRoom::Fatal(const std::string& why) {
    m_leaving = true;
    m_rejoinTimer.stop();
    if (onFatal) {
        onFatal(why);
    }
}

void XmppRoom::Note(const std::string& line) {
    if (onNote) {
        onNote(line);
    }
}

void XmppRoom::Notice(const std::string& utf8) {
    if (m_listener != nullptr) {
        m_listener->OnRoomNotice(Utf8ToCp1252(utf8));
    }
}

void XmppRoom::EnterRoom() {
    if (m_muc && !m_inRoom) {
        m_muc->join();
    }
}

bool XmppRoom::Join(const std::string& name) {
    if (!EqualsNoCase(name, m_settings.name)) {
        return false;  // others enter from their own machines
    }
    m_wanted = true;
    if (m_link == Link::Connected) {
        EnterRoom();
    }
    return true;
}

void XmppRoom::Leave(const std::string& name) {
    if (!EqualsNoCase(name, m_settings.name) || m_leaving) {
        return;
    }
    m_leaving = true;
    m_wanted = false;
    m_rejoinTimer.stop();
    m_pingTimer.stop();
    if (m_muc && m_inRoom) {
        m_muc->leave();
    }
    m_inRoom = false;
    if (m_client) {
        m_client->disconnect();
    }
}

void XmppRoom::Say(const std::string& sender, const std::string& command) {
    if (!EqualsNoCase(sender, m_settings.name)) {
        Note("only " + VisibleText(m_settings.name) + " speaks from here; dropped a command of " +
             VisibleText(sender));
    } else if (m_inRoom && m_link == Link::Connected) {
        Send(command);
    } else if (!m_everIn) {
        m_pending.push_back(command);  // sent in order once the room lets us in
    } else {
        Note("not in the room; dropped the command " + VisibleText(command));
    }
}

void XmppRoom::Send(const std::string& command) {
    gloox::Message message(gloox::Message::Groupchat, gloox::JID(m_settings.room),
                           ReadableBody(command));
    message.addExtension(new CommandExtension(Base64Encode(command)));
    m_client->send(message);
}

void XmppRoom::handleMUCParticipantPresence(gloox::MUCRoom* /*room*/,
                                            const gloox::MUCRoomParticipant participant,
                                            const gloox::Presence& presence) {
    if (participant.nick == nullptr) {
        return;
    }
    const std::string nick = participant.nick->resource();
    const bool gone = presence.presence() == gloox::Presence::Unavailable;
    if ((participant.flags & gloox::UserSelf) != 0) {
        if (gone) {
            if (!m_leaving && (participant.flags & gloox::UserNickChanged) == 0) {
                Lost("removed from the room" +
                     (participant.reason.empty() ? "" : " (" + participant.reason + ")"));
            }
            return;
        }
        if (m_inRoom) {
            return;  // a change of our own status
        }
        m_inRoom = true;
        const bool first = !m_everIn;
        m_everIn = true;
        Note("in the room " + m_settings.room + " as " + nick);
        if (first && m_listener != nullptr) {
            // Last, after everyone already there: the game's roster is made so.
            m_listener->OnMemberEntered(m_settings.name);
        }
        if (m_lostReported) {
            m_lostReported = false;
            Notice("Back in the room.");
        }
        while (!m_pending.empty() && m_inRoom) {
            Send(m_pending.front());
            m_pending.pop_front();
        }
        return;
    }
    if (!gone) {
        OccupantEntered(nick);
    } else {
        OccupantLeft(nick);
        if ((participant.flags & gloox::UserNickChanged) != 0) {
            OccupantEntered(participant.newNick);
        }
    }
}

std::string XmppRoom::NameOf(const std::string& nick) const {
    if (m_muc && nick == m_muc->nick()) {
        return m_settings.name;
    }
    for (const Occupant& occupant : m_occupants) {
        if (occupant.nick == nick) {
            return occupant.name;
        }
    }
    return "";
}

void XmppRoom::OccupantEntered(const std::string& nick) {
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
            if (EqualsNoCase(occupant.name, name.bytes)) {
                problem = "the game cannot tell it from " + occupant.nick + ", who is there";
            }
        }
    }
    if (!problem.empty()) {
        Note("the game will not see " + nick + ": " + problem);
        m_ignored.push_back(nick);
        return;
    }
    m_occupants.push_back({nick, name.bytes});
    if (m_listener != nullptr) {
        m_listener->OnMemberEntered(name.bytes);
    }
}

void XmppRoom::OccupantLeft(const std::string& nick) {
    m_ignored.erase(std::remove(m_ignored.begin(), m_ignored.end(), nick), m_ignored.end());
    auto it = std::find_if(m_occupants.begin(), m_occupants.end(),
                           [&](const Occupant& occupant) { return occupant.nick == nick; });
    if (it == m_occupants.end()) {
        return;
    }
    std::string name = it->name;
    m_occupants.erase(it);
    if (m_listener != nullptr) {
        m_listener->OnMemberLeft(name);
    }
}

void XmppRoom::handleMUCMessage(gloox::MUCRoom* /*room*/, const gloox::Message& msg, bool priv) {
    const std::string nick = msg.from().resource();
    if (priv) {
        Note("ignored a private message from " + nick);
        return;
    }
    if (msg.when() != nullptr || nick.empty()) {
        return;  // the room's history, or the room's own words
    }
    std::string name = NameOf(nick);
    if (name.empty()) {
        if (std::find(m_ignored.begin(), m_ignored.end(), nick) == m_ignored.end()) {
            Note("ignored a message from " + nick + ", who is not known in the room");
        }
        return;
    }
    std::optional<std::string> payload;
    if (const auto* extension = msg.findExtension<CommandExtension>(CommandExtension::kType)) {
        payload = extension->Payload();
    }
    DecodedMessage decoded = DecodeRoomMessage(payload, msg.body());
    if (!decoded.problem.empty()) {
        Note("ignored a message from " + nick + ": " + decoded.problem);
    }
    if (decoded.command && m_listener != nullptr) {
        m_listener->OnCommand(name, *decoded.command);
    }
}

bool XmppRoom::handleMUCRoomCreation(gloox::MUCRoom* /*room*/) {
    Note("created the room " + m_settings.room);
    return true;  // the service's defaults
}

void XmppRoom::handleMUCError(gloox::MUCRoom* /*room*/, gloox::StanzaError error) {
    std::string why = RoomErrorText(error, m_settings.nick);
    if (!m_everIn) {
        Fatal("cannot enter the room " + m_settings.room + ": " + why);
    } else {
        Note("cannot enter the room again yet: " + why);
        m_rejoinTimer.start(m_settings.rejoinDelayMs);
    }
}

}  // namespace ironwake::zorvex
