// A match's shape through an XMPP room whose server is DELAY ms away each
// way: MEMBERS hosts in a room of a server on loopback (IRONWAKE_XMPP_PORT,
// as scripts/lib/prosody.sh sets it), each behind a relay that holds every
// byte DELAY ms in each direction. The members shoot in turn; the defender
// answers at once with "status", and every SINK_EVERY-th shot also with
// "sunk" (and each member's last with "out"), all written in one go as the
// game does; the next shooter waits PAUSE ms (the game's pause after a
// shot) after the answer's last command before it shoots. The figures: the
// match's time, and the <message> stanzas the hosts sent the server.
//
//   room_answer ZORVEX_HOST [OTHER_ZORVEX_HOST...]
//
// Each host build plays one match in turn, ROUNDS rounds (the order of the
// builds turning each round), and each build's median is printed with its
// ratio to the first's. Settings from the environment: ROOM_ANSWER_MEMBERS
// (4), _SHOTS (40), _DELAY_MS (100), _PAUSE_MS (2000), _SINK_EVERY (4),
// _ROUNDS (1); ROOM_ANSWER_OUT, a directory for the hosts' output;
// ROOM_ANSWER_LAST_HOST, another build for the last member of every match
// (a room of two builds).
//
// The program is also the game that zorvex-host starts (five arguments).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_game.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "tests/support/child_process.h"

