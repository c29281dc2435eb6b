/*
 * Sends and receives short texts over non-blocking Unix datagram sockets: one bound socket for
 * reading and one connected socket per destination, opened at the first post to it. A post joins
 * the destination's queue and is sent at once if nothing waits ahead of it; when the receiver is
 * full the rest stays until the event loop reports the descriptor writable. A failed send drops
 * the destination with its queue, and a later post connects anew. The callbacks run synchronously
 * inside these methods, after the destination map has been updated.
 */
#include "platform/transport/datagram_endpoint.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/transport/runtime_dir.h"

namespace ironwake {
namespace {

// Counted in bytes, without a closing zero; both sending and receiving hold to it.
constexpr size_t kMaxText = 255;

// The path must leave room for its closing zero: with Linux's 108-byte sun_path, 107 characters
// fit and 108 are refused.
bool FillAddress(const std::string& path, sockaddr_un& addr) {
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        return false;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

DatagramEndpoint::~DatagramEndpoint() {
    Close();
}

// Whatever was bound before is closed first, even if this attempt then fails. The members are set
// after bind succeeds, so a failure leaves the endpoint unbound.
bool DatagramEndpoint::Bind(const std::string& dir, int64_t handle, std::string& error) {
    Close();
    std::string path = EndpointPath(dir, handle);
    sockaddr_un addr{};
    if (!FillAddress(path, addr)) {
        error = "endpoint path too long: " + path;
        return false;
    }
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot create socket: ") + std::strerror(errno);
        return false;
    }
    // bind refuses a path that exists, even when no process has that socket open any more.
    unlink(path.c_str());  // a stale endpoint of an earlier process with our pid
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        error = "cannot bind " + path + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    m_fd = fd;
    m_dir = dir;
    m_path = path;
    return true;
}

void DatagramEndpoint::Close() {
    for (auto& [to, dest] : m_destinations) {
        if (dest.fd >= 0) {
            close(dest.fd);
        }
    }
    // Asked before the map is cleared, but reported at the end, when the listener's call to
    // WaitingFds gives an empty list.
    bool hadWaiting = !WaitingFds().empty();
    m_destinations.clear();
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_path.c_str());
        m_fd = -1;
    }
    if (hadWaiting && onWaitingChanged) {
        onWaitingChanged();
    }
}

// The option belongs to the socket, so call this after Bind, and again after each new Bind.
bool DatagramEndpoint::PassCredentials(std::string& error) {
    int on = 1;
    if (m_fd < 0 || setsockopt(m_fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on) != 0) {
        error = std::string("cannot learn the senders of datagrams: ") +
                (m_fd < 0 ? "the endpoint is not bound" : std::strerror(errno));
        return false;
    }
    return true;
}

std::optional<DatagramEndpoint::Received> DatagramEndpoint::ReceiveFrom() {
    if (m_fd < 0) {
        return std::nullopt;
    }
    char buffer[kMaxText + 2];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    for (;;) {
        iovec iov{buffer, sizeof buffer};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // MSG_TRUNC makes the result the datagram's real length rather than the part that fitted:
        // one of 300 bytes gives 300 and is dropped, though the buffer holds 257.
        ssize_t n = recvmsg(m_fd, &msg, MSG_TRUNC | MSG_CMSG_CLOEXEC);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // An empty socket (EAGAIN) and a real error look the same to the caller.
            return std::nullopt;
        }
        if (static_cast<size_t>(n) > kMaxText) {
            ++m_droppedOversize;
            continue;
        }
        Received received;
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS &&
                c->cmsg_len >= CMSG_LEN(sizeof(ucred))) {
                ucred cred{};
                std::memcpy(&cred, CMSG_DATA(c), sizeof cred);
                received.pid = cred.pid;
            } else if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_RIGHTS) {
                // Descriptors nobody asked for would stay open here.
                size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                // The kernel has already opened these in this process. On 64-bit Linux two
                // descriptors give a length of 24 and a header of 16, so 8 / 4 = 2 to close.
                for (size_t i = 0; i < count; ++i) {
                    int fd = -1;
                    std::memcpy(&fd, CMSG_DATA(c) + i * sizeof(int), sizeof fd);
                    close(fd);
                }
            }
        }
        received.text.assign(buffer, static_cast<size_t>(n));
        // "ab", a zero byte and "cd" come out as "ab". An empty datagram is still returned, as an
        // empty text.
        size_t zero = received.text.find('\0');
        if (zero != std::string::npos) {
            received.text.resize(zero);
        }
        return received;
    }
}

