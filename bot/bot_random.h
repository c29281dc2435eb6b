#pragma once
// The computer player's own seeded generator for breaking ties: the same seed
// gives the same shots on every platform.
#include <cstdint>

namespace ironwake::bot {

class BotRandom {
public:
    explicit BotRandom(uint64_t seed) : m_state(seed) {}

    uint64_t Next();
    // Uniform in 0..n-1; 0 when n is 0.
    uint32_t Below(uint32_t n);
    // True with probability numerator / denominator.
    bool Chance(uint32_t numerator, uint32_t denominator) { return Below(denominator) < numerator; }

private:
    uint64_t m_state;
};

}  // namespace ironwake::bot
