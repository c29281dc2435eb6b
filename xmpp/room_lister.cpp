/*
 * Asks a chat service for its rooms in one blocking Run and returns those that ReadRoomInfo
 * accepts. Run connects and then pumps recv, inside which gloox calls the handlers: onConnect asks
 * for the list, handleDiscoItems asks the rooms on it for their info, and Answered counts the
 * replies down. Run and the handlers share m_done, which ends the loop and makes the disco
 * handlers ignore what comes late.
 */
#include "xmpp/room_lister.h"

#include <gloox/dataform.h>
#include <gloox/disco.h>
#include <gloox/error.h>
#include <gloox/loghandler.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "xmpp/xmpp_stanza_error.h"
#include "xmpp/xmpp_trace.h"

namespace ironwake::zorvex {
namespace {

// A service may hold any number of rooms; this many are asked about.
constexpr size_t kMostRoomsAsked = 500;

}  // namespace

RoomLister::RoomLister(RoomListerSettings settings) : m_settings(std::move(settings)) {}

RoomLister::~RoomLister() = default;

RoomListing RoomLister::Run() {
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
    if (std::filesystem::exists("/etc/ssl/certs/ca-certificates.crt")) {
        m_client->setCACerts({"/etc/ssl/certs/ca-certificates.crt"});
    }
    m_client->disableRoster();
    if (const char* trace = std::getenv("ZORVEX_XMPP_TRACE"); trace != nullptr && *trace != '\0') {
        // Static because the client keeps the handler's address, which must stay valid for as long
        // as the client may log.
        static XmppTraceLog log;
        m_client->logInstance().registerLogHandler(gloox::LogLevelDebug, gloox::LogAreaAll, &log);
    }
    m_client->registerConnectionListener(this);
    if (!m_client->connect(false)) {
        m_listing.error = "the server could not be reached";
        return m_listing;
    }
    using Clock = std::chrono::steady_clock;
    // One deadline covers the login, the list and the rooms' answers together; the steady clock
    // does not jump when the system time is set.
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(m_settings.waitMs);
    while (!m_done) {
        if (Clock::now() >= end) {
            if (m_listing.error.empty() && m_asked.empty()) {
                m_listing.error = "the chat service did not answer in time";
            } else {
                // Rooms that never answered are left out; the others stand.
                m_listing.ok = m_listing.error.empty();
            }
            break;
        }
        // recv takes microseconds, so the deadline is looked at about every 0.1 s even when
        // nothing arrives.
        if (m_client->recv(100000) != gloox::ConnNoError && !m_done) {
            break;
        }
    }
    // Set before disconnect, so that onDisconnect does not take our own closing for a failure and
    // overwrite the result.
    m_done = true;
    m_client->disconnect();
    std::sort(m_listing.rooms.begin(), m_listing.rooms.end(),
              [](const ListedRoom& a, const ListedRoom& b) { return a.address < b.address; });
    return m_listing;
}

void RoomLister::onConnect() {
    // Context 0 marks the service's list; rooms get 1 and up, which lets handleDiscoError tell the
    // two apart.
    m_client->disco()->getDiscoItems(gloox::JID(m_settings.service), "", this, 0);
}

void RoomLister::onDisconnect(gloox::ConnectionError e) {
    if (!m_done) {
        m_done = true;
        // Rooms already read stay in the listing, but a connection lost midway makes it not ok.
        m_listing.ok = false;
        m_listing.error = ConnectionErrorText(e);
    }
}

bool RoomLister::onTLSConnect(const gloox::CertInfo& info) {
    // Returning false makes gloox end the connection. With insecure set, a certificate that failed
    // its checks is accepted as well.
    return info.status == gloox::CertOk || m_settings.insecure;
}

void RoomLister::handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items,
                                  int context) {
    if (context != 0 || from.full() != gloox::JID(m_settings.service).full() || m_done) {
        return;
    }
    for (const gloox::Disco::Item* item : items.items()) {
        if (m_asked.size() == kMostRoomsAsked) {
            break;
        }
        // Rooms are the service's own: name@service, nothing after.
        const gloox::JID& room = item->jid();
        if (room.server() != from.server() || room.username().empty() || !room.resource().empty()) {
            continue;
        }
        m_asked.push_back(room.bare());
        // The push comes first, so the context is the index plus one: the first room is asked with
        // 1, and handleDiscoInfo reads m_asked[0] for it.
        m_client->disco()->getDiscoInfo(room, "", this, static_cast<int>(m_asked.size()));
    }
    m_listing.roomsSeen = m_asked.size();
    // The requests above are only sent; their answers arrive in a later recv, so the count is full
    // before Answered first lowers it. Skipped items are not in it.
    m_waiting = m_asked.size();
    if (m_waiting == 0) {
        m_listing.ok = true;
        m_done = true;
    }
}

void RoomLister::handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info,
                                 int context) {
    if (context < 1 || static_cast<size_t>(context) > m_asked.size() || m_done) {
        return;
    }
    const std::string& asked = m_asked[static_cast<size_t>(context) - 1];
    if (from.bare() != asked) {
        return;  // only the room speaks for itself
    }
    RoomInfo read;
    read.address = asked;
    read.features.assign(info.features().begin(), info.features().end());
    // Without a form the description stays empty, and ReadRoomInfo turns the room down.
    if (const gloox::DataForm* form = info.form()) {
        if (const gloox::DataFormField* field = form->field("muc#roominfo_description")) {
            read.description = field->value();
        }
        if (const gloox::DataFormField* field = form->field("muc#roominfo_occupants")) {
            read.occupants = field->value();
        }
    }
    if (std::optional<ListedRoom> room = ReadRoomInfo(read)) {
        m_listing.rooms.push_back(*room);
    }
    // Counted whether or not the room was listed; otherwise Run would wait for it until the
    // deadline.
    Answered();
}

void RoomLister::handleDiscoError(const gloox::JID& /*from*/, const gloox::Error* error,
                                  int context) {
    if (m_done) {
        return;
    }
    if (context == 0) {
        // Without the list there is nothing more to wait for, so this ends the run, while a single
        // room's error only counts as its answer.
        m_listing.error =
            "the chat service " + m_settings.service + " cannot be listed" +
            (error != nullptr && error->error() == gloox::StanzaErrorForbidden
                 ? ": it lists its rooms to no one"
             : error != nullptr && (error->error() == gloox::StanzaErrorItemNotFound ||
                                    error->error() == gloox::StanzaErrorRemoteServerNotFound ||
                                    error->error() == gloox::StanzaErrorServiceUnavailable)
                 ? ": there is no such service (is it the part after \"@\" in a "
                   "room's address?)"
                 : "");
        m_done = true;
        return;
    }
    Answered();  // a room that will not say what it is is not listed
}

void RoomLister::Answered() {
    // With three rooms the count goes 3, 2, 1, 0, and the third answer ends the run. A count
    // already at zero is not lowered.
    if (m_waiting > 0 && --m_waiting == 0) {
        m_listing.ok = true;
        m_done = true;
    }
}

}  // namespace ironwake::zorvex
