#pragma once
// Waits for the next text an endpoint receives.
#include <poll.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/transport/datagram_endpoint.h"

namespace ironwake::testing {

// The next text `endpoint` receives, waiting up to `ms`.
inline std::optional<std::string> ReceiveWithin(DatagramEndpoint& endpoint, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (std::optional<std::string> text = endpoint.ReceiveOne()) {
            return text;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        pollfd p{endpoint.ReadFd(), POLLIN, 0};
        poll(&p, 1, static_cast<int>(left.count()));
    }
}

}  // namespace ironwake::testing
