#pragma once
// Polls a condition until it holds or time runs out.
#include <chrono>
#include <functional>
#include <thread>

namespace ironwake::testing {

inline bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace ironwake::testing
