// The room window's games against a loopback prosody (scripts/test starts
// one): every refusal in the window's words, and a room entered with the
// host's own line in the game. The games are the host tests' fake game.
#include "room_window/game_launcher.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "room_window/password_store.h"
#include "room_window/room_window.h"
#include "tests/support/qt_environment.h"
#include "tests/support/room_fixture.h"

// gloox's GnuTLS client sets up fresh credentials while it disconnects and
// never frees them; LeakSanitizer would fail this whole program for that.
// GnuTLS has no frame pointers, so its stacks end inside GnuTLS and its
// certificate parser.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgnutls.so\nleak:libtasn1.so\n";
}

namespace ironwake::zorvex::window {
namespace {

[[maybe_unused]] ::testing::Environment* const kQt =
    ::testing::AddGlobalTestEnvironment(new ::ironwake::testing::QtEnvironment);

using ::ironwake::testing::ScopedEnv;

class NoKeyring : public PasswordStore {
public:
    void Read(const std::string&,
              std::function<void(std::optional<std::string>, std::string)> done) override {
        done(std::nullopt, "this desktop has no keyring");
    }
    void Write(const std::string& jid, const std::string&,
               std::function<void(std::string)> done) override {
        written.push_back(jid);
        done("this desktop has no keyring");
    }
    std::vector<std::string> written;
};

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A loopback port where nothing listens.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

class GameLauncherTest : public ::ironwake::zorvex::testing::RoomFixture {
protected:
    void SetUp() override {
        RoomFixture::SetUp();
        ASSERT_FALSE(Env("IRONWAKE_XMPP_PORT").empty())
            << "no XMPP server: source scripts/lib/prosody.sh and run ironwake_start_prosody";
        // The games this process starts report where the fixture reads.
        for (const auto& [name, value] : {std::pair{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                          {"FAKE_GAME_REPORT_DIR", reportDir},
                                          {"FAKE_GAME_CONTROL_DIR", controlDir}}) {
            env.push_back(std::make_unique<ScopedEnv>(name, value.c_str()));
        }
        settings = std::make_unique<QSettings>(QString::fromStdString(tmp / "room.conf"),
                                               QSettings::IniFormat);
        window = std::make_unique<RoomWindow>(*settings, keyring);
        launcher = std::make_unique<GameLauncher>(*window, Programs{FAKE_GAME_PATH, "", ""});
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        roomName = "w" + std::to_string(getpid()) + "-" + info->name();
        std::replace(roomName.begin(), roomName.end(), '/', '-');
        std::transform(roomName.begin(), roomName.end(), roomName.begin(), ::tolower);
    }

    RoomChoices Choices(const std::string& service) {
        RoomChoices choices;
        choices.nick = "captain";
        choices.room = roomName + "@" + service;
        choices.server = "127.0.0.1:" + Env("IRONWAKE_XMPP_PORT");
        choices.plain = true;
        choices.anonymous = true;
        return choices;
    }

    // Another player already in `room`, through zorvex-host.
    void Occupy(const std::string& room, const std::string& nick) {
        StartNamedHost(nick, {{"--game", "%GAME%", "--xmpp", room, "--nick", nick, "--server",
                               "127.0.0.1:" + Env("IRONWAKE_XMPP_PORT"), "--insecure"}});
        ASSERT_TRUE(WaitReceived(nick, "[ENTER]<FF>" + nick, 10000)) << Output(nick + ".err");
    }

    // Runs the game until it ends, or until `done` holds (then leaves).
    int Run(const RoomChoices& choices, const std::string& password,
            const std::function<bool()>& done = nullptr) {
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (done && done()) {
                poll.stop();
                launcher->Stop();
            }
        });
        poll.start(50);
        bool late = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            late = true;
            launcher->Stop();
        });
        watchdog.start(20000);
        const int status = launcher->RunOnlineGame(choices, password);
        EXPECT_FALSE(late) << "the game did not end by itself";
        return status;
    }

    std::string Failure() { return window->findChild<QLabel*>("failure")->text().toStdString(); }
    std::string State() { return window->findChild<QLabel*>("state")->text().toStdString(); }

    std::vector<std::unique_ptr<ScopedEnv>> env;
    NoKeyring keyring;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<RoomWindow> window;
    std::unique_ptr<GameLauncher> launcher;
    std::string roomName;
};

// Each of these never got in, and says so before the reason.
const std::string kNotIn = "Could not enter the room: ";

