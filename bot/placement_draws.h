#pragma once
// The draws the game's random placement asks for, from the computer player's
// own generator: computer players started in the same second would all get
// the same fleet from the clock-seeded C library generator.
#include <cstdint>

#include "bot/bot_random.h"
#include "match/random_source.h"

namespace ironwake::bot {

class PlacementDraws final : public IRandomSource {
public:
    explicit PlacementDraws(uint64_t seed) : m_random(seed) {}
    // Each placement goes on from where the last left off, so a second one
    // gives another fleet.
    void SeedWithTime() override {}
    // 0 to 2^31 - 1, the range of the C library's rand here.
    int Next() override { return static_cast<int>(m_random.Next() >> 33); }

private:
    BotRandom m_random;
};

}  // namespace ironwake::bot
