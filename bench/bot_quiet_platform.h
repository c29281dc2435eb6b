/*
 * Answers the game's platform calls with fixed values and drops its output, so game code can run
 * with no window, host or event loop. Time stands still, and of the two kinds of timer only the
 * pause ever calls back.
 */
#pragma once
// A platform that does nothing: enough for the game's placement to run
// without a window in the simulation.
#include "engine/game_platform.h"

namespace ironwake::bench {

class QuietPlatform final : public IGamePlatform {
public:
    bool PostToHost(int32_t, const std::string&) override { return true; }
    int64_t OwnWindowHandle() const override { return 1; }
    void EnableControl(int, bool) override {}
    void EnableMenuItem(int, bool) override {}
    void CheckMenuItem(int, bool) override {}
    void FocusControl(int) override {}
    void SetWindowIcons() override {}
    void LogInsertAtEnd(ColorRef, const std::string&) override {}
    void LogScrollToEnd() override {}
    std::string ChatInputText() const override { return {}; }
    void SetChatInputText(const std::string&) override {}
    void PlayerListChanged() override {}
    void Invalidate() override {}
    void FlashWindow() override {}
    // The callback runs inside this call, so whatever waits for the pause is done before the
    // caller's next line. An empty function is skipped, since calling one would throw.
    void StartPauseTimer(int, std::function<void()> onEnd) override {
        if (onEnd) {
            onEnd();
        }
    }
    int64_t MonotonicMs() const override { return 0; }
    // The callback is dropped, so nothing that depends on this timer happens.
    void StartTimer(int, std::function<void()>) override {}
    void SetAimingCursor(bool) override {}
    void PlayWaveSound(int) override {}
    void MessageBox(const std::string&, const std::string&, bool) override {}
    void EndDialog(int) override {}
    bool WriteRegistryValue(const std::string&, const std::string&, const std::string&,
                            std::string&) override {
        return false;
    }
    std::string OwnProgramPath() const override { return {}; }
};

}  // namespace ironwake::bench
