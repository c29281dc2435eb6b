/*
 * Writes trace lines to stderr when enabled, holding back log text until its line is complete.
 */
#include "platform/run/qt_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "protocol/host_text.h"

namespace ironwake {

bool HostTrace::EnabledByEnvironment() {
    const char* value = std::getenv("IRONWAKE_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

void HostTrace::Log(std::string_view text) {
    if (!m_enabled) {
        return;
    }
    // Pieces join up here: "ab" and then "c\r\nd" write "log: abc" and leave "d" waiting for its
    // own line end.
    m_pendingLog += text;
    size_t end;
    while ((end = m_pendingLog.find("\r\n")) != std::string::npos) {
        Line("log: ", std::string_view(m_pendingLog).substr(0, end));
        m_pendingLog.erase(0, end + 2);
    }
}

void HostTrace::Line(const char* prefix, std::string_view bytes) {
    if (!m_enabled) {
        return;
    }
    std::string line = prefix + VisibleText(bytes) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace ironwake