namespace {

using namespace ironwake;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using bench::Env;
using bench::EnvInt;
using bench::Touch;

// The game: shots in turn, answered at once.
int RunGame(int argc, char** argv) {
    bench::BenchGame game(argc, argv);
    if (!game.Open()) {
        return 1;
    }
    // Play and every game of the match share this folder. The games leave marker files in it
    // ("in-", "ready-" and "done-" plus the name) and Play answers with "go", so start and finish
    // are signalled outside the room and add no stanzas to the count.
    const fs::path dir = Env("ROOM_ANSWER_DIR");
    const std::string name = game.params.m_strPlayerName;
    const int members = EnvInt("ROOM_ANSWER_MEMBERS", 4);
    const int shots = EnvInt("ROOM_ANSWER_SHOTS", 40);
    const int pause = EnvInt("ROOM_ANSWER_PAUSE_MS", 2000);
    // At least 1, because the shot number is taken modulo this value below.
    const int sinkEvery = std::max(1, EnvInt("ROOM_ANSWER_SINK_EVERY", 4));
    std::set<std::string> entered;
    // Turn number of this member, -1 until the room is full; chats that come before then are
    // ignored.
    int me = -1;
    auto say = [&](const std::string& text) { game.Post(BuildCommand(CommandChat(text))); };
    auto shoot = [&](int shot) {
        // The first shot goes out without the pause, since no answer precedes it. The number is
        // captured by value because the timer fires after this call has returned; say itself lives
        // until Run ends.
        QTimer::singleShot(shot == 0 ? 0 : pause,
                           [&, shot] { say("shot " + std::to_string(shot)); });
    };
    QTimer waitForGo;
    // Polls for Play's "go" file, so that the first shot falls inside the measured time. Only turn
    // 0 shoots here; the other members get their turns from the chats they hear.
    QObject::connect(&waitForGo, &QTimer::timeout, [&] {
        if (fs::exists(dir / "go")) {
            waitForGo.stop();
            if (me == 0) {
                shoot(0);
            }
        }
    });
    game.link.onText = [&](const std::string& text) {
        HostText split = SplitHostText(text);
        if (split.sender == "[ENTER]") {
            if (split.payload == name) {
                Touch(dir / ("in-" + name));
            }
            // A set, so a name that is announced twice counts once towards the full room.
            entered.insert(split.payload);
            if (static_cast<int>(entered.size()) == members) {
                // The turn is the position of the name in the sorted set, so all members work out
                // the same order without agreeing on it. The order is that of text: of p1, p2 and
                // p10, p10 comes second.
                me = static_cast<int>(std::distance(entered.begin(), entered.find(name)));
                Touch(dir / ("ready-" + name));
                waitForGo.start(5);
            }
            return;
        }
        if (!MatchesKeyword(split.payload, "chat") || me < 0) {
            return;
        }
        const std::string line = ExtractSubString(split.payload, 1, COMMAND_SEP);
        const size_t space = line.find(' ');
        if (space == std::string::npos) {
            return;
        }
        const std::string what = line.substr(0, space);
        const int shot = std::atoi(line.c_str() + space + 1);
        // With a sinking every 4 shots these are shots 3, 7, 11 and so on, as shots count from 0.
        const bool sinks = (shot + 1) % sinkEvery == 0;
        // The final round, in which each member defends once more: with 4 members and 40 shots,
        // shots 36 to 39.
        const bool last = shot + members >= shots;
        // The defender of a shot is the member whose turn comes next: with 4 members, turn 1
        // answers shot 0 and turn 0 answers shot 3. The order status, sunk, out matters, because
        // the last of them is what everybody takes as the end of the answer.
        if (what == "shot" && (shot + 1) % members == me) {
            say("status " + std::to_string(shot));
            if (sinks || last) {
                say("sunk " + std::to_string(shot));
            }
            if (last) {
                say("out " + std::to_string(shot));
            }
            return;
        }
        // Each member derives the closing command from the shot number alone, so a "status" that
        // will be followed by "sunk" does not start the next shot early. With the default settings
        // shot 2 ends with "status", shot 3 with "sunk" and shot 36 with "out".
        const std::string end = last ? "out" : sinks ? "sunk" : "status";
        if (what != end) {
            return;
        }
        // Every member marks the end for itself when it hears the close of the final shot, so the
        // match lasts until the slowest one has it.
        if (shot + 1 >= shots) {
            Touch(dir / ("done-" + name));
        } else if ((shot + 1) % members == me) {
            // The next shooter is the member that has just defended, and it goes on only when the
            // end of its own answer comes back to this handler. The pause therefore starts at that
            // moment, not when the answer was posted.
            shoot(shot + 1);
        }
    };
    return game.Run();
}

// A relay in front of the server that holds every byte `delayMs` in each
// direction, and counts the <message> stanzas the clients send.
class DelayRelay {
public:
    DelayRelay(int targetPort, int delayMs) : m_target(targetPort), m_delayMs(delayMs) {
        // Close-on-exec here and on the accepted sockets, because Play starts the hosts while the
        // relay is running; a child that inherited a socket would keep the connection open after
        // the relay closed it.
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        // The port in addr is still 0, so the kernel picks a free one, and getsockname reads back
        // which.
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        // Started last, when the socket is listening and the port is known. A host may connect as
        // soon as the constructor returns; the backlog holds it until Run accepts.
        m_thread = std::thread([this] { Run(); });
    }
    ~DelayRelay() {
        // The thread must have ended before the links are closed, since Run uses them without a
        // lock. It sees the flag at its next pass, after at most about 2 ms of polling when it is
        // idle.
        m_stop = true;
        m_thread.join();
        for (Link& link : m_links) {
            close(link.fd[0]);
            close(link.fd[1]);
        }
        close(m_listen);
    }
    int Port() const { return m_port; }
    long Messages() const { return m_messages.load(); }

private:
    struct Held {
        Clock::time_point due;
        std::string bytes;
    };
    struct Link {
        int fd[2];                // client, server
        std::deque<Held> out[2];  // to the client, to the server
        std::string tail;         // of the client's bytes, for a tag cut in two
        bool gone = false;
    };

    void Count(Link& link, const std::string& bytes) {
        // Puts the end of the previous read in front, so a tag split between two reads is found: a
        // tail of "/><mess" followed by "age to=" gives a match at 2, which reaches past the 7 old
        // characters and is counted now.
        const std::string text = link.tail + bytes;
        for (size_t at = text.find("<message"); at != std::string::npos;
             at = text.find("<message", at + 1)) {
            if (at + 8 > link.tail.size()) {
                ++m_messages;
            }
        }
        // Seven characters are one fewer than "<message" has, so a tag that was already counted
        // can never sit whole in the tail and be counted again.
        link.tail = text.size() > 7 ? text.substr(text.size() - 7) : text;
    }

