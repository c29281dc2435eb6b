#pragma once
// A platform that records everything the game asks of it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bot/bot_platform.h"
#include "engine/game_platform.h"
#include "res/resource_ids.h"

namespace ironwake::testing {

struct LogInsertion {
    ColorRef colour;
    std::string text;
    bool operator==(const LogInsertion&) const = default;
};

struct MessageBoxShown {
    std::string text;
    std::string caption;
    bool error;
};

struct RegistryWrite {
    std::string key;
    std::string name;
    std::string value;
};

// A computer player's seat runs on it too: the two interfaces share their
// host, clock and timers, and its log lines are recorded as events.
class FakePlatform : public IGamePlatform, public bot::IBotPlatform {
public:
    FakePlatform();

    bool PostToHost(int32_t hostWnd, const std::string& text) override;
    int64_t OwnWindowHandle() const override { return handle; }
    void EnableControl(int controlId, bool enable) override { controlEnabled[controlId] = enable; }
    void EnableMenuItem(int commandId, bool enable) override { menuEnabled[commandId] = enable; }
    void CheckMenuItem(int commandId, bool check) override { menuChecked[commandId] = check; }
    void FocusControl(int controlId) override { focus = controlId; }
    void SetWindowIcons() override { ++iconSets; }
    void LogInsertAtEnd(ColorRef colour, const std::string& text) override;
    void LogScrollToEnd() override { ++logScrolls; }
    void LogText(const std::string& text) override { LogInsertAtEnd(LOG_EVENT, text); }
    std::string ChatInputText() const override { return chatInput; }
    void SetChatInputText(const std::string& text) override { chatInput = text; }
    void PlayerListChanged() override { ++playerListChanges; }
    void Invalidate() override { ++invalidations; }
    void FlashWindow() override { ++flashes; }
    void StartPauseTimer(int milliseconds, std::function<void()> onEnd) override;
    // Ends the pause waiting: runs `onPump`, then the game's end of it. False
    // when none waits.
    bool EndPause();
    int64_t MonotonicMs() const override { return nowMs; }
    void StartTimer(int milliseconds, std::function<void()> onTimeout) override;
    // Moves the clock on and runs the timer if it falls due.
    void AdvanceClock(int64_t milliseconds);
    void SetAimingCursor(bool aiming_) override { aiming = aiming_; }
    void PlayWaveSound(int resourceId) override { sounds.push_back(resourceId); }
    void MessageBox(const std::string& text, const std::string& caption, bool error) override {
        boxes.push_back({text, caption, error});
    }
    void EndDialog(int result) override { endDialogResult = result; }
    bool WriteRegistryValue(const std::string& key, const std::string& name,
                            const std::string& value, std::string& error) override;
    std::string OwnProgramPath() const override { return programPath; }

    // The log as one text, and its lines (insertions joined, split at "\r\n").
    std::string LogText() const;
    std::vector<LogInsertion> LogLines() const;

    // Sent envelopes.
    struct Post {
        int32_t hostWnd;
        std::string text;
    };
    std::vector<Post> posts;
    bool postResult = true;
    int64_t handle = 4242;

    std::map<int, bool> controlEnabled;
    std::map<int, bool> menuEnabled;
    std::map<int, bool> menuChecked;
    int focus = 0;
    int iconSets = 0;
    std::vector<LogInsertion> log;  // one entry per insertion
    int logScrolls = 0;
    std::string chatInput;
    int playerListChanges = 0;
    int invalidations = 0;
    int flashes = 0;
    std::vector<int> pumps;  // the pauses' milliseconds, in order
    // The clock moves only when a test moves it.
    int64_t nowMs = 0;
    int64_t timerDueMs = -1;  // -1: no timer waiting
    std::function<void()> onTimer;
    // Runs as each pause ends, before the game's end of it; a fake host
    // delivers from here what arrives during the pause.
    std::function<void(int)> onPump;
    // Set by a fake host: a pause waits for EndPause, after the text that
    // began it is handled, as a real one does. Otherwise it ends at once.
    bool holdPauses = false;
    int pauseMs = 0;
    std::function<void()> onPauseEnd;
    bool aiming = false;
    std::vector<int> sounds;
    std::vector<MessageBoxShown> boxes;
    int endDialogResult = -1;  // -1: not ended

    std::vector<RegistryWrite> registryWrites;
    std::string registryError;  // when not empty, writes fail with it
    std::string programPath = "/opt/ironwake/bin/ironwake";

    // Runs for each accepted post, after it is recorded; a fake host takes
    // the text from here.
    std::function<void(const std::string&)> onPost;
};

}  // namespace ironwake::testing
