/*
 * Forwards posts and pauses to the inherited run and reports its end through onEnd.
 */
#include "platform/headless/headless_platform.h"

#include <unistd.h>

namespace ironwake {

bool HeadlessPlatform::PostToHost(int32_t hostWnd, const std::string& text) {
    return Post(hostWnd, text);
}

int64_t HeadlessPlatform::OwnWindowHandle() const {
    return static_cast<int64_t>(getpid());
}

void HeadlessPlatform::StartPauseTimer(int milliseconds, std::function<void()> onPauseEnd) {
    // An override of 0 counts too; only a negative one keeps the game's length.
    StartPause(m_pauseOverrideMs >= 0 ? m_pauseOverrideMs : milliseconds, std::move(onPauseEnd));
}

void HeadlessPlatform::End(int result) {
    // A false return skips onEnd.
    if (!MarkEnded(result)) {
        return;
    }
    if (onEnd) {
        onEnd(result);
    }
}

}  // namespace ironwake
