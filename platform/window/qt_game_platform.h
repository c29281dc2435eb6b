/*
 * Stands between the game, which sees only the IGamePlatform interface, and the Qt window that
 * shows it. Requests about controls, log and sound are answered with the window and the media,
 * while the clock, the timers, posting and the end of the game rest on the inherited QtGameRun.
 * The platform is built before the window and is given it afterwards through SetWindow.
 */
#pragma once
// The game's platform on Qt: the window's controls, the log, the shot's
// pause, the registry file, and posting to the host through a function the
// program wires to its host link.
#include "engine/game_platform.h"
#include "platform/run/qt_game_run.h"
#include "platform/window/qt_game_media.h"

namespace ironwake {

class QtGameWindow;

class QtGamePlatform : public IGamePlatform, public QtGameRun {
public:
    explicit QtGamePlatform(const GameMedia& media);

    // The window needs the game and the game needs this platform, so the window cannot be a
    // constructor argument. The pointer is not owned, and it must be set before the game asks for
    // anything on the window.
    void SetWindow(QtGameWindow* window) { m_window = window; }

    bool PostToHost(int32_t hostWnd, const std::string& text) override;
    int64_t OwnWindowHandle() const override;
    void EnableControl(int controlId, bool enable) override;
    void EnableMenuItem(int commandId, bool enable) override;
    void CheckMenuItem(int commandId, bool check) override;
    void FocusControl(int controlId) override;
    void SetWindowIcons() override;
    void LogInsertAtEnd(ColorRef colour, const std::string& text) override;
    void LogScrollToEnd() override;
    std::string ChatInputText() const override;
    void SetChatInputText(const std::string& text) override;
    void PlayerListChanged() override;
    void Invalidate() override;
    void FlashWindow() override;
    void StartPauseTimer(int milliseconds, std::function<void()> onPauseEnd) override;
    int64_t MonotonicMs() const override { return Now(); }
    void StartTimer(int milliseconds, std::function<void()> onTimeout) override {
        StartOneShot(milliseconds, std::move(onTimeout));
    }
    void SetAimingCursor(bool aiming) override;
    void PlayWaveSound(int resourceId) override;
    void MessageBox(const std::string& text, const std::string& caption, bool error) override;
    void EndDialog(int result) override;
    bool WriteRegistryValue(const std::string& key, const std::string& name,
                            const std::string& value, std::string& error) override;
    std::string OwnProgramPath() const override;

private:
    // Held by reference: the media must outlive the platform, which is why a session declares its
    // media first.
    const GameMedia& m_media;
    QtGameWindow* m_window = nullptr;
};

}  // namespace ironwake
