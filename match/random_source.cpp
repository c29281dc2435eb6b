/*
 * Draws come from the C library's single global generator, shared by every instance.
 */
#include "match/random_source.h"

#include <cstdlib>
#include <ctime>

namespace ironwake {

void StdRandomSource::SeedWithTime() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int StdRandomSource::Next() {
    return std::rand();
}

}  // namespace ironwake
