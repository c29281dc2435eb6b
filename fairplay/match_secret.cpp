/*
 * Turns the own secret of a match into a line of words and back, and keeps that line in a store
 * under the commitment's digest. Keep writes it; Restore finds it, parses it, checks the fleet and
 * the digest, and only then seals the cells again. m_kept links the calls: it names the entry that
 * Forget, or the next Keep, will drop. Without a store nothing is written or restored.
 */
#include "fairplay/match_secret.h"

#include <charconv>
#include <vector>

namespace ironwake {
namespace {

constexpr std::string_view kSecretTag = "ironwake-kept-v1";

// On failure, out may already hold the bytes before the bad pair, so callers must discard it.
template <size_t N>
bool ReadSecretHex(std::string_view text, std::array<uint8_t, N>& out) {
    if (text.size() != 2 * N) {
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        const std::string_view pair = text.substr(2 * i, 2);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(pair.data(), pair.data() + 2, value, 16);
        // The end check catches a pair such as "1g", where from_chars succeeds but stops after one
        // digit.
        if (error != std::errc() || end != pair.data() + 2 || pair[0] == '+' || pair[0] == '-') {
            return false;
        }
        out[i] = static_cast<uint8_t>(value);
    }
    return true;
}

// Unlike SplitFields, this skips empty words, so the closing newline adds nothing to the count.
// The views point into text.
std::vector<std::string_view> SecretWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find_first_of(" \n", at);
        const size_t stop = end == std::string_view::npos ? text.size() : end;
        if (stop > at) {
            words.push_back(text.substr(at, stop - at));
        }
        at = stop + 1;
    }
    return words;
}

}  // namespace

std::string MatchSecretText(const FleetReveal& reveal, const OwnCells& cells) {
    std::string text(kSecretTag);
    text += ' ';
    text += reveal.salt;
    for (const FleetShip& ship : reveal.fleet) {
        for (int value : {ship.row, ship.column, ship.orientation}) {
            text += ' ';
            text += std::to_string(value);
        }
    }
    // Keys go before cell salts, although KeptSecret declares them the other way round.
    // ReadMatchSecretText relies on this order, since the words carry no labels.
    for (const FleetSalt& key : cells.keys) {
        text += ' ';
        text += LowerHex(key.data(), key.size());
    }
    for (const FleetSalt& salt : cells.salts) {
        text += ' ';
        text += LowerHex(salt.data(), salt.size());
    }
    text += '\n';
    return text;
}

std::optional<KeptSecret> ReadMatchSecretText(std::string_view text) {
    const std::vector<std::string_view> words = SecretWords(text);
    // The tag and the salt, three numbers and a key for each ship, and a salt for each cell. Once
    // the count matches, words[at++] cannot run past the end.
    constexpr size_t kWords = 2 + 3 * kShipCount + kShipCount + kBoardCells;
    if (words.size() != kWords || words[0] != kSecretTag) {
        return std::nullopt;
    }
    KeptSecret kept;
    FleetSalt salt{};
    // The decoded bytes only prove the form; the salt is kept as text because that is what gets
    // hashed.
    if (!ReadSecretHex(words[1], salt)) {
        return std::nullopt;
    }
    kept.reveal.salt = std::string(words[1]);
    size_t at = 2;
    for (FleetShip& ship : kept.reveal.fleet) {
        for (int* value : {&ship.row, &ship.column, &ship.orientation}) {
            const std::string_view word = words[at++];
            const auto [end, error] =
                std::from_chars(word.data(), word.data() + word.size(), *value);
            // Without the end check "12x" would pass as 12.
            if (error != std::errc() || end != word.data() + word.size()) {
                return std::nullopt;
            }
        }
    }
    for (FleetSalt& key : kept.keys) {
        if (!ReadSecretHex(words[at++], key)) {
            return std::nullopt;
        }
    }
    for (FleetSalt& cellSalt : kept.salts) {
        if (!ReadSecretHex(words[at++], cellSalt)) {
            return std::nullopt;
        }
    }
    return kept;
}

void MatchSecretKeeper::Keep(const std::string& digest, const FleetReveal& reveal,
                             const OwnCells& cells) {
    // The earlier entry goes first, while m_kept still names it. If the store then refuses the new
    // text, m_kept stays empty and there is nothing to drop later.
    Forget();
    if (m_store != nullptr && m_store->Keep(digest, MatchSecretText(reveal, cells))) {
        m_kept = digest;
    }
}

void MatchSecretKeeper::Forget() {
    if (m_store != nullptr && !m_kept.empty()) {
        m_store->Drop(m_kept);
    }
    // Clearing the name makes a second call harmless.
    m_kept.clear();
}

MatchSecretKeeper::Restored MatchSecretKeeper::Restore(IFairPlayCrypto& crypto,
                                                       const std::string& digest,
                                                       const std::string& player) {
    Restored restored;
    if (m_store == nullptr) {
        return restored;
    }
    const std::optional<std::string> text = m_store->Find(digest);
    if (!text) {
        // No secret and an empty problem together mean that nothing was found, which is not an
        // error.
        return restored;
    }
    const std::optional<KeptSecret> kept = ReadMatchSecretText(*text);
    if (!kept) {
        restored.problem = "it cannot be read";
    } else if (FleetFault(kept->reveal.fleet)) {
        restored.problem = "its fleet is not a legal one";
    } else if (CommitmentDigest(crypto, kept->reveal) != digest) {
        restored.problem = "it does not match the fleet this player committed to";
    }
    if (!restored.problem.empty()) {
        return restored;
    }
    // The kept text holds only salts and keys, so the sealed cells are computed anew from them,
    // the player's name and the digest.
    restored.secret =
        MatchSecret{kept->reveal,
                    SealCells(crypto, digest, player, kept->reveal.fleet, kept->salts, kept->keys)};
    // The entry is already in the store; naming it here lets Forget drop it when the match ends.
    m_kept = digest;
    return restored;
}

}  // namespace ironwake
