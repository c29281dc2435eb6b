/*
 * Turns Unix signals into ordinary callbacks on the event loop, outside signal context. The socket
 * pair is shared by the whole process, so Install refuses while one object holds it, and that
 * object's destructor gives it up.
 */
#include "platform/run/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ironwake {
namespace {

// [0] read by the event loop, [1] written by the handler.
int g_signalPipe[2] = {-1, -1};

void OnQuitSignal(int signal) {
    // write may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // Nothing but a write is safe here; a full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t written = write(g_signalPipe[1], &number, 1);
    errno = saved;
}

}  // namespace

QuitSignals::~QuitSignals() {
    // Only a successful Install sets m_notifier, so an object that was refused leaves the holder's
    // pair alone.
    if (g_signalPipe[0] >= 0 && m_notifier) {
        for (int number : m_signals) {
            // Handlers go first, so that none is left to write to a closed descriptor.
            signal(number, SIG_DFL);
        }
        m_notifier.reset();
        close(g_signalPipe[0]);
        close(g_signalPipe[1]);
        g_signalPipe[0] = g_signalPipe[1] = -1;
    }
}

bool QuitSignals::Install(std::function<void(int)> onSignal) {
    std::string error;
    return Install({SIGTERM, SIGINT}, std::move(onSignal), error);
}

bool QuitSignals::Install(std::initializer_list<int> numbers, std::function<void(int)> onSignal,
                          std::string& error) {
    if (g_signalPipe[0] >= 0) {
        error = "the signals are caught already";
        return false;
    }
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    m_onSignal = std::move(onSignal);
    m_signals.assign(numbers.begin(), numbers.end());
    m_notifier = std::make_unique<QSocketNotifier>(g_signalPipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        // One activation may cover several signals; the non-blocking read fails once the bytes are
        // used up, which ends the loop.
        while (read(g_signalPipe[0], &number, 1) == 1) {
            if (m_onSignal) {
                m_onSignal(number);
            }
        }
    });

    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // A stopped child is no news; only its end is.
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    // Handlers come last, when the pair and its reader already exist.
    for (int number : m_signals) {
        sigaction(number, &action, nullptr);
    }
    return true;
}

}  // namespace ironwake
