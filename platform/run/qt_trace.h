#pragma once
// With IRONWAKE_TRACE=1 the program mirrors each log line and each host text
// sent or received to stderr, one line each, separators shown visibly.
#include <string>
#include <string_view>

namespace ironwake {

class HostTrace {
public:
    explicit HostTrace(bool enabled) : m_enabled(enabled) {}
    static bool EnabledByEnvironment();

    bool Enabled() const { return m_enabled; }
    // Log insertions may be parts of a line; whole lines are written.
    void Log(std::string_view text);
    void Sent(std::string_view text) { Line("send: ", text); }
    void Received(std::string_view text) { Line("recv: ", text); }

private:
    void Line(const char* prefix, std::string_view bytes);

    bool m_enabled;
    std::string m_pendingLog;
};

}  // namespace ironwake
