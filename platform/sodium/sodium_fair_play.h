#pragma once
// Fair play's digests and salt from libsodium, which is looked up at its first
// use rather than linked: a window that has not committed to a fleet or
// checked one yet has no need of it.
#include "fairplay/fair_play_crypto.h"

namespace ironwake {

class SodiumFairPlayCrypto : public IFairPlayCrypto {
public:
    // Loads libsodium and starts it; false when either fails.
    static bool Available();
    // Each loads libsodium first if need be. Without it there is no honest
    // answer: the program says so on standard error and ends.
    Sha256Digest Sha256(std::string_view bytes) override;
    CellDigest Blake2b(std::string_view bytes, const FleetSalt* key = nullptr) override;
    FleetSalt NewSalt() override;
};

// The process's one instance. The package depends on libsodium, so it is
// handed to the game without loading the library first.
IFairPlayCrypto* SodiumFairPlay();

}  // namespace ironwake
