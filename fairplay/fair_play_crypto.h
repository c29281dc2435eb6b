#pragma once
// What fair play needs from a cryptography library: digests and a random
// source. The platforms hand one to the game; without one the game takes no
// part and behaves as before.
#include <array>
#include <cstdint>
#include <string_view>

namespace ironwake {

using Sha256Digest = std::array<uint8_t, 32>;
using FleetSalt = std::array<uint8_t, 16>;
// A commitment to one cell: 192 bits, so that finding two openings of one
// takes some 2^96 tries.
using CellDigest = std::array<uint8_t, 24>;

class IFairPlayCrypto {
public:
    virtual ~IFairPlayCrypto() = default;
    virtual Sha256Digest Sha256(std::string_view bytes) = 0;
    // BLAKE2b of 24 bytes, keyed when `key` is given.
    virtual CellDigest Blake2b(std::string_view bytes, const FleetSalt* key = nullptr) = 0;
    // A new salt from the operating system's random source.
    virtual FleetSalt NewSalt() = 0;
};

}  // namespace ironwake
