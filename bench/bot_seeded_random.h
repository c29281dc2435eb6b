#pragma once
// A random source for placement that ignores the clock, so a simulation can
// be repeated fleet for fleet.
#include <cstdint>

#include "bot/bot_random.h"
#include "placement/random_source.h"

namespace ironwake::bench {

class SeededRandomSource final : public IRandomSource {
public:
    explicit SeededRandomSource(uint64_t seed) : m_random(seed) {}
    void SeedWithTime() override {}
    // 0 to 2^31 - 1, the range of the C library's rand on this platform.
    int Next() override { return static_cast<int>(m_random.Next() >> 33); }

private:
    bot::BotRandom m_random;
};

}  // namespace ironwake::bench
