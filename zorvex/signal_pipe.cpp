#include "zorvex/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace ironwake::zorvex {
namespace {

int g_pipe[2] = {-1, -1};

void OnSignal(int signo) {
    int saved = errno;
    auto byte = static_cast<unsigned char>(signo);
    // A full pipe drops the byte; one waiting byte of a kind is enough.
    ssize_t ignored = write(g_pipe[1], &byte, 1);
    (void)ignored;
    errno = saved;
}

}  // namespace

SignalPipe::~SignalPipe() {
    m_notifier.reset();
}

bool SignalPipe::Install(std::string& error) {
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    for (int signo : {SIGINT, SIGTERM, SIGCHLD}) {
        sigaction(signo, &action, nullptr);
    }
    // Writing to a closed output must not kill the room and leave its games
    // behind; the games get the default back when they are started.
    signal(SIGPIPE, SIG_IGN);
    m_notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { ReadSignals(); });
    return true;
}

void SignalPipe::ReadSignals() {
    unsigned char bytes[64];
    ssize_t n = read(g_pipe[0], bytes, sizeof bytes);
    for (ssize_t i = 0; i < n; ++i) {
        if (onSignal) {
            onSignal(bytes[i]);
        }
    }
}

}  // namespace ironwake::zorvex
