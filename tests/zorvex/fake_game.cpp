// A stand-in for the game in the host's process tests: it takes the four
// launch tokens, identifies and announces itself like the game, and writes
// everything it receives to a report file. A test steers it through a second
// endpoint in a folder of the test's own.
//
//   FAKE_GAME_REPORT_DIR   the report is <dir>/<name>.log, one line each:
//                          "start <owner> <host> <tag> <name> pid=<pid> pos=<pos> args=<n>",
//                          "recv <text>" (separators shown), "term", and
//                          "secret <variable>" for each of the host's secrets it got,
//                          "fds <n> <n>..." the descriptors it was started with
//   FAKE_GAME_CONTROL_DIR  its control endpoint <dir>/wnd-<pid>; each text there is
//                          "send:<body>", "burst:<n>" (n chat lines "<name>#<i>"),
//                          "paced:<n>" (the same, 20 ms apart: a room message each), "identify"
//                          or "exit"
//   FAKE_GAME_HOLD         names that wait for "identify" before sending "I"
//   FAKE_GAME_IGNORE_TERM  set: SIGTERM is written down and otherwise ignored
//   FAKE_GAME_SLOW         names that take 20 ms over each text they receive
#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "platform/transport/datagram_endpoint.h"
#include "platform/transport/host_link.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "protocol/launch_params.h"

namespace {

using namespace ironwake;

int g_report = -1;
char g_endpoint[512];

void Report(const std::string& line) {
    std::string text = line + "\n";
    // One write per line, so a reader never sees half of one.
    ssize_t ignored = write(g_report, text.data(), text.size());
    (void)ignored;
}

void OnTerm(int) {
    const char line[] = "term\n";
    ssize_t ignored = write(g_report, line, sizeof line - 1);
    (void)ignored;
    if (std::getenv("FAKE_GAME_IGNORE_TERM") == nullptr) {
        unlink(g_endpoint);
        _exit(0);
    }
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool Listed(const char* variable, const std::string& name) {
    std::string list = "," + Env(variable) + ",";
    return list.find("," + name + ",") != std::string::npos;
}

// The descriptors open now, in the order the kernel lists them.
std::string OpenDescriptors() {
    std::string list;
    DIR* dir = opendir("/proc/self/fd");
    if (dir == nullptr) {
        return " unknown";
    }
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != dirfd(dir)) {
            list += std::string(" ") + entry->d_name;
        }
    }
    closedir(dir);
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    // Never outlive the host, whatever a test does to it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1) {
        return 1;
    }
    const std::string inherited = OpenDescriptors();
    LaunchParams params = ParseLaunchParams(JoinCommandLine(argc, argv));
    std::string reportPath = Env("FAKE_GAME_REPORT_DIR") + "/" + params.m_strPlayerName + ".log";
    g_report = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (g_report < 0) {
        return 1;
    }
    Report("start " + std::string(params.m_bOwner ? "1" : "0") + " " +
           std::to_string(params.m_hHostWnd) + " " + params.m_strHostTag + " " +
           VisibleText(params.m_strPlayerName) + " pid=" + std::to_string(getpid()) +
           " pos=" + Env("IRONWAKE_WINDOW_POS") + " args=" + std::to_string(argc - 1));

    Report("fds" + inherited);
    if (const char* hints = std::getenv("IRONWAKE_HINTS"); hints != nullptr) {
        Report(std::string("hints ") + hints);
    }
    if (std::getenv("ZORVEX_XMPP_PASSWORD") != nullptr) {
        Report("secret ZORVEX_XMPP_PASSWORD");
    }

    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QCoreApplication app(qtArgc, qtArgv);

    HostLink link;
    std::string error;
    if (!link.Open(getpid(), error)) {
        Report("error " + error);
        return 1;
    }
    std::snprintf(g_endpoint, sizeof g_endpoint, "%s", link.Endpoint().Path().c_str());
    signal(SIGTERM, OnTerm);
    const bool slow = Listed("FAKE_GAME_SLOW", params.m_strPlayerName);
    link.onText = [slow](const std::string& text) {
        Report("recv " + VisibleText(text));
        if (slow) {
            usleep(20000);
        }
    };

    auto post = [&](const std::string& body) {
        link.Post(params.m_hHostWnd, ComposeEnvelope(params.m_strHostTag, body));
    };
    auto identify = [&] {
        post(BuildIdentification(getpid()));
        post(BuildAnnouncement(" "));
    };

    DatagramEndpoint control;
    if (!control.Bind(Env("FAKE_GAME_CONTROL_DIR"), getpid(), error)) {
        Report("error " + error);
        return 1;
    }
    QSocketNotifier controlNotifier(control.ReadFd(), QSocketNotifier::Read);
    QObject::connect(&controlNotifier, &QSocketNotifier::activated, [&] {
        std::optional<std::string> order = control.ReceiveOne();
        if (!order) {
            return;
        }
        if (order->rfind("send:", 0) == 0) {
            post(order->substr(5));
        } else if (order->rfind("raw:", 0) == 0) {
            // Any bytes, under any tag: a game that lies.
            link.Post(params.m_hHostWnd, order->substr(4));
        } else if (order->rfind("burst:", 0) == 0) {
            // Groups larger than a socket queue, a little apart, so that the
            // bursts of several games overlap.
            int count = std::atoi(order->c_str() + 6);
            auto* timer = new QTimer(&app);
            auto next = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, [=, &post] {
                for (int k = 0; k < 15 && *next < count; ++k, ++*next) {
                    post(BuildCommand(
                        CommandChat(params.m_strPlayerName + "#" + std::to_string(*next))));
                }
                if (*next >= count) {
                    timer->deleteLater();
                }
            });
            timer->start(2);
        } else if (order->rfind("paced:", 0) == 0) {
            // Far enough apart that the host never puts two in one message.
            int count = std::atoi(order->c_str() + 6);
            auto* timer = new QTimer(&app);
            auto next = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, [=, &post] {
                if (*next < count) {
                    post(BuildCommand(
                        CommandChat(params.m_strPlayerName + "#" + std::to_string((*next)++))));
                }
                if (*next >= count) {
                    timer->deleteLater();
                }
            });
            timer->start(20);
        } else if (*order == "identify") {
            identify();
        } else if (*order == "exit") {
            link.Close();
            control.Close();
            QCoreApplication::exit(0);
        }
    });

    if (!Listed("FAKE_GAME_HOLD", params.m_strPlayerName)) {
        identify();
    }
    return QCoreApplication::exec();
}
