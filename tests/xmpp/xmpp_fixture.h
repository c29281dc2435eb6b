#pragma once
// zorvex-host over a room of a real XMPP server on loopback (scripts/test
// starts one and sets IRONWAKE_XMPP_PORT and the rest); each host runs a
// fake game.
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/room_fixture.h"

namespace ironwake::zorvex::testing {

inline bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

inline Lines Matching(const Lines& lines, const std::string& part) {
    Lines out;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(out),
                 [&](const std::string& line) { return Has(line, part); });
    return out;
}

inline std::string Port() {
    const char* port = std::getenv("IRONWAKE_XMPP_PORT");
    return port != nullptr ? port : "";
}

inline std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The rooms' service of the server the tests run against.
inline std::string Muc() {
    const std::string muc = Env("IRONWAKE_XMPP_MUC");
    return muc.empty() ? "conference.localhost" : muc;
}

// How long the server keeps a cut-off session (scripts/lib/prosody.sh).
inline int ResumeSecs() {
    const char* secs = std::getenv("IRONWAKE_XMPP_RESUME_SECS");
    return secs != nullptr && *secs != '\0' ? std::atoi(secs) : 600;
}

class XmppHostTest : public RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        if (Port().empty()) {
            IRONWAKE_CANNOT_RUN(
                "no XMPP server: IRONWAKE_XMPP_PORT is not set (scripts/test starts prosody on "
                "loopback and sets it)");
        }
        // A room of its own for each test, so tests and runs never meet.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        room = "t" + std::to_string(getpid()) + "-" + info->name() + "@" + Muc();
        std::replace(room.begin(), room.end(), '/', '-');
        std::transform(room.begin(), room.end(), room.begin(), ::tolower);
    }

    // Every test ends with one check: the games saw the members' commands
    // in one order, each game a run of it (a late comer misses the start,
    // a game that ended the rest), whatever the test did to the links.
    void TearDown() override {
        if (!IsSkipped()) {
            ExpectOneCommandSequence();
        }
        RoomFixture::TearDown();
    }

    // `port` 0: the server's; another, a fault proxy's. A host behind a
    // proxy notices a dead link within a few seconds.
    // `account`: one of the server's test accounts (u1 to u12), for a
    // host behind a proxy.
    Launch Player(const std::string& nick, bool owner = false, int port = 0,
                  const std::string& account = "") {
        Launch launch{{"--game", "%GAME%", "--xmpp", room, "--nick", nick, "--server",
                       "127.0.0.1:" + (port == 0 ? Port() : std::to_string(port)), "--insecure"}};
        if (port != 0) {
            // With an account of its own: only the account that opened a
            // stream may resume it.
            launch.args.insert(launch.args.end(),
                               {"--jid", account + "@" + Env("IRONWAKE_XMPP_ACCOUNTS")});
            launch.env.push_back({"ZORVEX_XMPP_PASSWORD", Env("IRONWAKE_XMPP_ACCOUNT_PASSWORD")});
            launch.env.push_back({"ZORVEX_XMPP_PING_MS", "1000"});
        }
        if (owner) {
            launch.args.push_back("--owner");
        }
        return launch;
    }

    void Enter(const std::string& nick, bool owner = false, int port = 0,
               const std::string& account = "") {
        StartNamedHost(nick, Player(nick, owner, port, account));
        ASSERT_TRUE(WaitReceived(nick, "[ENTER]<FF>" + nick, 10000))
            << nick << " never entered; stderr: " << Output(nick + ".err")
            << " stdout: " << Output(nick + ".out");
    }

    // The plain chat client: joins as `nick`, says `text`, listens `ms`.
    // `openMs`: a room it creates opens to the others only after this long.
    // With `count`, it says "text <i>" that many times, as fast as it can.
    std::unique_ptr<::ironwake::testing::ChildProcess> StartPlainClient(const std::string& nick,
                                                                        const std::string& text,
                                                                        int ms, int openMs = 0,
                                                                        int count = 0) {
        std::vector<std::string> args{XMPP_PLAIN_CLIENT_PATH, Port(), room, nick, text,
                                      std::to_string(ms)};
        if (openMs > 0 || count > 0) {
            args.push_back(std::to_string(openMs));
        }
        if (count > 0) {
            args.push_back(std::to_string(count));
        }
        auto client = std::make_unique<::ironwake::testing::ChildProcess>(
            args, std::map<std::string, std::string>{}, "", tmp / (nick + ".plain"));
        EXPECT_GT(client->Pid(), 0);
        return client;
    }

    std::string room;
};

// The chat lines a game received from players (not the host's own), and
// not the host's own.
inline Lines PlayerChats(const Lines& received) {
    Lines out;
    for (const std::string& line : received) {
        if (Has(line, "<FF>chat<FE>") && line.rfind("zorvex host", 0) != 0) {
            out.push_back(line);
        }
    }
    return out;
}

}  // namespace ironwake::zorvex::testing
