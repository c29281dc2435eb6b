#pragma once
// The computer player's only notion of time: a call made once, some
// milliseconds from now, on the game's own thread. The program runs it on
// its event loop; a test runs it on a clock of its own, without waiting.
#include <functional>

namespace ironwake::bot {

class IBotTimer {
public:
    virtual ~IBotTimer() = default;
    // Runs `tick` once after `milliseconds` (0 or more). Several may wait at
    // once; each runs on its own.
    virtual void After(int milliseconds, std::function<void()> tick) = 0;
};

}  // namespace ironwake::bot
