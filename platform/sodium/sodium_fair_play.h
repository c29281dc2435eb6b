#pragma once
// Fair play's digest and salt from libsodium.
#include "fairplay/fair_play_crypto.h"

namespace ironwake {

class SodiumFairPlayCrypto : public IFairPlayCrypto {
public:
    // False when libsodium could not start: the game then takes no part.
    static bool Available();
    Sha256Digest Sha256(std::string_view bytes) override;
    FleetSalt NewSalt() override;
};

// The process's one instance, or null when libsodium is not usable.
IFairPlayCrypto* SodiumFairPlay();

}  // namespace ironwake
