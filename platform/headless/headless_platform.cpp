#include "platform/headless/headless_platform.h"

#include <unistd.h>

#include <cstdio>

#include "protocol/host_text.h"

namespace ironwake {

bool HeadlessPlatform::PostToHost(int32_t hostWnd, const std::string& text) {
    return Post(hostWnd, text);
}

int64_t HeadlessPlatform::OwnWindowHandle() const {
    return static_cast<int64_t>(getpid());
}

void HeadlessPlatform::LogInsertAtEnd(ColorRef /*colour*/, const std::string& text) {
    Trace().Log(text);
}

void HeadlessPlatform::StartPauseTimer(int milliseconds, std::function<void()> onPauseEnd) {
    StartPause(m_pauseOverrideMs >= 0 ? m_pauseOverrideMs : milliseconds, std::move(onPauseEnd));
}

void HeadlessPlatform::MessageBox(const std::string& text, const std::string& caption,
                                  bool /*error*/) {
    std::fprintf(stderr, "%s: %s\n", VisibleText(caption).c_str(), VisibleText(text).c_str());
}

void HeadlessPlatform::EndDialog(int result) {
    if (!MarkEnded(result)) {
        return;
    }
    if (onEnd) {
        onEnd(result);
    }
}

bool HeadlessPlatform::WriteRegistryValue(const std::string&, const std::string&,
                                          const std::string&, std::string& error) {
    error = "a computer player does not register the game";
    return false;
}

}  // namespace ironwake
