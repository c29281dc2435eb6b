#pragma once
// A TCP relay on loopback for tests of lost connections (its sockets are
// not inherited by processes started later): clients connect to
// Port() and each connection is relayed to the target. It can stall every
// connection (bytes wait, as over a link that drops packets, and flow again
// on Restore), cut them (reset at once, and new ones refused until Restore)
// and restore.
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace ironwake::testing {

class FaultProxy {
public:
    explicit FaultProxy(int targetPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int Port() const { return m_port; }
    void Stall();
    void Cut();
    void Restore();
    // Connections accepted so far.
    int Accepted() const { return m_accepted.load(); }

private:
    enum class Mode { Pass, Stall, Cut };
    struct Pair {
        int client;
        int server;
    };
    void Run();
    void CloseAll();

    int m_target;
    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<Mode> m_mode{Mode::Pass};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_accepted{0};
    std::mutex m_mutex;
    std::vector<Pair> m_pairs;
    std::thread m_thread;
};

}  // namespace ironwake::testing