TEST_F(GameLauncherTest, ServerNotFound) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.server = "127.0.0.1:" + std::to_string(ClosedPort());
    EXPECT_EQ(Run(choices, ""), 1);
    EXPECT_EQ(Failure().rfind(kNotIn + "Server not found: nothing answers for 127.0.0.1:", 0), 0u)
        << Failure();
    EXPECT_EQ(State(), "Not in the room.");
}

// Not blamed on the room: the service is asked what it is.
TEST_F(GameLauncherTest, NoChatServiceAtTheRoomsDomain) {
    RoomChoices choices = Choices("nosuch." + Env("IRONWAKE_XMPP_DOMAIN"));
    EXPECT_EQ(Run(choices, ""), 1);
    EXPECT_EQ(Failure(), kNotIn + "No chat service at nosuch." + Env("IRONWAKE_XMPP_DOMAIN") +
                             "; check the part of the room address after \"@\".");
}

TEST_F(GameLauncherTest, TlsRefused) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.plain = false;  // the loopback server has no certificate
    EXPECT_EQ(Run(choices, ""), 1);
    EXPECT_EQ(Failure().rfind(kNotIn + "TLS refused", 0), 0u) << Failure();
    EXPECT_FALSE(std::filesystem::exists(reportDir + "/captain.log"))
        << "a game was started before the server took the login";
}

TEST_F(GameLauncherTest, WrongPassword) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.anonymous = false;
    choices.jid = "captain@" + Env("IRONWAKE_XMPP_ACCOUNTS");
    EXPECT_EQ(Run(choices, "not-the-password"), 1);
    EXPECT_EQ(Failure(), kNotIn + "Wrong password, or no such account: " + choices.jid +
                             " could not log in. Check the account and type the password again.");
    EXPECT_TRUE(keyring.written.empty()) << "a refused password was kept";
}

TEST_F(GameLauncherTest, RoomForMembersOnly) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MEMBERS_MUC"));
    Occupy(choices.room, "founder");
    EXPECT_EQ(Run(choices, ""), 1);
    EXPECT_NE(Failure().find("is for its members only"), std::string::npos) << Failure();
}

TEST_F(GameLauncherTest, NickTaken) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    Occupy(choices.room, "captain");
    EXPECT_EQ(Run(choices, ""), 1);
    EXPECT_EQ(Failure(),
              kNotIn + "The nick captain is taken in the room; try captain2 or another nick.");
}

// The battle's owner in a room someone else made: told whose room it is,
// with a fresh room put into the room's field to play in instead.
TEST_F(GameLauncherTest, OwnerInAnothersRoomIsOfferedAFreshRoom) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.owner = true;
    Occupy(choices.room, "admiral");
    EXPECT_EQ(Run(choices, ""), 1);
    EXPECT_NE(Failure().find("the room belongs to someone else (admiral is its owner)"),
              std::string::npos)
        << Failure();
    const std::string offered = window->findChild<QLineEdit*>("room")->text().toStdString();
    const size_t at = choices.room.find('@');
    EXPECT_EQ(offered.substr(0, at + 1), choices.room.substr(0, at) + "-") << offered;
    EXPECT_EQ(offered.substr(offered.find('@')), choices.room.substr(at)) << offered;
    EXPECT_NE(Failure().find(offered), std::string::npos) << Failure();
}

TEST_F(GameLauncherTest, ComputerPlayersJoinUnderTheirOwnNicksAndGoWithTheSession) {
    launcher = std::make_unique<GameLauncher>(
        *window, Programs{FAKE_GAME_PATH, FAKE_GAME_PATH, "", ZORVEX_HOST_PATH});
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.owner = true;
    choices.onlineBotCount = 2;
    const int status = Run(choices, "", [&] {
        const ::ironwake::zorvex::testing::Lines got = Received("captain");
        return std::find(got.begin(), got.end(), "[ENTER]<FF>hal") != got.end() &&
               std::find(got.begin(), got.end(), "[ENTER]<FF>kit") != got.end();
    });
    EXPECT_EQ(status, 0);
    // Each is a player of its own that knows who owns the battle.
    for (const char* bot : {"hal", "kit"}) {
        const ::ironwake::zorvex::testing::Lines got = Received(bot);
        EXPECT_NE(std::find(got.begin(), got.end(), "[OWNER]<FF>captain"), got.end()) << bot;
    }
    EXPECT_EQ(Failure(), "");
}

