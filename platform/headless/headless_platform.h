#pragma once
// The game's platform without a window, for computer players: posting goes
// through a function the program wires to its host link, the shot's pause is
// a timer that may be shortened, and everything visual or audible is left out. With
// IRONWAKE_TRACE=1 log lines and host texts are mirrored to stderr.
#include "engine/game_platform.h"
#include "platform/run/qt_game_run.h"

namespace ironwake {

class HeadlessPlatform final : public IGamePlatform, public QtGameRun {
public:
    // A pause of this length in place of every one the game asks for; -1
    // keeps the game's own.
    void SetPauseOverride(int milliseconds) { m_pauseOverrideMs = milliseconds; }

    bool PostToHost(int32_t hostWnd, const std::string& text) override;
    int64_t OwnWindowHandle() const override;
    void EnableControl(int, bool) override {}
    void EnableMenuItem(int, bool) override {}
    void CheckMenuItem(int, bool) override {}
    void FocusControl(int) override {}
    void SetWindowIcons() override {}
    void LogInsertAtEnd(ColorRef colour, const std::string& text) override;
    void LogScrollToEnd() override {}
    std::string ChatInputText() const override { return m_chatInput; }
    void SetChatInputText(const std::string& text) override { m_chatInput = text; }
    void PlayerListChanged() override {}
    void Invalidate() override {}
    void FlashWindow() override {}
    void StartPauseTimer(int milliseconds, std::function<void()> onPauseEnd) override;
    int64_t MonotonicMs() const override { return Now(); }
    void StartTimer(int milliseconds, std::function<void()> onTimeout) override {
        StartOneShot(milliseconds, std::move(onTimeout));
    }
    void SetAimingCursor(bool) override {}
    void PlayWaveSound(int) override {}
    // There is nobody to click it: the text goes to stderr.
    void MessageBox(const std::string& text, const std::string& caption, bool error) override;
    void EndDialog(int result) override;
    // A computer player never registers the game.
    bool WriteRegistryValue(const std::string& key, const std::string& name,
                            const std::string& value, std::string& error) override;
    std::string OwnProgramPath() const override { return {}; }

private:
    std::string m_chatInput;
    int m_pauseOverrideMs = -1;
};

}  // namespace ironwake
