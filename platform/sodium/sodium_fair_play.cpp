#include "platform/sodium/sodium_fair_play.h"

#include <sodium.h>

namespace ironwake {

bool SodiumFairPlayCrypto::Available() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Sha256Digest SodiumFairPlayCrypto::Sha256(std::string_view bytes) {
    Sha256Digest digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return digest;
}

FleetSalt SodiumFairPlayCrypto::NewSalt() {
    FleetSalt salt{};
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

IFairPlayCrypto* SodiumFairPlay() {
    static SodiumFairPlayCrypto crypto;
    return SodiumFairPlayCrypto::Available() ? &crypto : nullptr;
}

}  // namespace ironwake
