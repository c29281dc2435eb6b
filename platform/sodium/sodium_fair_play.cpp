/*
 * Looks up four libsodium functions at run time and puts the fair play digests and salts on top of
 * them. The first digest, salt or availability check triggers the load, and its outcome, good or
 * bad, is kept for the rest of the process. Digests and salts go through a gate that aborts when
 * the load failed, while the availability check just reports it.
 */
#include "platform/sodium/sodium_fair_play.h"

#include <dlfcn.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>

namespace ironwake {
namespace {

// The pointer types are taken from sodium.h through decltype, which does not evaluate its operand,
// so naming the functions here creates no link-time need for the library.
struct SodiumLibrary {
    decltype(&sodium_init) init;
    decltype(&crypto_hash_sha256) sha256;
    decltype(&crypto_generichash) blake2b;
    decltype(&randombytes_buf) randomBytes;
};

const SodiumLibrary* Load() {
    // Static because the returned pointer refers to it for the rest of the run.
    static SodiumLibrary sodium;
    // Never closed: its random source stays open until the program ends.
    if (void* library = dlopen(IRONWAKE_SODIUM_SONAME, RTLD_NOW | RTLD_LOCAL)) {
        sodium.init = reinterpret_cast<decltype(sodium.init)>(dlsym(library, "sodium_init"));
        sodium.sha256 =
            reinterpret_cast<decltype(sodium.sha256)>(dlsym(library, "crypto_hash_sha256"));
        sodium.blake2b =
            reinterpret_cast<decltype(sodium.blake2b)>(dlsym(library, "crypto_generichash"));
        sodium.randomBytes =
            reinterpret_cast<decltype(sodium.randomBytes)>(dlsym(library, "randombytes_buf"));
        if (sodium.init == nullptr || sodium.sha256 == nullptr || sodium.blake2b == nullptr ||
            sodium.randomBytes == nullptr) {
            std::fprintf(stderr, "ironwake: %s lacks a function fair play uses\n",
                         IRONWAKE_SODIUM_SONAME);
            return nullptr;
        }
    } else {
        std::fprintf(stderr, "ironwake: %s\n", dlerror());
        return nullptr;
    }
    // sodium_init returns 0 on the first start and 1 when already started, so only a negative
    // result is a failure.
    if (sodium.init() < 0) {
        std::fprintf(stderr, "ironwake: libsodium did not start\n");
        return nullptr;
    }
    return &sodium;
}

const SodiumLibrary* Library() {
    // A function's static is initialised once, even with several threads calling. A null result is
    // remembered too: a failed load is not tried again.
    static const SodiumLibrary* library = Load();
    return library;
}

// A commitment or a check made up would mislead every other player; libsodium
// ends the program the same way when its random source fails.
const SodiumLibrary& Needed() {
    const SodiumLibrary* library = Library();
    if (library == nullptr) {
        std::fprintf(stderr, "ironwake: fair play needs libsodium; ending\n");
        std::abort();
    }
    return *library;
}

}  // namespace

// Ask this first where a missing library must not end the program.
bool SodiumFairPlayCrypto::Available() {
    return Library() != nullptr;
}

Sha256Digest SodiumFairPlayCrypto::Sha256(std::string_view bytes) {
    Sha256Digest digest{};
    Needed().sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size());
    return digest;
}

CellDigest SodiumFairPlayCrypto::Blake2b(std::string_view bytes, const FleetSalt* key) {
    CellDigest digest{};
    // The output length is an input to BLAKE2b itself, so changing the size of CellDigest changes
    // the whole digest, not just where it is cut. A null key gives the plain, unkeyed hash.
    Needed().blake2b(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                     key != nullptr ? key->data() : nullptr, key != nullptr ? key->size() : 0);
    return digest;
}

FleetSalt SodiumFairPlayCrypto::NewSalt() {
    FleetSalt salt{};
    Needed().randomBytes(salt.data(), salt.size());
    return salt;
}

IFairPlayCrypto* SodiumFairPlay() {
    static SodiumFairPlayCrypto crypto;
    return &crypto;
}

}  // namespace ironwake
