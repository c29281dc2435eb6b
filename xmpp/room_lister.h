#pragma once
// The Ironwake rooms of a chat service: its rooms (disco#items, XEP-0030),
// then each room's info (XEP-0045's room info form), read by ReadRoomInfo.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/discohandler.h>

#include <memory>
#include <string>
#include <vector>

#include "xmpp/room_directory.h"
#include "xmpp/xmpp_account.h"

namespace ironwake::zorvex {

struct RoomListerSettings {
    std::string service;  // conference.example.org
    std::string server;   // empty: the domain's DNS records
    int port = -1;
    bool insecure = false;
    XmppAccount account;
    int waitMs = 15000;  // for the whole listing
};

struct RoomListing {
    bool ok = false;
    std::string error;              // why the service could not be listed, UTF-8
    std::vector<ListedRoom> rooms;  // by address
    size_t roomsSeen = 0;           // Ironwake or not
};

class RoomLister : private gloox::ConnectionListener, private gloox::DiscoHandler {
public:
    explicit RoomLister(RoomListerSettings settings);
    ~RoomLister() override;

    // Logs in, lists and logs out; blocks for at most the settings' wait.
    RoomListing Run();

private:
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError e) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info,
                         int context) override;
    void handleDiscoItems(const gloox::JID& from, const gloox::Disco::Items& items,
                          int context) override;
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;
    void Answered();

    RoomListerSettings m_settings;
    std::unique_ptr<gloox::Client> m_client;
    RoomListing m_listing;
    std::vector<std::string> m_asked;  // the rooms asked for their info, by context - 1
    size_t m_waiting = 0;
    bool m_done = false;
};

}  // namespace ironwake::zorvex
