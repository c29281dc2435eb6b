#pragma once
// The six sounds of the game, synthesised from seeded noise and oscillators.
#include <cstddef>
#include <vector>

#include "tools/resgen/synth.h"

namespace ironwake::resgen {

struct SoundSpec {
    int id;            // wave resource number
    int rate;          // samples a second
    int milliseconds;  // length; the sample count is rounded to the nearest
    Signal (*make)(double rate, size_t samples);
};

const std::vector<SoundSpec>& SoundSpecs();
size_t SampleCount(const SoundSpec& spec);

}  // namespace ironwake::resgen
