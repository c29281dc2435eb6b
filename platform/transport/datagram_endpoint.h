#pragma once
// A window's endpoint on the host channel: a Unix datagram socket bound at
// D/wnd-<handle>, and an ordered outgoing queue per destination so a busy
// receiver never loses a message. Plain POSIX; an event loop watches the
// descriptors (see HostLink for the Qt one).
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ironwake {

class DatagramEndpoint {
public:
    DatagramEndpoint() = default;
    ~DatagramEndpoint();
    DatagramEndpoint(const DatagramEndpoint&) = delete;
    DatagramEndpoint& operator=(const DatagramEndpoint&) = delete;

    // Binds D/wnd-<handle> in `dir`, removing a stale file of that name.
    bool Bind(const std::string& dir, int64_t handle, std::string& error);
    // Closes every socket and removes the endpoint file.
    void Close();
    bool IsBound() const { return m_fd >= 0; }
    int ReadFd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    const std::string& Dir() const { return m_dir; }

    // Has the kernel tell each received datagram's sending process, which
    // that process cannot forge (the host checks who speaks for which game).
    bool PassCredentials(std::string& error);

    struct Received {
        std::string text;
        int64_t pid = 0;  // the sender's process; 0 without PassCredentials
    };
    // One pending datagram as text (cut at its first zero byte), or nothing
    // when none is pending. Datagrams over 255 bytes are dropped and counted.
    std::optional<Received> ReceiveFrom();
    std::optional<std::string> ReceiveOne();
    uint64_t DroppedOversize() const { return m_droppedOversize; }

    // Queues `text` for handle `to` and sends what the receiver can take now.
    // False when nothing will be sent: handle 0 or below, a text over 255
    // bytes, or a destination that does not exist.
    bool Post(int64_t to, const std::string& text);

    // Descriptors of destinations whose queue waits for room; watch them for
    // writability and call OnWritable.
    std::vector<int> WaitingFds() const;
    void OnWritable(int fd);
    // Texts still queued for a destination.
    size_t QueuedFor(int64_t to) const;

    // Called when the set of WaitingFds changes.
    std::function<void()> onWaitingChanged;
    // Called when a destination turns out not to exist; its queue is dropped.
    std::function<void(int64_t)> onDestinationGone;

private:
    struct Destination {
        int fd = -1;
        std::deque<std::string> queue;
    };
    // Sends from the front of the queue until it is empty or the receiver is
    // full; returns false when the destination is gone.
    bool Flush(int64_t to, Destination& dest);
    void Drop(int64_t to);

    int m_fd = -1;
    std::string m_dir;
    std::string m_path;
    std::map<int64_t, Destination> m_destinations;
    uint64_t m_droppedOversize = 0;
};

}  // namespace ironwake