// "Open rooms" lists the room an owner opened, with its players, and a
// click on it plays there.
TEST_F(GameLauncherTest, OpenRoomsAreListedAndOneIsJoinedWithAClick) {
    const std::string room = roomName + "@" + Env("IRONWAKE_XMPP_MUC");
    StartNamedHost("skipper",
                   {{"--game", "%GAME%", "--xmpp", room, "--nick", "skipper", "--owner", "--server",
                     "127.0.0.1:" + Env("IRONWAKE_XMPP_PORT"), "--insecure"}});
    ASSERT_TRUE(WaitReceived("skipper", "[ENTER]<FF>skipper", 10000)) << Output("skipper.err");
    window->findChild<QLineEdit*>("room")->setText(
        QString::fromStdString(Env("IRONWAKE_XMPP_MUC")));
    window->findChild<QLineEdit*>("server")->setText(
        QString::fromStdString("127.0.0.1:" + Env("IRONWAKE_XMPP_PORT")));
    window->findChild<QCheckBox*>("plain")->setChecked(true);
    window->findChild<QRadioButton*>("anonymous")->setChecked(true);
    window->findChild<QLineEdit*>("nick")->setText("captain");
    int asked = 0;
    QObject::connect(window.get(), &RoomWindow::onlineGameRequested, [&asked] { ++asked; });
    auto* list = window->findChild<QListWidget*>("openRooms");
    auto* status = window->findChild<QLabel*>("openRoomsStatus");
    QListWidgetItem* ours = nullptr;
    QElapsedTimer waited;
    waited.start();
    // The room says who is in it a moment after they came.
    while (ours == nullptr && waited.elapsed() < 15000) {
        window->findChild<QPushButton*>("refreshRooms")->click();
        QElapsedTimer answer;
        answer.start();
        while (!window->findChild<QPushButton*>("refreshRooms")->isEnabled() &&
               answer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->text().toStdString() == room + "  (waiting: skipper)") {
                ours = list->item(i);
            }
        }
    }
    ASSERT_NE(ours, nullptr) << status->text().toStdString();
    EXPECT_TRUE(status->text().contains("click one to join it")) << status->text().toStdString();
    list->itemClicked(ours);
    EXPECT_EQ(asked, 1) << Failure();
    EXPECT_EQ(window->Choices().room, room);
    EXPECT_FALSE(window->Choices().owner);
}

// In the room, a friend is invited from the window at once; a refusal
// reaches the game in words.
TEST_F(GameLauncherTest, AFriendIsInvitedWhileInTheRoom) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.owner = true;
    auto* invite = window->findChild<QLineEdit*>("invite");
    auto* now = window->findChild<QPushButton*>("inviteNow");
    EXPECT_FALSE(now->isEnabled());
    const std::string nobody = "nobody@" + Env("IRONWAKE_XMPP_ACCOUNTS");
    bool clicked = false;
    const int status = Run(choices, "", [&] {
        if (!clicked && State() == StateText(ShownState::InRoom) && now->isEnabled()) {
            invite->setText(QString::fromStdString(nobody));
            now->click();
            clicked = true;
        }
        const ::ironwake::zorvex::testing::Lines got = Received("captain");
        return std::any_of(got.begin(), got.end(), [&](const std::string& line) {
            return line.find("The invitation to " + nobody + " was refused") != std::string::npos;
        });
    });
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(clicked) << State();
    EXPECT_EQ(window->findChild<QLabel*>("invited")->text().toStdString(),
              "Invited " + nobody + ".");
    EXPECT_FALSE(now->isEnabled());  // the room is gone
}

pid_t ParentOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t close = stat.rfind(')');
    return close == std::string::npos ? 0 : std::atoi(stat.c_str() + close + 4);
}

bool DescendsFromUs(pid_t pid) {
    for (int depth = 0; pid > 1 && depth < 64; ++depth) {
        pid = ParentOf(pid);
        if (pid == getpid()) {
            return true;
        }
    }
    return false;
}