std::optional<std::string> DatagramEndpoint::ReceiveOne() {
    std::optional<Received> received = ReceiveFrom();
    if (!received) {
        return std::nullopt;
    }
    return std::move(received->text);
}

bool DatagramEndpoint::Post(int64_t to, const std::string& text) {
    if (to <= 0 || text.size() > kMaxText || m_dir.empty()) {
        return false;
    }
    auto [it, fresh] = m_destinations.try_emplace(to);
    Destination& dest = it->second;
    if (dest.fd < 0) {
        sockaddr_un addr{};
        int fd = -1;
        if (FillAddress(EndpointPath(m_dir, to), addr)) {
            fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        }
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            if (fd >= 0) {
                close(fd);
            }
            // Erased before the callback, so a handler that posts to the same handle starts from a
            // fresh entry.
            m_destinations.erase(it);
            if (onDestinationGone) {
                onDestinationGone(to);
            }
            return false;
        }
        dest.fd = fd;
    }
    bool wasWaiting = !dest.queue.empty();
    dest.queue.push_back(text);
    if (wasWaiting) {
        return true;  // keeps the order behind what already waits
    }
    if (!Flush(to, dest)) {
        Drop(to);
        return false;
    }
    // The queue was empty before this text, so its descriptor has just joined the waiting set. If
    // A is sent and B finds the receiver full, B is reported here; a following C queues behind it
    // without a second report.
    if (!dest.queue.empty() && onWaitingChanged) {
        onWaitingChanged();
    }
    return true;
}

// True with a non-empty queue means the receiver is full and the rest must wait. A datagram goes
// out whole or not at all, so a text leaves the queue only once sent.
bool DatagramEndpoint::Flush(int64_t /*to*/, Destination& dest) {
    while (!dest.queue.empty()) {
        const std::string& text = dest.queue.front();
        ssize_t n = send(dest.fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (n >= 0) {
            dest.queue.pop_front();
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return true;
        }
        return false;  // ECONNREFUSED, ENOENT: the receiver is gone
    }
    return true;
}

void DatagramEndpoint::Drop(int64_t to) {
    auto it = m_destinations.find(to);
    if (it == m_destinations.end()) {
        return;
    }
    bool wasWaiting = !it->second.queue.empty();
    close(it->second.fd);
    m_destinations.erase(it);
    // The waiting change is told before the loss. The closed descriptor's number can be reused by
    // the next socket, so a watcher must let go of it before a handler opens another.
    if (wasWaiting && onWaitingChanged) {
        onWaitingChanged();
    }
    if (onDestinationGone) {
        onDestinationGone(to);
    }
}

std::vector<int> DatagramEndpoint::WaitingFds() const {
    std::vector<int> fds;
    for (const auto& [to, dest] : m_destinations) {
        if (!dest.queue.empty()) {
            fds.push_back(dest.fd);
        }
    }
    return fds;
}

void DatagramEndpoint::OnWritable(int fd) {
    for (auto& [to, dest] : m_destinations) {
        if (dest.fd != fd) {
            continue;
        }
        // A copy, since Drop erases the map entry that `to` refers to. For the same reason the
        // loop is left right after, not continued.
        int64_t handle = to;
        if (!Flush(handle, dest)) {
            Drop(handle);
        } else if (dest.queue.empty() && onWaitingChanged) {
            onWaitingChanged();
        }
        return;
    }
}

// 0 stands both for an unknown destination and for one whose queue has been sent.
size_t DatagramEndpoint::QueuedFor(int64_t to) const {
    auto it = m_destinations.find(to);
    return it == m_destinations.end() ? 0 : it->second.queue.size();
}

}  // namespace ironwake
