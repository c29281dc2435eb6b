/*
 * Relays TCP connections between a loopback port of its own and the target port, and can stall or
 * cut them on demand. A single thread accepts, polls and copies in Run. Stall, Cut and Restore
 * only set the mode and write a byte to a pipe that wakes the thread, so they may return before
 * the change has taken hold. The list of connection pairs is guarded by a mutex.
 */
#include "tests/support/fault_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace ironwake::testing {
namespace {

void Reset(int fd) {
    linger hard{1, 0};  // an RST, as a broken link ends
    // Has to be set before the close: a zero linger time makes close drop unsent data and reset
    // the connection.
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    close(fd);
}

int ConnectTo(int port) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Moves what is there from `from` to `to`; false when either end is gone.
bool Move(int from, int to) {
    char buffer[16384];
    ssize_t n = read(from, buffer, sizeof buffer);
    // Zero is the end of the stream and counts as gone, just like an error.
    if (n <= 0) {
        return false;
    }
    // A write may take only part of the buffer, so the rest is offered again.
    for (ssize_t done = 0; done < n;) {
        ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
        if (w <= 0) {
            return false;
        }
        done += w;
    }
    return true;
}

}  // namespace

FaultProxy::FaultProxy(int targetPort) : m_target(targetPort) {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int on = 1;
    setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so bind picks a free one and getsockname tells which.
    socklen_t length = sizeof addr;
    if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0 ||
        pipe2(m_wake, O_CLOEXEC) != 0) {
        throw std::runtime_error("the fault proxy cannot listen");
    }
    m_port = ntohs(addr.sin_port);
    // Started last, when every descriptor the thread uses exists.
    m_thread = std::thread([this] { Run(); });
}

FaultProxy::~FaultProxy() {
    m_stop = true;
    (void)!write(m_wake[1], "x", 1);
    // Joined before the descriptors are closed, since Run uses them until it ends.
    m_thread.join();
    CloseAll();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

// Connections stay open and new ones are still accepted, but no bytes are moved; they wait in the
// sockets until Restore.
void FaultProxy::Stall() {
    m_mode = Mode::Stall;
    (void)!write(m_wake[1], "x", 1);
}

// Resets the present pairs and, until the mode changes, each new client as well.
void FaultProxy::Cut() {
    m_mode = Mode::Cut;
    (void)!write(m_wake[1], "x", 1);
}

// Pairs already cut do not come back; their clients have to connect again.
void FaultProxy::Restore() {
    m_mode = Mode::Pass;
    (void)!write(m_wake[1], "x", 1);
}

void FaultProxy::CloseAll() {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Pair& pair : m_pairs) {
        Reset(pair.client);
        Reset(pair.server);
    }
    m_pairs.clear();
}

void FaultProxy::Run() {
    while (!m_stop) {
        const Mode mode = m_mode.load();
        if (mode == Mode::Cut) {
            CloseAll();
        }
        std::vector<pollfd> fds = {{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        std::vector<Pair> pairs;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Copied so that the lock is not held while polling and moving data.
            pairs = m_pairs;
        }
        if (mode == Mode::Pass) {
            for (const Pair& pair : pairs) {
                fds.push_back({pair.client, POLLIN, 0});
                fds.push_back({pair.server, POLLIN, 0});
            }
        }
        // The timeout makes the loop look at the stop flag and the mode at least every 200 ms when
        // nothing happens.
        if (poll(fds.data(), fds.size(), 200) <= 0) {
            continue;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            // One read takes up to 64 wake bytes, so several quick mode changes cost one round.
            char drain[64];
            (void)!read(m_wake[0], drain, sizeof drain);
        }
        if ((fds[1].revents & POLLIN) != 0) {
            int client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ++m_accepted;
                // The mode is read afresh, since a cut may have come during the poll.
                int server = m_mode.load() == Mode::Cut ? -1 : ConnectTo(m_target);
                if (server < 0) {
                    Reset(client);
                } else {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_pairs.push_back({client, server});
                }
            }
        }
        std::vector<size_t> dead;
        // The first two entries are the pipe and the listener, so pair k has its client at 2 + 2k
        // and its server at 3 + 2k: entries 4 and 5 belong to pair 1.
        for (size_t i = 2; i + 1 < fds.size(); i += 2) {
            const Pair& pair = pairs[(i - 2) / 2];
            bool alive = true;
            // A hang-up or error is also passed to Move, whose read delivers any remaining data
            // before it reports the end.
            if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                alive = Move(pair.client, pair.server);
            }
            if (alive && (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                alive = Move(pair.server, pair.client);
            }
            if (!alive) {
                dead.push_back((i - 2) / 2);
            }
        }
        if (!dead.empty()) {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Erased from the back, so the smaller indices still fit: with 0 and 2 dead, 2 goes
            // first. A pair accepted in this round sits at the end and shifts none of them.
            for (auto it = dead.rbegin(); it != dead.rend(); ++it) {
                Pair pair = m_pairs[*it];
                close(pair.client);
                close(pair.server);
                m_pairs.erase(m_pairs.begin() + static_cast<long>(*it));
            }
        }
    }
}

}  // namespace ironwake::testing
