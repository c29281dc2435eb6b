#pragma once
// The computer player's platform: posting goes through a function the program
// wires to its host link, the shot's pause is a timer that may be shortened,
// and there is no window, no sound. With IRONWAKE_TRACE=1 log lines and host
// texts are mirrored to stderr.
#include "bot/bot_platform.h"
#include "platform/run/qt_game_run.h"

namespace ironwake {

class HeadlessPlatform final : public bot::IBotPlatform, public QtGameRun {
public:
    // A pause of this length in place of every one the game asks for; -1
    // keeps the game's own.
    void SetPauseOverride(int milliseconds) { m_pauseOverrideMs = milliseconds; }

    bool PostToHost(int32_t hostWnd, const std::string& text) override;
    int64_t OwnWindowHandle() const override;
    int64_t MonotonicMs() const override { return Now(); }
    void StartTimer(int milliseconds, std::function<void()> onTimeout) override {
        StartOneShot(milliseconds, std::move(onTimeout));
    }
    void StartPauseTimer(int milliseconds, std::function<void()> onPauseEnd) override;
    void LogText(const std::string& text) override { Trace().Log(text); }

    // Ends the run with this status; nothing leaves after it.
    void End(int result);

private:
    int m_pauseOverrideMs = -1;
};

}  // namespace ironwake
