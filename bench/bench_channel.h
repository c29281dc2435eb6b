#pragma once
// What the process benchmarks share: a monotonic clock, percentiles, and an
// endpoint pumped until a received text satisfies a test.
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/transport/datagram_endpoint.h"

namespace ironwake::bench {

using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Flushes what `endpoint` has queued and hands each received text to `take`
// until it returns true or `seconds` pass; false on the timeout.
inline bool PumpUntil(DatagramEndpoint& endpoint,
                      const std::function<bool(const std::string&)>& take, double seconds) {
    const auto start = Clock::now();
    for (;;) {
        while (std::optional<std::string> text = endpoint.ReceiveOne()) {
            if (take(*text)) {
                return true;
            }
        }
        if (SecondsSince(start) > seconds) {
            return false;
        }
        std::vector<pollfd> fds = {{endpoint.ReadFd(), POLLIN, 0}};
        for (int fd : endpoint.WaitingFds()) {
            fds.push_back({fd, POLLOUT, 0});
        }
        poll(fds.data(), fds.size(), 50);
        for (size_t i = 1; i < fds.size(); ++i) {
            if ((fds[i].revents & POLLOUT) != 0) {
                endpoint.OnWritable(fds[i].fd);
            }
        }
    }
}

}  // namespace ironwake::bench
