#pragma once
// Lines typed on standard input, read on the event loop. The end of input
// only stops the reading: a room run without a terminal stays open.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>
#include <string>

namespace ironwake::zorvex {

class ConsoleReader : public QObject {
    Q_OBJECT
public:
    // False when there is nothing to read: no standard input, or a terminal
    // this process does not own (started in the background).
    bool Start();

    std::function<void(const std::string&)> onLine;

private:
    void ReadSome();

    std::unique_ptr<QSocketNotifier> m_notifier;
    std::string m_pending;
};

}  // namespace ironwake::zorvex
