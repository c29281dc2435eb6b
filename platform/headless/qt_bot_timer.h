#pragma once
// The computer player's ticks on the Qt event loop. They also run during the
// pause of a shot judgement, as a person's clicks would.
#include <QObject>
#include <QTimer>

#include "bot/bot_timer.h"

namespace ironwake {

class QtBotTimer final : public bot::IBotTimer {
public:
    // Precise, so that a delay is never cut short.
    void After(int milliseconds, std::function<void()> tick) override {
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &m_context, std::move(tick));
    }

private:
    // Waiting ticks go with the timer.
    QObject m_context;
};

}  // namespace ironwake
