/*
 * Start watches standard input from the event loop, and each activation does one read and hands
 * complete lines to onLine without their newline. Bytes after the last newline wait in m_pending
 * for the next read, or go out as a last line when input ends.
 */
#include "zorvex/console_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ironwake::zorvex {

bool ConsoleReader::Start() {
    if (fcntl(STDIN_FILENO, F_GETFD) < 0) {
        return false;
    }
    // Reading a terminal from the background would stop the whole room.
    if (isatty(STDIN_FILENO) != 0 && tcgetpgrp(STDIN_FILENO) != getpgrp()) {
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] { ReadSome(); });
    return true;
}

void ConsoleReader::ReadSome() {
    char buffer[4096];
    // Read once per activation: a second read could find nothing waiting and block the event loop.
    ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (n <= 0) {
        // At end of input the descriptor stays readable, so an enabled notifier would fire without
        // end.
        m_notifier->setEnabled(false);
        if (!m_pending.empty() && onLine) {
            std::string last;
            last.swap(m_pending);
            onLine(last);
        }
        return;
    }
    m_pending.append(buffer, static_cast<size_t>(n));
    size_t end;
    while ((end = m_pending.find('\n')) != std::string::npos) {
        std::string line = m_pending.substr(0, end);
        m_pending.erase(0, end + 1);
        if (onLine) {
            onLine(line);
        }
    }
}

}  // namespace ironwake::zorvex
