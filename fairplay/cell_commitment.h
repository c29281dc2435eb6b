#pragma once
// The commitment to every cell of a fleet, made at "Ready!" beside the fleet
// digest: one salted leaf per cell, published whole, so that each answer can
// open its own cell and be checked the moment it arrives.
//
// A leaf hides what its cell holds behind a fresh salt: water, or a ship's
// part, itself a digest keyed by that ship's own key. A hit opens the leaf
// and shows only that a ship lies there; the hit that sinks the ship also
// gives its key, which opens the part of every one of its cells.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fairplay/fair_play_crypto.h"
#include "fairplay/fleet_commitment.h"
#include "model/board_store.h"
#include "model/ship_table.h"

namespace ironwake {

inline constexpr int kBoardCells = BoardStore::kSide * BoardStore::kSide;
// Leaves per "cells" command: 4 of 48 digits keep it well inside one host text.
inline constexpr int kLeavesPerCommand = 4;
inline constexpr std::string_view kCellHashTag = "ironwake-cell-v2";
inline constexpr std::string_view kPartHashTag = "ironwake-part-v2";

using CellLeaves = std::array<CellDigest, kBoardCells>;

// What a "status" carries after its four fields: the cell's salt, and for a
// hit the part digest, and for the hit that sinks a ship that ship's key.
struct CellOpening {
    FleetSalt salt{};
    std::optional<CellDigest> part;
    std::optional<FleetSalt> key;
};

// `match` is the player's fleet digest of this match, in hexadecimal: new
// every match, so no leaf or opening of another match fits.
CellDigest PartDigest(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                      int row, int column, int ship, int part, const FleetSalt& key);
// `part` is null for water.
CellDigest CellLeaf(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                    int row, int column, const FleetSalt& salt, const CellDigest* part);

// The own side: every salt and key, and what each cell holds.
struct OwnCells {
    std::array<FleetSalt, kBoardCells> salts{};
    std::array<FleetSalt, kShipCount> keys{};
    std::array<int, kBoardCells> ship{};  // -1: water
    std::array<CellDigest, kBoardCells> parts{};
    CellLeaves leaves{};
};
// Draws a fresh salt for every cell and a key for every ship. The fleet must
// be a legal one.
OwnCells CommitCells(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                     const RevealedFleet& fleet);
// The same for any content: `ship` -1 for water or 0 to 4, `part` the
// cell's place in its ship, top or left first.
OwnCells CommitCellContents(IFairPlayCrypto& crypto, std::string_view match,
                            std::string_view player, const std::array<int, kBoardCells>& ship,
                            const std::array<int, kBoardCells>& part);
// The commitment of a legal fleet again from its salts and keys, as drawn
// before: the same leaves, parts and openings.
OwnCells SealCells(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                   const RevealedFleet& fleet, const std::array<FleetSalt, kBoardCells>& salts,
                   const std::array<FleetSalt, kShipCount>& keys);
// The opening of one cell; `sinks` when this hit completes its ship.
CellOpening OpenCell(const OwnCells& cells, int row, int column, bool sinks);

// "cells", the index of its first leaf, then the leaves as one run of
// lowercase hexadecimal digits.
std::vector<std::string> CommandsCells(const CellLeaves& leaves);
struct CellsBatch {
    int first = 0;
    std::vector<CellDigest> leaves;
};
std::optional<CellsBatch> ReadCells(std::string_view payload);

// The fields an opening adds, each behind a separator.
std::string OpeningFields(const CellOpening& opening);
// The opening a "status" payload carries, or nothing when it carries none
// or one that cannot be read.
std::optional<CellOpening> ReadOpening(std::string_view statusPayload);
// The same from the fields that follow a "status"'s result.
std::optional<CellOpening> ReadOpening(const std::vector<std::string>& fields);

// The cells of a sunk ship in the order of its parts: the top or left one
// first.
std::vector<Cell> PartOrder(std::vector<Cell> cells);

}  // namespace ironwake