// A room window told to end (SIGTERM from a session's end, say) ends with
// its game; Leave ends the game alone.
TEST_F(GameLauncherTest, ASignalFromOutsideEndsTheWindowWithItsGameAndLeaveDoesNot) {
    launcher =
        std::make_unique<GameLauncher>(*window, Programs{FAKE_GAME_PATH, FAKE_GAME_PATH, ""});
    RoomChoices choices;
    choices.nick = "captain";
    choices.botCount = 1;
    for (bool outside : {true, false}) {
        SCOPED_TRACE(outside ? "SIGTERM" : "Leave");
        std::filesystem::remove_all(reportDir);
        std::filesystem::create_directory(reportDir);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            const ::ironwake::zorvex::testing::Lines got = Received("captain");
            if (std::find(got.begin(), got.end(), "[ENTER]<FF>hal") == got.end()) {
                return;
            }
            poll.stop();
            if (outside) {
                kill(getpid(), SIGTERM);
            } else {
                launcher->Stop();
            }
        });
        poll.start(50);
        EXPECT_EQ(launcher->RunComputerGame(choices), 0);
        EXPECT_EQ(launcher->EndRequested(), outside);
    }
}

// Every process this test started, and theirs, with `secret` for an
// argument or in its environment.
std::vector<std::string> ProcessesHolding(const std::string& secret) {
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos ||
            !DescendsFromUs(std::atoi(pid.c_str()))) {
            continue;
        }
        for (const char* part : {"/cmdline", "/environ"}) {
            std::ifstream in(entry.path().string() + part, std::ios::binary);
            // An argument or a variable's value that is the password: the
            // test folders' names hold the test password's words.
            std::string item;
            while (std::getline(in, item, '\0')) {
                if (item == secret || item.ends_with("=" + secret)) {
                    found.push_back(pid + part);
                }
            }
        }
    }
    return found;
}

// On a server that takes accounts only, they come as the player's own.
TEST_F(GameLauncherTest, ComputerPlayersOfAnAccountComeOnItWithoutShowingThePassword) {
    launcher = std::make_unique<GameLauncher>(
        *window, Programs{FAKE_GAME_PATH, FAKE_GAME_PATH, "", ZORVEX_HOST_PATH});
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.anonymous = false;
    choices.jid = "u12@" + Env("IRONWAKE_XMPP_ACCOUNTS");
    choices.onlineBotCount = 1;
    const std::string password = Env("IRONWAKE_XMPP_ACCOUNT_PASSWORD");
    // The test's own environment holds it; the children must not.
    ScopedEnv unset("IRONWAKE_XMPP_ACCOUNT_PASSWORD", nullptr);
    std::vector<std::string> holding;
    const int status = Run(choices, password, [&] {
        const ::ironwake::zorvex::testing::Lines got = Received("captain");
        if (std::find(got.begin(), got.end(), "[ENTER]<FF>hal") == got.end()) {
            return false;
        }
        holding = ProcessesHolding(password);
        return true;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(holding, std::vector<std::string>{});
    EXPECT_EQ(Failure(), "");
}

TEST_F(GameLauncherTest, AComputerPlayerThatCannotComeSaysWhy) {
    const std::string refusing = tmp / "refusing-host";
    std::ofstream(refusing) << "#!/bin/sh\necho 'zorvex-host: this server takes no anonymous "
                               "logins.' >&2\nexit 1\n";
    std::filesystem::permissions(refusing, std::filesystem::perms::owner_all);
    launcher = std::make_unique<GameLauncher>(
        *window, Programs{FAKE_GAME_PATH, FAKE_GAME_PATH, "", refusing});
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.onlineBotCount = 1;
    Run(choices, "", [&] { return !Failure().empty(); });
    EXPECT_EQ(Failure(),
              "The computer player hal cannot join: this server takes no anonymous logins.");
}

TEST_F(GameLauncherTest, InTheRoomTheOwnerIsNamedToItsGameAndSeesWhoIsThere) {
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.owner = true;
    choices.hints = false;
    auto* members = window->findChild<QListWidget*>("members");
    std::vector<std::string> seen;
    std::string state;
    bool admiralStarted = false;
    const int status = Run(choices, "", [&] {
        // The owner's host makes the room; admiral comes after.
        const ::ironwake::zorvex::testing::Lines mine = Received("captain");
        if (!admiralStarted &&
            std::find(mine.begin(), mine.end(), "[ENTER]<FF>captain") != mine.end()) {
            admiralStarted = true;
            StartNamedHost("admiral",
                           {{"--game", "%GAME%", "--xmpp", choices.room, "--nick", "admiral",
                             "--server", "127.0.0.1:" + Env("IRONWAKE_XMPP_PORT"), "--insecure"}});
        }
        seen.clear();
        for (int i = 0; i < members->count(); ++i) {
            seen.push_back(members->item(i)->text().toStdString());
        }
        state = State();
        const ::ironwake::zorvex::testing::Lines got = Received("captain");
        return seen.size() == 2 &&
               std::find(got.begin(), got.end(), "[OWNER]<FF>captain") != got.end();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state, "In the room.");
    EXPECT_EQ(seen, (std::vector<std::string>{"captain", "admiral"}));  // ours first
    // The games guide their players: the host adds no chat of its own.
    for (const std::string& line : Received("captain")) {
        EXPECT_EQ(line.rfind("zorvex host<FF>chat<FE>", 0), std::string::npos) << line;
    }
    EXPECT_EQ(State(), "Left the room.");
    EXPECT_TRUE(Failure().empty()) << Failure();
    // The window's choices reach its game alone, beside the window, and
    // leave the window's own environment as it was.
    const ::ironwake::zorvex::testing::Lines report = Report("captain");
    EXPECT_NE(std::find(report.begin(), report.end(), "hints 0"), report.end());
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report.front().find(" pos=20,40 "), std::string::npos) << report.front();
    EXPECT_EQ(std::getenv("IRONWAKE_HINTS"), nullptr);
    EXPECT_EQ(std::getenv("ZORVEX_WINDOW_ORIGIN"), nullptr);
}

// A loopback relay to the chat server that can cut every connection through
// it, as a network that drops does.
class CuttableLink {
public:
    explicit CuttableLink(int serverPort) : m_serverPort(static_cast<quint16>(serverPort)) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* client = m_server.nextPendingConnection()) {
                auto* server = new QTcpSocket(client);
                server->connectToHost(QHostAddress::LocalHost, m_serverPort);
                QObject::connect(client, &QTcpSocket::readyRead,
                                 [client, server] { server->write(client->readAll()); });
                QObject::connect(server, &QTcpSocket::readyRead,
                                 [client, server] { client->write(server->readAll()); });
                QObject::connect(server, &QTcpSocket::disconnected, client,
                                 &QTcpSocket::disconnectFromHost);
                m_clients.push_back(client);
            }
        });
    }
    int Port() const { return m_server.serverPort(); }
    void Cut() {
        for (QTcpSocket* client : m_clients) {
            client->abort();
            client->deleteLater();
        }
        m_clients.clear();
    }

