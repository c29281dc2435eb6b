#pragma once
// Brings the signals the host acts on into its event loop: the handler only
// writes the signal's number into a pipe, and a notifier reads it there.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

namespace ironwake::zorvex {

class SignalPipe : public QObject {
    Q_OBJECT
public:
    ~SignalPipe() override;

    // Catches SIGINT, SIGTERM and SIGCHLD and ignores SIGPIPE.
    bool Install(std::string& error);

    std::function<void(int)> onSignal;

private:
    void ReadSignals();

    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace ironwake::zorvex
