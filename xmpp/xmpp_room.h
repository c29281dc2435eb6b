#pragma once
// A room that is an XMPP multi-user chat: the room on the server orders
// every message and reflects it to all occupants, the sender included, so
// a command reaches the game only when it comes back from the server.
// gloox's socket is read from the Qt event loop, so every report is made
// on the host's main thread, from the loop, never inside Join or Say.
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/discohandler.h>
#include <gloox/eventhandler.h>
#include <gloox/iqhandler.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "room/room.h"
#include "xmpp/resend_queue.h"
#include "xmpp/room_directory.h"
#include "xmpp/room_session.h"
#include "xmpp/xmpp_account.h"
#include "xmpp/xmpp_extension.h"
#include "xmpp/xmpp_stanza_error.h"

namespace ironwake::zorvex {

struct XmppRoomSettings {
    std::string room;    // room@service
    std::string nick;    // UTF-8
    std::string name;    // the same in Windows-1252, as the game knows it
    std::string server;  // empty: the domain's DNS records
    int port = -1;
    bool insecure = false;  // plain connections and unverified certificates allowed
    bool owner = false;     // this host's player owns the battle (marked on its presence)
    XmppAccount account;
    int pingIntervalMs = 10000;       // a ping when this long has passed
    int pingTimeoutMs = 15000;        // no answer for this long: the connection is lost
    int rejoinDelayMs = 1000;         // the first wait before trying again, doubled up to:
    int rejoinMostMs = 8000;          // for the room; the server is tried every 4 s at most
    int enterWaitMs = 30000;          // how long a room not yet open is tried at first
    std::vector<std::string> invite;  // JIDs sent a direct invitation once we are in
};

// gloox 1.0 resumes a stream once: after that it neither resumes again
// nor binds anew. Resumed is, for the next cut, as good as enabled.
class ResumingClient : public gloox::Client {
public:
    using gloox::Client::Client;
    void AllowResumingAgain() {
        if (m_smContext == CtxSMResumed) {
            m_smContext = CtxSMEnabled;
        }
    }
};

// The gloox side of a RoomSession: one gloox client for the whole run, so
// that the server can resume its stream (XEP-0198) after a cut, a
// multi-user chat room on it, and the stanza ids (XEP-0359) of each message.
class XmppRoom : public QObject,
                 public Room,
                 private RoomWire,
                 private SessionClock,
                 private gloox::ConnectionListener,
                 private gloox::MUCRoomHandler,
                 private gloox::MessageHandler,
                 private gloox::EventHandler,
                 private gloox::IqHandler,
                 private gloox::DiscoHandler {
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
    // Someone sent this player a direct invitation to a room; UTF-8, as
    // they wrote it, the room's address checked.
    std::function<void(const std::string& room, const std::string& from, const std::string& reason)>
        onInvited;

    // The connection's state and the occupants, for a window.
    void SetObserver(SessionObserver* observer) { m_session.SetObserver(observer); }
    const RoomSession& Session() const { return m_session; }

    void SetListener(RoomListener* listener) override {
        m_listener = listener;
        m_session.SetListener(listener);
    }
    // Sends `jid` a direct invitation to the room now, or once we are in.
    void Invite(const std::string& jid);

    // Only the player of this host enters, as its nick.
    bool Join(const std::string& name) override;
    void Leave(const std::string& name) override;
    void Say(const std::string& sender, const std::string& command) override;

private:
    // RoomWire
    void Connect() override;
    void Drop() override;
    void Enter(int historyStanzas) override;
    void LeaveRoom() override;
    void SendCommand(const std::string& command, const std::string& originId,
                     const std::string& session, uint64_t number) override;
    void QueryArchive(const std::string& queryId, const std::string& afterId,
                      int64_t startSecs) override;
    void QueryArchiveBefore(const std::string& queryId, const std::string& beforeId) override;
    void Ping() override;
    void GrantMember(const std::string& nick) override;
    // SessionClock
    int64_t NowMs() const override;
    int64_t WallSecs() const override;

    // gloox::ConnectionListener
    void onConnect() override;
    void onDisconnect(gloox::ConnectionError e) override;
    bool onTLSConnect(const gloox::CertInfo& info) override;
    void onStreamEvent(gloox::StreamEvent event) override;
    // gloox::MUCRoomHandler
    void handleMUCParticipantPresence(gloox::MUCRoom* room,
                                      const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& msg, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override;
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}
    // gloox::EventHandler (pings)
    void handleEvent(const gloox::Event& event) override;
    // gloox::IqHandler (the archive's answers)
    bool handleIq(const gloox::IQ&) override { return false; }
    void handleIqID(const gloox::IQ& iq, int context) override;
    void OnArchiveResult(const gloox::Message& msg, const MessageReader::Archived& result);
    bool IsThisRoom(const gloox::JID& jid) const;
    bool IsThisRoom(const std::string& address) const;

    // gloox::MessageHandler: what reaches our address from outside the room
    void handleMessage(const gloox::Message& msg, gloox::MessageSession* session) override;

    // gloox::DiscoHandler: whether the room's service is a chat service,
    // asked when the room will not let us in.
    void handleDiscoInfo(const gloox::JID& from, const gloox::Disco::Info& info,
                         int context) override;
    void handleDiscoItems(const gloox::JID&, const gloox::Disco::Items&, int) override {}
    void handleDiscoError(const gloox::JID& from, const gloox::Error* error, int context) override;
    // An entry refused: retried, refused in the server's words, or first
    // the service asked whether it is a chat service at all.
    void OnEntryError(const std::string& condition);
    void RefuseOrRetry(const std::string& condition);
    void NoChatService();

    // A room that is not open yet is tried again for a while; true when so.
    bool RetryEntry(const std::string& condition);
    void OnBounce(const RoomError& error);
    void ResendDue();
    // One stanza carrying these commands.
    void Put(const std::vector<ResendQueue::Message>& said);

    // Arms the timer for what is due next, or stops it.
    void Arm();
    // What a look at the socket found: a link gone that gloox did not report.
    void Look(gloox::ConnectionError e);
    void Unacked();  // something sent that the server is to acknowledge

    // The room's description for finders, when it changed (the owner's host).
    void Describe();
    void SendInvitations();
    void SendInvitation(const std::string& jid);
    bool OnInvitationRefused(const gloox::Message& msg);
    void OnInvited(const gloox::Message& msg, const MessageParts& parts);

    // Marks the presences to come as this host's last: it leaves for good.
    void SayGoodbye();
    void MakeClient();
    void OnReadable();
    void DropNotifier();
    void Note(const std::string& line);

    XmppRoomSettings m_settings;
    std::string m_room;                             // the room's address as the server writes it
    gloox::JID m_roomJid;                           // the same, prepared once
    std::map<std::string, std::string> m_realJids;  // occupants' bare addresses, by nick
    std::vector<std::string> m_queries;             // the archive queries asked, by context
    RoomSession m_session;
    std::unique_ptr<ResumingClient> m_client;
    std::unique_ptr<ErrorReadingRoom> m_muc;
    QSocketNotifier* m_notifier = nullptr;
    QTimer m_tick;
    bool m_streamUp = false;  // onConnect or a resumption reported for this stream
    bool m_closing = false;
    bool m_opened = false;
    bool m_unacked = false;  // sent since the last ack request
    int64_t m_ackDueMs = 0;
    bool m_linkUp = false;  // a socket gloox has not reported gone
    bool m_nickRenamed = false;
    bool m_freshClient = false;  // the server refused to resume: start over
    RoomListener* m_listener = nullptr;
    int m_downReports = 0;  // onDisconnect calls, so that a failure is told once
    ResendQueue m_resend;
    int64_t m_gatherAtMs = -1;  // what the game says meanwhile goes with the first
    bool m_olderSeen = false;   // a host that reads one command a message was in the room
    QTimer m_enterRetry;
    int m_enterHistory = 0;       // what the last entry asked for
    int64_t m_enterSinceMs = -1;  // the room has not been open since
    int m_enterDelayMs = 0;
    BeaconTracker m_beacon;
    std::string m_described;  // what the room was last told to say
    bool m_inRoom = false;
    bool m_invited = false;
    std::vector<std::pair<std::string, std::string>> m_invitations;  // message id, JID
    // What the room's service is, once asked; the refusal that waits on it.
    enum class Service { Unknown, Asking, Chat, NotChat };
    Service m_service = Service::Unknown;
    std::string m_refusalAsked;
};

}  // namespace ironwake::zorvex
