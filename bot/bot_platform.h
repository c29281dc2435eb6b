#pragma once
// What a computer player's match needs of the world around it: the host, a
// clock, the match's two timers and a log. No window, no sound.
#include <cstdint>
#include <functional>
#include <string>

namespace ironwake::bot {

class IBotPlatform {
public:
    virtual ~IBotPlatform() = default;
    // Sends one whole host text; false when it did not go.
    virtual bool PostToHost(int32_t hostWnd, const std::string& text) = 0;
    // The handle the host knows this instance by.
    virtual int64_t OwnWindowHandle() const = 0;
    virtual int64_t MonotonicMs() const = 0;
    // A new call replaces the one waiting.
    virtual void StartTimer(int milliseconds, std::function<void()> onTimeout) = 0;
    virtual void StartPauseTimer(int milliseconds, std::function<void()> onEnd) = 0;
    // A whole log line, ending in "\r\n".
    virtual void LogText(const std::string& text) = 0;
};

}  // namespace ironwake::bot
