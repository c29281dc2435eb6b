/*
 * Ties a datagram endpoint to Qt's event loop. A read notifier hands each arriving text to the
 * handler, and a write notifier exists for a destination only while its queue waits for room, as
 * an idle socket is nearly always writable and would keep the loop busy. The endpoint reports
 * changes of the waiting set, and the write notifiers are then matched to it.
 */
#include "platform/transport/host_link.h"

#include <algorithm>

#include "platform/transport/runtime_dir.h"

namespace ironwake {

HostLink::HostLink(QObject* parent) : QObject(parent) {
    m_endpoint.onWaitingChanged = [this] { SyncWriteNotifiers(); };
    m_endpoint.onDestinationGone = [this](int64_t to) {
        if (onDestinationGone) {
            onDestinationGone(to);
        }
    };
}

// Must come before the members are destroyed: the endpoint goes last, and with texts still waiting
// it would call SyncWriteNotifiers on a map already gone.
HostLink::~HostLink() {
    Close();
}

bool HostLink::Open(int64_t ownHandle, std::string& error) {
    RuntimeDir dir = OpenRuntimeDir();
    if (!dir.ok) {
        error = dir.error;
        return false;
    }
    if (!m_endpoint.Bind(dir.path, ownHandle, error)) {
        return false;
    }
    m_readNotifier = std::make_unique<QSocketNotifier>(m_endpoint.ReadFd(), QSocketNotifier::Read);
    connect(m_readNotifier.get(), &QSocketNotifier::activated, this, [this] { ReadOne(); });
    return true;
}

void HostLink::Close() {
    // Notifiers go before the descriptors they watch are closed. If the endpoint then reports a
    // change, the waiting set is empty and none is made again.
    m_readNotifier.reset();
    m_writeNotifiers.clear();
    m_endpoint.Close();
}

void HostLink::ReadOne() {
    // One text per notification: the notifier fires again for the next one,
    // also from inside a nested event loop started by this text's handler.
    std::optional<DatagramEndpoint::Received> received = m_endpoint.ReceiveFrom();
    if (received && onTextFrom) {
        onTextFrom(received->text, received->pid);
    } else if (received && onText) {
        onText(received->text);
    }
}

// With descriptors 7 and 9 waiting and notifiers on 5 and 7, the first loop retires 5 and the
// second adds 9; 7 keeps its notifier.
void HostLink::SyncWriteNotifiers() {
    std::vector<int> waiting = m_endpoint.WaitingFds();
    for (auto it = m_writeNotifiers.begin(); it != m_writeNotifiers.end();) {
        if (std::find(waiting.begin(), waiting.end(), it->first) == waiting.end()) {
            // Deleted later: this may run inside the notifier's own signal.
            it->second->setEnabled(false);
            // release() hands the notifier to Qt; otherwise the erase below would delete it on the
            // spot.
            it->second.release()->deleteLater();
            it = m_writeNotifiers.erase(it);
        } else {
            ++it;
        }
    }
    for (int fd : waiting) {
        if (m_writeNotifiers.count(fd) != 0) {
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Write);
        connect(notifier.get(), &QSocketNotifier::activated, this,
                [this, fd] { m_endpoint.OnWritable(fd); });
        m_writeNotifiers[fd] = std::move(notifier);
    }
}

}  // namespace ironwake
