#pragma once
// A flood of junk datagrams at an endpoint, as any process of this user could
// send: random bytes rich in the channel's separators and zeros, empty ones,
// and some too long for the channel. Seeded, so a failure repeats.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace ironwake::testing {

inline std::string JunkDatagram(std::mt19937& rng) {
    static const char kFavoured[] = {'\xFF', '\xFE', '\0', 'G', 'C', 'f', 'i', 'r', 'e'};
    size_t length;
    switch (rng() % 50) {
        case 0:
            length = 256 + rng() % 4000;  // over the channel's limit
            break;
        case 1:
            length = 0;
            break;
        default:
            length = 1 + rng() % 255;
    }
    std::string bytes(length, '\0');
    for (char& byte : bytes) {
        byte = rng() % 4 == 0 ? kFavoured[rng() % sizeof kFavoured] : static_cast<char>(rng());
    }
    return bytes;
}

// Sends `count` junk datagrams to the socket at `path`, each waiting for room
// in the receiver's queue as a real sender would. Returns how many were taken,
// and stops at the first that is not taken within five seconds.
inline int FloodEndpoint(const std::string& path, int count, uint32_t seed,
                         std::string* error = nullptr) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    timeval patience{5, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    int sendBuffer = 1 << 20;
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (error != nullptr) {
            *error = path + ": " + std::strerror(errno);
        }
        if (fd >= 0) {
            close(fd);
        }
        return 0;
    }
    std::mt19937 rng(seed);
    int sent = 0;
    // One far beyond any buffer a text could need.
    std::string huge(60000, '\xFF');
    for (; sent < count; ++sent) {
        const std::string bytes = sent == count / 2 ? huge : JunkDatagram(rng);
        ssize_t n;
        do {
            n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            if (error != nullptr) {
                *error = "datagram " + std::to_string(sent) + ": " + std::strerror(errno);
            }
            break;
        }
    }
    close(fd);
    return sent;
}

}  // namespace ironwake::testing
