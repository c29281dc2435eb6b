#pragma once
// A room that is an XMPP multi-user chat: the room on the server orders
// every message and reflects it to all occupants, the sender included, so
// a command reaches the game only when it comes back from the server.
// gloox's socket is read from the Qt event loop, so every report is made
// on the host's main thread, from the loop, never inside Join or Say.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/eventhandler.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "zorvex/room.h"
#include "zorvex/xmpp_account.h"

namespace ironwake::zorvex {

struct XmppRoomSettings {
    std::string room;    // room@service
    std::string nick;    // UTF-8
    std::string name;    // the same in Windows-1252, as the game knows it
    std::string server;  // empty: the domain's DNS records
    int port = -1;
    bool insecure = false;  // plain connections and unverified certificates allowed
    XmppAccount account;
    int pingIntervalMs = 10000;  // a ping when this long has passed
    int pingTimeoutMs = 15000;   // no answer for this long: the connection is lost
    int rejoinDelayMs = 2000;
};

class XmppRoom : public QObject,
                 public Room,
                 private gloox::ConnectionListener,
                 private gloox::MUCRoomHandler,
                 private gloox::EventHandler {
    Q_OBJECT
public:
    explicit XmppRoom(XmppRoomSettings settings);
    ~XmppRoom() override;

    // Starts connecting; what follows is reported from the event loop.
    void Open();

    // The room cannot be used (no connection at first, refused login or
    // entry); UTF-8.
    std::function<void(const std::string&)> onFatal;
    // Logged in on the server (TLS as asked included), each time.
    std::function<void()> onLoggedIn;
    // A readable line about the connection for the console; UTF-8.
    std::function<void(const std::string&)> onNote;

    void SetListener(RoomListener* listener) override { m_listener = listener; }
    // Only the player of this host enters, as its nick.
    bool Join(const std::string& name) override;
    void Leave(const std::string& name) override;
    void Say(const std::string& sender, const std::string& command) override;

private:
    enum class Link { Down, Connecting, Connected };

    // gloox::ConnectionListener
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError e) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    // gloox::MUCRoomHandler
    void handleMUCParticipantPresence(gloox::MUCRoom* room,
                                      const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
    // gloox::EventHandler (pings)
    void handleEvent(const gloox::Event& event) override;

    void Connect();
    void EnterRoom();
    void Send(const std::string& command);
    void OnReadable();
    void OnPingTimer();
    // The connection is gone (or given up as gone): tell the players and
    // come back in a while.
    void Lost(const std::string& why);
    void DropClient();
    void Fatal(const std::string& why);
    void Note(const std::string& line);
    void Notice(const std::string& utf8);

    // The game's name of occupant `nick`, or empty for one it cannot carry.
    std::string NameOf(const std::string& nick) const;
    void OccupantEntered(const std::string& nick);
    void OccupantLeft(const std::string& nick);

    XmppRoomSettings m_settings;
    RoomListener* m_listener = nullptr;
    std::unique_ptr<gloox::Client> m_client;
    std::unique_ptr<gloox::MUCRoom> m_muc;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_pingTimer;
    QTimer m_rejoinTimer;
    Link m_link = Link::Down;
    bool m_wanted = false;  // the game has asked to enter
    bool m_inRoom = false;  // own presence has come back
    bool m_everIn = false;  // it has been in the room once: losses are rejoined
    bool m_leaving = false;
    bool m_lostReported = false;
    int64_t m_pingSentMs = -1;  // an unanswered ping, when it went out
    int64_t m_lastTrafficMs = 0;
    std::deque<std::string> m_pending;  // said before the room let us in
    struct Occupant {
        std::string nick;  // UTF-8, as the room knows it
        std::string name;  // Windows-1252, as reported
    };
    std::vector<Occupant> m_occupants;   // reported, in the order they entered (not us)
    std::vector<std::string> m_ignored;  // nicks the game cannot carry
};

}  // namespace ironwake::zorvex
