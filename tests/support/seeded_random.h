#pragma once
// Draws behind the placement seam that repeat for a seed: a failing run must
// fail again. A negative seed gives the same draw every time, the case that
// must not hang.
#include <cstdint>
#include <random>

#include "match/random_source.h"

namespace ironwake::testing {

class SeededRandom final : public IRandomSource {
public:
    explicit SeededRandom(int32_t seed = 1) { SetSeed(seed); }
    // Starts the stream of `seed` over.
    void SetSeed(int32_t seed) {
        m_seed = seed;
        m_engine.seed(static_cast<uint32_t>(seed));
    }
    // The stream goes on: the clock is no part of a test.
    void SeedWithTime() override {}
    int Next() override {
        return m_seed < 0 ? -(m_seed + 1) : static_cast<int>(m_engine() % 32768u);
    }

private:
    int32_t m_seed = 1;
    std::mt19937 m_engine;
};

}  // namespace ironwake::testing
