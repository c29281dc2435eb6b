#pragma once
// The own secret of a match: the fleet, its salt, and every cell's salt and
// ship's key. Kept in a private place from the commitment until the match
// ends, so that a game restarted mid-match can answer and fire again; taken
// back only when it re-derives the commitment the room saw.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "fairplay/cell_commitment.h"
#include "fairplay/fair_play_crypto.h"
#include "fairplay/fleet_commitment.h"

namespace ironwake {

// Where the text is kept, under a name of its own (the commitment's digest,
// which the room knows anyway). A private file on a real platform.
class IMatchSecretStore {
public:
    virtual ~IMatchSecretStore() = default;
    virtual bool Keep(const std::string& name, const std::string& text) = 0;
    virtual std::optional<std::string> Find(const std::string& name) = 0;
    virtual void Drop(const std::string& name) = 0;
};

struct MatchSecret {
    FleetReveal reveal;
    OwnCells cells;
};

// The kept text, and the secret read back from it; nothing when it cannot be
// read.
std::string MatchSecretText(const FleetReveal& reveal, const OwnCells& cells);
struct KeptSecret {
    FleetReveal reveal;
    std::array<FleetSalt, kBoardCells> salts{};
    std::array<FleetSalt, kShipCount> keys{};
};
std::optional<KeptSecret> ReadMatchSecretText(std::string_view text);

class MatchSecretKeeper {
public:
    void SetStore(IMatchSecretStore* store) { m_store = store; }

    // At the own commitment `digest`; an earlier one is forgotten.
    void Keep(const std::string& digest, const FleetReveal& reveal, const OwnCells& cells);
    // The match is over for this game: what was kept goes.
    void Forget();

    struct Restored {
        std::optional<MatchSecret> secret;
        std::string problem;  // why nothing was taken, for the log; empty when none was kept
    };
    // The own commitment `digest` of `player`, seen in the match so far: the
    // kept secret, if it re-derives that very commitment. It is then kept on
    // until the match ends.
    Restored Restore(IFairPlayCrypto& crypto, const std::string& digest, const std::string& player);

private:
    IMatchSecretStore* m_store = nullptr;
    std::string m_kept;  // the name of what is kept
};

}  // namespace ironwake
