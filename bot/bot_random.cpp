#include "bot/bot_random.h"

namespace ironwake::bot {

// splitmix64: tiny, fast and well mixed even for neighbouring seeds.
uint64_t BotRandom::Next() {
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t BotRandom::Below(uint32_t n) {
    if (n == 0) {
        return 0;
    }
    // Rejection keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t value = Next();
    while (value >= limit) {
        value = Next();
    }
    return static_cast<uint32_t>(value % n);
}

}  // namespace ironwake::bot
