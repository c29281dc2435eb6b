// An ordinary chat client for the tests of the XMPP room: it joins a room
// anonymously on a loopback server, says one plain message, and prints what
// the room says for a while.
//
//   xmpp_plain_client PORT ROOM@SERVICE NICK TEXT MS [COUNT]
//
// With COUNT it says "TEXT <i>" COUNT times, as fast as it can.
// Output, one line each: "joined", "<nick>: <body>" for every message
// with a body ("history " before it for one the room replays), "end".
#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/delayeddelivery.h>
#include <gloox/message.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Plain : public gloox::ConnectionListener, public gloox::MUCRoomHandler {
public:
    Plain(const std::string& room, const std::string& nick, std::string text, int count)
        : m_client("localhost"),
          m_room(&m_client, gloox::JID(room + "/" + nick), this, nullptr),
          m_text(std::move(text)),
          m_count(count) {
        m_client.setSASLMechanisms(gloox::SaslMechAnonymous);
        m_client.setTls(gloox::TLSOptional);
        m_client.setCompression(false);
        m_client.registerConnectionListener(this);
        m_room.setRequestHistory(0, gloox::MUCRoom::HistoryMaxStanzas);
    }
    gloox::Client& Client() { return m_client; }

    void onConnect() override { m_room.join(); }
    void onDisconnect(gloox::ConnectionError e) override {
        std::printf("disconnected %d\n", static_cast<int>(e));
        std::fflush(stdout);
    }
    bool onTLSConnect(const gloox::CertInfo&) override { return true; }
    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant p,
                                      const gloox::Presence&) override {
        if ((p.flags & gloox::UserSelf) != 0 && !m_joined) {
            m_joined = true;
            std::printf("joined\n");
            std::fflush(stdout);
            if (m_count == 0) {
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
    bool handleMUCRoomCreation(gloox::MUCRoom*) override { return true; }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) override {
        std::printf("error %d\n", static_cast<int>(error));
        std::fflush(stdout);
    }
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}

private:
    gloox::Client m_client;
    gloox::MUCRoom m_room;
    std::string m_text;
    int m_count;
    bool m_joined = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: xmpp_plain_client PORT ROOM@SERVICE NICK TEXT MS [COUNT]\n");
        return 2;
    }
    Plain plain(argv[2], argv[3], argv[4], argc == 7 ? std::atoi(argv[6]) : 0);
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
    }
    std::printf("end\n");
    plain.Client().disconnect();
    return 0;
}
