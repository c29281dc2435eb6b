// An ordinary chat client for the tests of the XMPP room: it joins a room
// anonymously on a loopback server, says one plain message, and prints what
// the room says for a while.
//
//   xmpp_plain_client PORT ROOM@SERVICE NICK TEXT MS [OPEN_MS [COUNT]]
//
// OPEN_MS: a room it creates is set up (opened to the others) only after
// this long, as a slow client does; past MS it stays closed, as a careless
// one leaves it. With COUNT it says "TEXT <i>" COUNT times, as fast as it
// can.
// TEXT "to:JID:TEXT" is said to JID's own address instead; "kick:NICK:WHY"
// kicks NICK out when it comes in (the client must own the room);
// "claim:TEXT" first marks its presence as a game's host that owns the
// battle, as a forger would, then says TEXT; "older:TEXT" marks it as the
// host of an older build, which reads one command a message.
// Output, one line each: "jid <own address>", "joined", "<nick>: <body>"
// for every message with a body ("history " before it for one the room
// replays), "invited to <room>: <reason>" for a direct invitation (with
// "said: <body>", what any client shows of it), "end".
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/delayeddelivery.h>
#include <gloox/message.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Invitation : public gloox::StanzaExtension {
public:
    static const int kType = gloox::ExtUser + 0x2F0;
    explicit Invitation(const gloox::Tag* tag = nullptr) : gloox::StanzaExtension(kType) {
        if (tag != nullptr) {
            room = tag->findAttribute("jid");
            reason = tag->findAttribute("reason");
        }
    }
    const std::string& filterString() const override {
        static const std::string filter = "/message/x[@xmlns='jabber:x:conference']";
        return filter;
    }
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override {
        return new Invitation(tag);
    }
    gloox::Tag* tag() const override { return nullptr; }
    gloox::StanzaExtension* clone() const override { return new Invitation(*this); }

    std::string room;
    std::string reason;
};

class Plain : public gloox::ConnectionListener,
              public gloox::MUCRoomHandler,
              public gloox::MessageHandler {
public:
    Plain(const std::string& room, const std::string& nick, std::string text, int openMs, int count)
        : m_openMs(openMs),
          m_client("localhost"),
          m_room(&m_client, gloox::JID(room + "/" + nick), this, nullptr),
          m_text(std::move(text)),
          m_count(count) {
        m_client.setSASLMechanisms(gloox::SaslMechAnonymous);
        m_client.setTls(gloox::TLSOptional);
        m_client.setCompression(false);
        m_client.registerConnectionListener(this);
        m_client.registerMessageHandler(this);
        m_client.registerStanzaExtension(new Invitation());
        m_room.setRequestHistory(0, gloox::MUCRoom::HistoryMaxStanzas);
    }
    gloox::Client& Client() { return m_client; }

    void onConnect() override {
        std::printf("jid %s\n", m_client.jid().full().c_str());
        std::fflush(stdout);
        m_room.join();
    }
    // Messages to our own address: a direct invitation (XEP-0249), as a
    // client that knows it reads it.
    void handleMessage(const gloox::Message& msg, gloox::MessageSession*) override {
        if (const auto* invite = msg.findExtension<Invitation>(Invitation::kType)) {
            std::printf("invited to %s: %s\n", invite->room.c_str(), invite->reason.c_str());
            std::printf("said: %s\n", msg.body().c_str());
            std::fflush(stdout);
        }
    }
    void onDisconnect(gloox::ConnectionError e) override {
        std::printf("disconnected %d\n", static_cast<int>(e));
        std::fflush(stdout);
    }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant p,
                                      const gloox::Presence& presence) override {
        if (!m_kick.empty() && p.nick != nullptr &&
            presence.presence() != gloox::Presence::Unavailable &&
            p.nick->resource() == m_kick.substr(0, m_kick.find(':'))) {
            m_room.kick(p.nick->resource(), m_kick.substr(m_kick.find(':') + 1));
            std::printf("kicked %s\n", p.nick->resource().c_str());
            std::fflush(stdout);
            m_kick.clear();
        }
        if ((p.flags & gloox::UserSelf) != 0 && !m_joined) {
            m_joined = true;
            std::printf("joined\n");
            std::fflush(stdout);
            if (m_text.rfind("kick:", 0) == 0) {
                m_kick = m_text.substr(5);  // "NICK:REASON", once NICK is in
            } else if (m_text.rfind("to:", 0) == 0) {
                // "to:JID:TEXT": to someone's own address, not through the room.
                const size_t colon = m_text.find(':', 3);
                gloox::Message direct(gloox::Message::Chat, gloox::JID(m_text.substr(3, colon - 3)),
                                      m_text.substr(colon + 1));
                m_client.send(direct);
            } else if (m_text.rfind("claim:", 0) == 0 || m_text.rfind("older:", 0) == 0) {
                auto* presence = new gloox::Tag("presence");
                presence->addAttribute(
                    "to", m_room.name() + "@" + m_room.service() + "/" + m_room.nick());
                auto* mark = new gloox::Tag(presence, "game");
                mark->setXmlns("urn:x-ironwake:command:1");
                if (m_text[0] == 'c') {
                    mark->addAttribute("owner", "true");
                }
                m_client.send(presence);
                m_room.send(m_text.substr(6));
            } else if (m_count == 0) {
                m_room.send(m_text);
            }
            for (int i = 0; i < m_count; ++i) {
                m_room.send(m_text + " " + std::to_string(i));
            }
        }
    }
    void handleMUCMessage(gloox::MUCRoom*, const gloox::Message& msg, bool) override {
        if (msg.body().empty()) {
            return;
        }
        std::printf("%s%s: %s\n", msg.when() != nullptr ? "history " : "",
                    msg.from().resource().c_str(), msg.body().c_str());
        std::fflush(stdout);
    }
    bool handleMUCRoomCreation(gloox::MUCRoom*) override {
        std::printf("created%s\n", m_openMs > 0 ? " closed" : "");
        std::fflush(stdout);
        m_openAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_openMs);
        m_closed = m_openMs > 0;
        return !m_closed;
    }
    void OpenWhenDue() {
        if (m_closed && std::chrono::steady_clock::now() >= m_openAt) {
            m_closed = false;
            m_room.acknowledgeInstantRoom();
            std::printf("opened\n");
            std::fflush(stdout);
        }
    }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) override {
        std::printf("error %d\n", static_cast<int>(error));
        std::fflush(stdout);
    }
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}

private:
    int m_openMs;
    bool m_closed = false;
    std::chrono::steady_clock::time_point m_openAt;
    gloox::Client m_client;
    gloox::MUCRoom m_room;
    std::string m_text;
    int m_count;
    std::string m_kick;
    bool m_joined = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 8) {
        std::fprintf(stderr,
                     "usage: xmpp_plain_client PORT ROOM@SERVICE NICK TEXT MS [OPEN_MS [COUNT]]\n");
        return 2;
    }
    Plain plain(argv[2], argv[3], argv[4], argc >= 7 ? std::atoi(argv[6]) : 0,
                argc == 8 ? std::atoi(argv[7]) : 0);
    plain.Client().setServer("127.0.0.1");
    plain.Client().setPort(std::atoi(argv[1]));
    if (!plain.Client().connect(false)) {
        return 1;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atoi(argv[5]));
    while (std::chrono::steady_clock::now() < end) {
        if (plain.Client().recv(50000) != gloox::ConnNoError) {
            return 1;
        }
        plain.OpenWhenDue();
    }
    std::printf("end\n");
    plain.Client().disconnect();
    return 0;
}
