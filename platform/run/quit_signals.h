#pragma once
// Brings signals into the event loop: the handler only writes the signal's
// number into a socket pair, and a notifier reads it there. SIGTERM and
// SIGINT so end a game as the window's closing does (the host endpoint file
// is removed); the host stand-in also hears of its children's ends.
#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace ironwake {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    ~QuitSignals() override;
    // Catches SIGTERM and SIGINT; `onSignal` runs on the event loop with the
    // signal's number.
    bool Install(std::function<void(int)> onSignal);
    // The same for the signals `numbers`; the default handling comes back with the end
    // of this object. One may be installed at a time.
    bool Install(std::initializer_list<int> numbers, std::function<void(int)> onSignal,
                 std::string& error);

private:
    std::function<void(int)> m_onSignal;
    std::vector<int> m_signals;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace ironwake
