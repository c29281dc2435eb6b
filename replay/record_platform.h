#pragma once
// The platform a record is replayed on: nothing is sent, shown or heard; the
// log is kept line by line, and the clock is the record's own, moved on by
// the replay, so the game's waits fall due where they did in the match.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_platform.h"

namespace ironwake {

struct LoggedLine {
    ColorRef colour = 0;  // of its first piece
    std::string text;     // Windows-1252, without the line break
};

class RecordPlatform final : public IGamePlatform {
public:
    // Moves the clock to `ms`, running the waiting timer on the way when it
    // falls due.
    void AdvanceTo(int64_t ms);
    const std::vector<LoggedLine>& Log() const { return m_log; }

    bool PostToHost(int32_t, const std::string&) override { return true; }
    int64_t OwnWindowHandle() const override { return 1; }
    void EnableControl(int, bool) override {}
    void EnableMenuItem(int, bool) override {}
    void CheckMenuItem(int, bool) override {}
    void FocusControl(int) override {}
    void SetWindowIcons() override {}
    void LogInsertAtEnd(ColorRef colour, const std::string& text) override;
    void LogScrollToEnd() override {}
    std::string ChatInputText() const override { return {}; }
    void SetChatInputText(const std::string&) override {}
    void PlayerListChanged() override {}
    void Invalidate() override {}
    void FlashWindow() override {}
    // A watcher answers no shot and never pauses; should it, time moves on.
    void StartPauseTimer(int milliseconds, std::function<void()> onEnd) override {
        AdvanceTo(m_nowMs + milliseconds);
        if (onEnd) {
            onEnd();
        }
    }
    int64_t MonotonicMs() const override { return m_nowMs; }
    void StartTimer(int milliseconds, std::function<void()> onTimeout) override;
    void SetAimingCursor(bool) override {}
    void PlayWaveSound(int) override {}
    void MessageBox(const std::string&, const std::string&, bool) override {}
    void EndDialog(int) override {}
    bool WriteRegistryValue(const std::string&, const std::string&, const std::string&,
                            std::string& error) override {
        error = "a replay writes nothing";
        return false;
    }
    std::string OwnProgramPath() const override { return {}; }

private:
    int64_t m_nowMs = 0;
    int64_t m_dueMs = 0;
    std::function<void()> m_timer;
    std::vector<LoggedLine> m_log;
    bool m_lineOpen = false;
};

}  // namespace ironwake