    void Run() {
        while (!m_stop) {
            // The listener is entry 0 and link i has entries 1 + 2i (client) and 2 + 2i (server);
            // the reading loop below relies on this layout.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (Link& link : m_links) {
                fds.push_back({link.fd[0], POLLIN, 0});
                fds.push_back({link.fd[1], POLLIN, 0});
            }
            // The short timeout is what releases held bytes: their due time passes without any
            // event on a socket, so an idle relay has to wake by itself. Bytes may leave up to
            // about 2 ms late.
            poll(fds.data(), fds.size(), 2);
            const size_t polled = m_links.size();  // a link accepted now is read next time
            if ((fds[0].revents & POLLIN) != 0) {
                int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
                int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_in addr{};
                addr.sin_family = AF_INET;
                addr.sin_port = htons(static_cast<uint16_t>(m_target));
                addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                int on = 1;
                // Each client gets a server connection of its own. If either half fails, both are
                // closed and no link is made.
                if (client >= 0 &&
                    connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
                    // Without this, small writes could wait for the acknowledgement of earlier
                    // ones, which would add to the delay being simulated.
                    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                    m_links.push_back(Link{{client, server}, {}, {}, false});
                } else {
                    close(client);
                    close(server);
                }
            }
            const auto now = Clock::now();
            for (size_t i = 0; i < m_links.size(); ++i) {
                Link& link = m_links[i];
                for (int side = 0; side < 2; ++side) {
                    // A link accepted in this pass has no entry in fds, so the index test must
                    // come before the lookup.
                    if (i >= polled || link.gone ||
                        (fds[1 + 2 * i + side].revents & (POLLIN | POLLHUP | POLLERR)) == 0) {
                        continue;
                    }
                    char buffer[16384];
                    ssize_t n = read(link.fd[side], buffer, sizeof buffer);
                    if (n <= 0) {
                        link.gone = true;
                        continue;
                    }
                    std::string bytes(buffer, static_cast<size_t>(n));
                    if (side == 0) {
                        Count(link, bytes);
                    }
                    // What one side sent is queued for the other: bytes read from the client (0)
                    // go to out[1]. Counting happened at the read, so a stanza counts when it was
                    // sent, not when it is let through.
                    link.out[1 - side].push_back(
                        {now + std::chrono::milliseconds(m_delayMs), std::move(bytes)});
                }
                for (int side = 0; side < 2; ++side) {
                    // The delay is the same for all bytes, so each queue is in order of due time
                    // and looking at its front is enough.
                    while (!link.out[side].empty() && link.out[side].front().due <= now) {
                        const std::string& bytes = link.out[side].front().bytes;
                        for (size_t done = 0; done < bytes.size();) {
                            ssize_t w =
                                write(link.fd[side], bytes.data() + done, bytes.size() - done);
                            if (w <= 0) {
                                link.gone = true;
                                break;
                            }
                            done += static_cast<size_t>(w);
                        }
                        link.out[side].pop_front();
                    }
                }
            }
            for (auto it = m_links.begin(); it != m_links.end();) {
                // A link whose one end has closed stays until both queues are empty, so that bytes
                // already read still reach the other end after their delay.
                if (it->gone && it->out[0].empty() && it->out[1].empty()) {
                    close(it->fd[0]);
                    close(it->fd[1]);
                    it = m_links.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }

    int m_target;
    int m_delayMs;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_messages{0};
    std::vector<Link> m_links;
    std::thread m_thread;
};

int CountStarting(const fs::path& dir, const std::string& prefix) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

bool WaitFor(const fs::path& dir, const std::string& prefix, int count, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (CountStarting(dir, prefix) < count) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "room_answer: %d of %d %s after %d s\n",
                         CountStarting(dir, prefix), count, prefix.c_str(), seconds);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

struct Match {
    double seconds = 0;  // 0: it did not finish
    long messages = 0;
};

Match Play(const std::string& host, const std::string& self, int members, const std::string& room) {
    const fs::path dir = fs::temp_directory_path() /
                         ("room-answer-" + std::to_string(getpid()) + "-" + room.substr(0, 16));
    // Markers from an earlier run under the same name would satisfy WaitFor at once.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Must be set before the hosts start, as RunGame finds the folder through its environment.
    setenv("ROOM_ANSWER_DIR", dir.c_str(), 1);
    DelayRelay relay(std::atoi(Env("IRONWAKE_XMPP_PORT").c_str()),
                     EnvInt("ROOM_ANSWER_DELAY_MS", 100));
    const std::string server = "127.0.0.1:" + std::to_string(relay.Port());
    std::vector<std::unique_ptr<testing::ChildProcess>> hosts;
    const std::string out = Env("ROOM_ANSWER_OUT");  // the hosts' output there, if set
    for (int i = 0; i < members; ++i) {
        const std::string nick = "p" + std::to_string(i + 1);
        const std::string last = Env("ROOM_ANSWER_LAST_HOST");
        hosts.push_back(std::make_unique<testing::ChildProcess>(
            std::vector<std::string>{i + 1 == members && !last.empty() ? last : host, "--game",
                                     self, "--xmpp", room, "--nick", nick, "--server", server,
                                     "--insecure"},
            std::map<std::string, std::string>{},
            out.empty() ? "/dev/null" : out + "/" + nick + ".out",
            out.empty() ? "/dev/null" : out + "/" + nick + ".err"));
        // The first creates the room; hosts of older builds do not wait for
        // a room its creator has not opened yet.
        if (i == 0 && WaitFor(dir, "in-", 1, 60)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    Match match;
    if (WaitFor(dir, "ready-", members, 60)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        // Taken after a second of quiet, so that the traffic of joining the room stays out of the
        // figure.
        const long before = relay.Messages();
        const auto start = Clock::now();
        Touch(dir / "go");
        // The limit has to exceed the pauses alone: 40 shots at 2000 ms make 39 pauses, or 78 s,
        // before any network delay.
        if (WaitFor(dir, "done-", members, 1800)) {
            match.seconds = std::chrono::duration<double>(Clock::now() - start).count();
            match.messages = relay.Messages() - before;
        }
    }
    // The hosts go first, while the relay still serves them and before their folder is removed.
    hosts.clear();
    fs::remove_all(dir);
    return match;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // For an even number of values this is the upper of the middle two: of four, the third
    // smallest. Without values it is 0, which main prints for a build that finished no match.
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5) {
        return RunGame(argc, argv);  // started by zorvex-host
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: room_answer ZORVEX_HOST [OTHER_ZORVEX_HOST...]\n");
        return 2;
    }
    if (Env("IRONWAKE_XMPP_PORT").empty()) {
        std::fprintf(stderr, "room_answer: IRONWAKE_XMPP_PORT is not set\n");
        return 2;
    }
    const int members = std::max(2, EnvInt("ROOM_ANSWER_MEMBERS", 4));
    const int rounds = std::max(1, EnvInt("ROOM_ANSWER_ROUNDS", 1));
    const std::string self = fs::read_symlink("/proc/self/exe");
    const std::string muc =
        Env("IRONWAKE_XMPP_MUC").empty() ? "conference.localhost" : Env("IRONWAKE_XMPP_MUC");
    std::printf("%d members, %d shots, a sinking every %d, %d ms each way, %d ms pause\n", members,
                EnvInt("ROOM_ANSWER_SHOTS", 40), EnvInt("ROOM_ANSWER_SINK_EVERY", 4),
                EnvInt("ROOM_ANSWER_DELAY_MS", 100), EnvInt("ROOM_ANSWER_PAUSE_MS", 2000));
    const int builds = argc - 1;
    std::vector<std::vector<double>> times(builds);
    std::vector<std::vector<double>> stanzas(builds);
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < builds; ++turn) {
            // With three builds the order is 0, 1, 2 in the first round and 1, 2, 0 in the second,
            // so no build always plays first.
            const int build = (turn + round) % builds;
            // Process, round and build make the name different for each match, so none meets
            // members left over from another.
            const std::string room = "answer" + std::to_string(getpid()) + "r" +
                                     std::to_string(round) + "b" + std::to_string(build) + "@" +
                                     muc;
            const Match match = Play(argv[1 + build], self, members, room);
            std::printf("round %d, %s: %.2f s, %ld messages sent\n", round + 1, argv[1 + build],
                        match.seconds, match.messages);
            std::fflush(stdout);
            // A match that did not finish is printed but kept out of the medians, where its 0 s
            // would look like the fastest.
            if (match.seconds > 0) {
                times[build].push_back(match.seconds);
                stanzas[build].push_back(static_cast<double>(match.messages));
            }
        }
    }
    for (int build = 0; build < builds; ++build) {
        const double t = Median(times[build]);
        std::printf("%s: median %.2f s, %.0f messages; ratio to the first %.3f\n", argv[1 + build],
                    t, Median(stanzas[build]), Median(times[0]) > 0 ? t / Median(times[0]) : 0.0);
    }
    return 0;
}
