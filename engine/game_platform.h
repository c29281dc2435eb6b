#pragma once
// The one narrow interface through which the game reaches its platform: the
// Qt window in the program, a fake in the tests, a headless one for bots.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/ui/log_palette.h"

namespace ironwake {

class IGamePlatform {
public:
    virtual ~IGamePlatform() = default;

    // Host link. Posts one text (at most 255 bytes) to a host window handle;
    // never blocks. Returns false when it was not sent.
    virtual bool PostToHost(int32_t hostWnd, const std::string& text) = 0;
    // This window's handle, as the host learns it from the identification.
    virtual int64_t OwnWindowHandle() const = 0;

    // Controls and menu.
    virtual void EnableControl(int controlId, bool enable) = 0;
    virtual void EnableMenuItem(int commandId, bool enable) = 0;
    virtual void CheckMenuItem(int commandId, bool check) = 0;
    virtual void FocusControl(int controlId) = 0;
    virtual void SetWindowIcons() = 0;

    // The log: appends Windows-1252 text in a colour at the end; scrolls to it.
    virtual void LogInsertAtEnd(ColorRef colour, const std::string& text) = 0;
    virtual void LogScrollToEnd() = 0;

    // The chat input's text, Windows-1252.
    virtual std::string ChatInputText() const = 0;
    virtual void SetChatInputText(const std::string& text) = 0;

    // The player-list widget mirrors the model; called after every change.
    virtual void PlayerListChanged() = 0;

    // Window.
    virtual void Invalidate() = 0;
    virtual void FlashWindow() = 0;
    // The defender's pause before it judges a shot: calls `onEnd` once, on
    // the window's thread, after the given time, host texts arriving in the
    // meantime as ever. Apart from the timer below; never once the game ended.
    virtual void StartPauseTimer(int milliseconds, std::function<void()> onEnd) = 0;
    // Milliseconds on a clock that never goes back.
    virtual int64_t MonotonicMs() const = 0;
    // Calls `onTimeout` once, on the window's thread, after the given time;
    // a new call replaces the one waiting, and an empty function cancels it.
    virtual void StartTimer(int milliseconds, std::function<void()> onTimeout) = 0;
    virtual void SetAimingCursor(bool aiming) = 0;
    virtual void PlayWaveSound(int resourceId) = 0;
    virtual void MessageBox(const std::string& text, const std::string& caption, bool error) = 0;
    virtual void EndDialog(int result) = 0;

    // Registration. Writes a string value under a key of the registry; on
    // failure returns false and says why in `error`.
    virtual bool WriteRegistryValue(const std::string& key, const std::string& name,
                                    const std::string& value, std::string& error) = 0;
    virtual std::string OwnProgramPath() const = 0;
};

}  // namespace ironwake
