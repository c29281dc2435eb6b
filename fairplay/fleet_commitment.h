#pragma once
// The bytes of "commit" and "reveal": a fleet written as the top-left cell and
// the direction of each ship, behind a random salt, and the digest that binds
// a player to it before the battle.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "fairplay/fair_play_crypto.h"
#include "model/ship_table.h"

#include "model/cell.h"

namespace ironwake {

// What every hashed text begins with.
inline constexpr std::string_view kFleetHashTag = "ironwake-fleet-v1";

struct FleetShip {
    int row = 0;
    int column = 0;
    // 0: along a row, columns growing; 1: down a column, rows growing. Any
    // other value read from a peer is kept, and makes the fleet illegal.
    int orientation = 0;
    bool operator==(const FleetShip&) const = default;
};
using RevealedFleet = std::array<FleetShip, kShipCount>;

struct FleetReveal {
    std::string salt;  // 32 lowercase hexadecimal digits
    RevealedFleet fleet;
};

std::string LowerHex(const uint8_t* bytes, size_t count);

// Everything of the "reveal" payload after its keyword.
std::string RevealTail(const FleetReveal& reveal);
// What is hashed for the commitment.
std::string HashedFleetBytes(const FleetReveal& reveal);
std::string CommitmentDigest(IFairPlayCrypto& crypto, const FleetReveal& reveal);

std::string CommandCommit(std::string_view digestHex);
std::string CommandReveal(const FleetReveal& reveal);

// The digest a "commit" carries, or nothing when it is malformed.
std::optional<std::string> ReadCommit(std::string_view payload);
// The salt and fleet a "reveal" carries, or nothing when it is malformed.
std::optional<FleetReveal> ReadReveal(std::string_view payload);

// The cells of ship i as laid out in the fleet, (row, column) pairs.
std::array<Cell, kMaxShipLength> FleetShipCells(const FleetShip& ship, int i);
// The first reason the fleet is not a legal one, in words, or nothing.
std::optional<std::string> FleetFault(const RevealedFleet& fleet);

}  // namespace ironwake
