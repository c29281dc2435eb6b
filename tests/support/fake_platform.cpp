/*
 * Records what the game asks for and lets a test stand in for time. A pause and a timer each have
 * one slot for a callback, which runs synchronously inside StartPauseTimer, EndPause or
 * AdvanceClock, so a new start replaces a callback still waiting. The log is kept as raw
 * insertions and joined only when read.
 */
#include "tests/support/fake_platform.h"

#include <algorithm>

namespace ironwake::testing {

FakePlatform::FakePlatform() {
    // The window's state as the template and menu make it.
    controlEnabled = {{IDC_READY, false}, {IDC_RANDOM, false}, {IDC_SEND, true}};
    menuEnabled = {{ID_GAME_START, false},   {ID_GAME_RESET, false},      {ID_GAME_EXIT, true},
                   {ID_OPTIONS_SOUND, true}, {ID_GAME_PLAY_AGAIN, false}, {ID_OPTIONS_HINTS, true}};
    menuChecked = {{ID_OPTIONS_SOUND, true}, {ID_OPTIONS_HINTS, false}};
}

bool FakePlatform::PostToHost(int32_t hostWnd, const std::string& text) {
    posts.push_back({hostWnd, text});
    // A refused post is still recorded, but onPost does not see it.
    if (postResult && onPost) {
        onPost(text);
    }
    return postResult;
}

void FakePlatform::LogInsertAtEnd(ColorRef colour, const std::string& text) {
    log.push_back({colour, text});
}

void FakePlatform::StartPauseTimer(int milliseconds, std::function<void()> onEnd) {
    // An empty callback cancels the waiting pause and is not counted in pumps.
    if (onEnd) {
        pumps.push_back(milliseconds);
    }
    pauseMs = milliseconds;
    onPauseEnd = std::move(onEnd);
    if (!holdPauses) {
        EndPause();
    }
}

bool FakePlatform::EndPause() {
    if (!onPauseEnd) {
        return false;
    }
    // The slot is emptied before anything runs, so a pause started by the callback stays waiting
    // instead of being wiped afterwards.
    auto end = std::move(onPauseEnd);
    onPauseEnd = nullptr;
    if (onPump) {
        onPump(pauseMs);
    }
    end();
    return true;
}

void FakePlatform::StartTimer(int milliseconds, std::function<void()> onTimeout) {
    onTimer = std::move(onTimeout);
    timerDueMs = onTimer ? nowMs + milliseconds : -1;
}

void FakePlatform::AdvanceClock(int64_t milliseconds) {
    // A timer started by one that falls due runs too, at its own time.
    const int64_t until = nowMs + milliseconds;
    // From 0 with a timer due at 100, advancing by 250 runs it at 100; if it starts another of
    // 100, that runs at 200, and the clock ends at 250.
    while (timerDueMs >= 0 && until >= timerDueMs) {
        nowMs = std::max(nowMs, timerDueMs);
        auto due = std::move(onTimer);
        onTimer = nullptr;
        timerDueMs = -1;
        due();
    }
    nowMs = until;
}

bool FakePlatform::WriteRegistryValue(const std::string& key, const std::string& name,
                                      const std::string& value, std::string& error) {
    if (!registryError.empty()) {
        error = registryError;
        return false;
    }
    registryWrites.push_back({key, name, value});
    return true;
}

std::string FakePlatform::LogText() const {
    std::string text;
    for (const auto& insertion : log) {
        text += insertion.text;
    }
    return text;
}

std::vector<LogInsertion> FakePlatform::LogLines() const {
    std::vector<LogInsertion> lines;
    std::string current;
    ColorRef colour = 0;
    for (const auto& insertion : log) {
        // A line takes the colour of the insertion that began it: "a" in red, then "b\r\nc" in
        // blue, give "ab" in red and "c" in blue.
        if (current.empty()) {
            colour = insertion.colour;
        }
        current += insertion.text;
        size_t end;
        while ((end = current.find("\r\n")) != std::string::npos) {
            lines.push_back({colour, current.substr(0, end)});
            current.erase(0, end + 2);
            colour = insertion.colour;
        }
    }
    if (!current.empty()) {
        lines.push_back({colour, current});
    }
    return lines;
}

}  // namespace ironwake::testing
