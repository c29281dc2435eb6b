#pragma once
// The six sounds of the game, synthesised from seeded noise and oscillators.
#include <cstddef>
#include <vector>

#include "tools/resgen/synth.h"

namespace ironwake::resgen {

struct SoundRecipe {
    int id;            // wave resource number
    int rate;          // samples a second
    int milliseconds;  // length; the sample count is rounded to the nearest
    Signal (*make)(double rate, size_t samples);
};

const std::vector<SoundRecipe>& SoundRecipes();
size_t SampleCount(const SoundRecipe& recipe);

}  // namespace ironwake::resgen
