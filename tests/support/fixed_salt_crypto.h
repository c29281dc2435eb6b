#pragma once
// libsodium's digest with a salt the test chooses, for repeatable matches.
#include "platform/sodium/sodium_fair_play.h"

namespace ironwake::testing {

class FixedSaltCrypto : public SodiumFairPlayCrypto {
public:
    explicit FixedSaltCrypto(uint8_t first = 0) {
        for (size_t i = 0; i < salt.size(); ++i) {
            salt[i] = static_cast<uint8_t>(first + i);
        }
    }
    FleetSalt NewSalt() override { return salt; }
    FleetSalt salt{};
};

}  // namespace ironwake::testing
