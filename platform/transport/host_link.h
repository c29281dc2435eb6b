#pragma once
// The host channel on a Qt event loop: the endpoint's socket watched by
// socket notifiers on the GUI thread. One datagram is read per notification,
// and the read notifier stays enabled while it is handled, so texts that
// arrive during a nested pause are handled inside it.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/transport/datagram_endpoint.h"

namespace ironwake {

class HostLink : public QObject {
    Q_OBJECT
public:
    explicit HostLink(QObject* parent = nullptr);
    ~HostLink() override;

    // Opens the runtime folder and binds this window's endpoint. On failure
    // the link stays closed and posting does nothing.
    bool Open(int64_t ownHandle, std::string& error);
    bool IsOpen() const { return m_endpoint.IsBound(); }
    void Close();

    bool Post(int64_t to, const std::string& text) { return m_endpoint.Post(to, text); }
    DatagramEndpoint& Endpoint() { return m_endpoint; }

    // Each received text, on the GUI thread.
    std::function<void(const std::string&)> onText;
    // The same with the sending process, for a link whose endpoint passes
    // credentials; when set it is called in place of onText.
    std::function<void(const std::string&, int64_t pid)> onTextFrom;
    // A destination that does not exist any more.
    std::function<void(int64_t)> onDestinationGone;

private:
    void ReadOne();
    void SyncWriteNotifiers();

    DatagramEndpoint m_endpoint;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_writeNotifiers;
};

}  // namespace ironwake