private:
    quint16 m_serverPort;
    QTcpServer m_server;
    std::vector<QTcpSocket*> m_clients;
};

TEST_F(GameLauncherTest, ACutConnectionIsShownAndTheRoomRejoined) {
    CuttableLink link(std::stoi(Env("IRONWAKE_XMPP_PORT")));
    RoomChoices choices = Choices(Env("IRONWAKE_XMPP_MUC"));
    choices.server = "127.0.0.1:" + std::to_string(link.Port());
    launcher->pingMs = 200;
    std::vector<std::string> states;
    bool cut = false;
    QElapsedTimer inRoom;
    Run(choices, "", [&] {
        if (states.empty() || states.back() != State()) {
            states.push_back(State());
        }
        // A second in the room first: the server keeps a room it has just
        // made locked until its maker's configuration arrives, and a cut
        // before that leaves no room to come back to.
        if (!inRoom.isValid() && State() == "In the room.") {
            inRoom.start();
        }
        if (!cut && inRoom.isValid() && inRoom.elapsed() >= 1000) {
            cut = true;
            link.Cut();
        }
        return cut && states.size() >= 3 && State() == "In the room.";
    });
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states[states.size() - 3], "In the room.");
    EXPECT_EQ(states[states.size() - 2], "Cut off from the server; trying again\xE2\x80\xA6");
    EXPECT_EQ(states.back(), "In the room.");
    // The game heard of it in the host's own words.
    const ::ironwake::zorvex::testing::Lines got = Received("captain");
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [](const std::string& line) {
        return line.rfind("zorvex host<FF>chat<FE>Cut off from the chat server", 0) == 0;
    }));
}

using HostWithoutNames = ::ironwake::zorvex::testing::RoomFixture;

// Run from a terminal with no screen, it says what to do instead of failing
// inside Qt.
TEST_F(HostWithoutNames, WithoutADisplayPointsToTheCommandLine) {
    StartHost({{}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}}});
    EXPECT_EQ(WaitHostExit(5000), 2);
    EXPECT_NE(Stderr().find("no display for the room window; give NAMEs"), std::string::npos)
        << Stderr();
}

}  // namespace
}  // namespace ironwake::zorvex::window
