#pragma once
// SIGTERM and SIGINT end the program through its event loop, so that it ends
// as it does when the window closes (the host endpoint file is removed).
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace ironwake {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    ~QuitSignals() override;
    // `onSignal` runs on the event loop with the signal's number.
    bool Install(std::function<void(int)> onSignal);

private:
    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace ironwake
