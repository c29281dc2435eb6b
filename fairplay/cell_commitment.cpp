#include "fairplay/cell_commitment.h"

#include <algorithm>

#include "protocol/cp1252.h"
#include "protocol/host_command.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

constexpr size_t kLeafDigits = 2 * std::tuple_size_v<CellDigest>;

template <size_t N>
bool ReadHex(std::string_view text, std::array<uint8_t, N>& out) {
    if (text.size() != 2 * N) {
        return false;
    }
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        return -1;
    };
    for (size_t i = 0; i < N; ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

template <size_t N>
std::string Hex(const std::array<uint8_t, N>& bytes) {
    return LowerHex(bytes.data(), bytes.size());
}

std::vector<std::string_view> CellFields(std::string_view payload) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t sep = payload.find(COMMAND_SEP, start);
        fields.push_back(payload.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos) {
            return fields;
        }
        start = sep + 1;
    }
}

// What both digests begin with: the tag, the match, the player (in one case,
// as names are compared without it) and the cell.
std::string Bound(std::string_view tag, std::string_view match, std::string_view player, int row,
                  int column) {
    std::string bytes(tag);
    bytes += '\0';
    bytes += match;
    bytes += '\0';
    for (char c : player) {
        bytes += ToUpper1252(c);
    }
    bytes += '\0';
    bytes += static_cast<char>(row);
    bytes += static_cast<char>(column);
    return bytes;
}

}  // namespace

CellDigest PartDigest(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                      int row, int column, int ship, int part, const FleetSalt& key) {
    std::string bytes = Bound(kPartHashTag, match, player, row, column);
    bytes += static_cast<char>(ship);
    bytes += static_cast<char>(part);
    return crypto.Blake2b(bytes, &key);
}

CellDigest CellLeaf(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                    int row, int column, const FleetSalt& salt, const CellDigest* part) {
    std::string bytes = Bound(kCellHashTag, match, player, row, column);
    bytes.append(reinterpret_cast<const char*>(salt.data()), salt.size());
    if (part == nullptr) {
        bytes += 'w';
    } else {
        bytes += 's';
        bytes.append(reinterpret_cast<const char*>(part->data()), part->size());
    }
    return crypto.Blake2b(bytes);
}

std::vector<Cell> PartOrder(std::vector<Cell> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

namespace {

// What each cell holds of a legal fleet: the ship, and the cell's place in it.
void LayContents(const RevealedFleet& fleet, std::array<int, kBoardCells>& ship,
                 std::array<int, kBoardCells>& part) {
    ship.fill(-1);
    part.fill(0);
    for (int i = 0; i < kShipCount; ++i) {
        const auto laid = FleetShipCells(fleet[static_cast<size_t>(i)], i);
        const auto ordered = PartOrder({laid.begin(), laid.begin() + ShipLength(i)});
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = ordered[static_cast<size_t>(j)];
            const size_t k = static_cast<size_t>(row * BoardStore::kSide + column);
            ship[k] = i;
            part[k] = j;
        }
    }
}

void Seal(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
          const std::array<int, kBoardCells>& part, OwnCells& own) {
    for (int k = 0; k < kBoardCells; ++k) {
        const size_t at = static_cast<size_t>(k);
        const int row = k / BoardStore::kSide;
        const int column = k % BoardStore::kSide;
        if (own.ship[at] >= 0) {
            own.parts[at] = PartDigest(crypto, match, player, row, column, own.ship[at], part[at],
                                       own.keys[static_cast<size_t>(own.ship[at])]);
        }
        own.leaves[at] = CellLeaf(crypto, match, player, row, column, own.salts[at],
                                  own.ship[at] >= 0 ? &own.parts[at] : nullptr);
    }
}

}  // namespace

OwnCells SealCells(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                   const RevealedFleet& fleet, const std::array<FleetSalt, kBoardCells>& salts,
                   const std::array<FleetSalt, kShipCount>& keys) {
    OwnCells own;
    std::array<int, kBoardCells> part{};
    LayContents(fleet, own.ship, part);
    own.salts = salts;
    own.keys = keys;
    Seal(crypto, match, player, part, own);
    return own;
}

OwnCells CommitCells(IFairPlayCrypto& crypto, std::string_view match, std::string_view player,
                     const RevealedFleet& fleet) {
    std::array<int, kBoardCells> ship{};
    std::array<int, kBoardCells> part{};
    LayContents(fleet, ship, part);
    return CommitCellContents(crypto, match, player, ship, part);
}

OwnCells CommitCellContents(IFairPlayCrypto& crypto, std::string_view match,
                            std::string_view player, const std::array<int, kBoardCells>& ship,
                            const std::array<int, kBoardCells>& part) {
    OwnCells own;
    own.ship = ship;
    for (FleetSalt& key : own.keys) {
        key = crypto.NewSalt();
    }
    for (FleetSalt& salt : own.salts) {
        salt = crypto.NewSalt();
    }
    Seal(crypto, match, player, part, own);
    return own;
}

CellOpening OpenCell(const OwnCells& cells, int row, int column, bool sinks) {
    const size_t k = static_cast<size_t>(row * BoardStore::kSide + column);
    CellOpening opening{cells.salts[k], std::nullopt, std::nullopt};
    if (cells.ship[k] >= 0) {
        opening.part = cells.parts[k];
        if (sinks) {
            opening.key = cells.keys[static_cast<size_t>(cells.ship[k])];
        }
    }
    return opening;
}

std::vector<std::string> CommandsCells(const CellLeaves& leaves) {
    std::vector<std::string> commands;
    for (int first = 0; first < kBoardCells; first += kLeavesPerCommand) {
        std::string command = "cells";
        command += COMMAND_SEP;
        command += std::to_string(first);
        command += COMMAND_SEP;
        for (int k = first; k < first + kLeavesPerCommand; ++k) {
            command += Hex(leaves[static_cast<size_t>(k)]);
        }
        commands.push_back(std::move(command));
    }
    return commands;
}

std::optional<CellsBatch> ReadCells(std::string_view payload) {
    const std::vector<std::string_view> fields = CellFields(payload);
    if (fields.size() != 3 || fields[0] != "cells" ||
        fields[2].size() != kLeavesPerCommand * kLeafDigits) {
        return std::nullopt;
    }
    CellsBatch batch;
    const std::string_view first = fields[1];
    if (first.empty() || first.size() > 2 || (first.size() > 1 && first[0] == '0') ||
        !std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    batch.first = std::stoi(std::string(first));
    if (batch.first % kLeavesPerCommand != 0) {
        return std::nullopt;
    }
    for (int j = 0; j < kLeavesPerCommand; ++j) {
        CellDigest leaf{};
        if (!ReadHex(fields[2].substr(static_cast<size_t>(j) * kLeafDigits, kLeafDigits), leaf)) {
            return std::nullopt;
        }
        batch.leaves.push_back(leaf);
    }
    return batch;
}

std::string OpeningFields(const CellOpening& opening) {
    std::string fields;
    fields += COMMAND_SEP;
    fields += Hex(opening.salt);
    if (opening.part) {
        fields += COMMAND_SEP;
        fields += Hex(*opening.part);
        if (opening.key) {
            fields += COMMAND_SEP;
            fields += Hex(*opening.key);
        }
    }
    return fields;
}

std::optional<CellOpening> ReadOpening(std::string_view statusPayload) {
    return ReadOpening(ReadStatus(statusPayload).opening);
}

std::optional<CellOpening> ReadOpening(const std::vector<std::string>& fields) {
    if (fields.empty() || fields.size() > 3) {
        return std::nullopt;
    }
    CellOpening opening;
    if (!ReadHex(fields[0], opening.salt)) {
        return std::nullopt;
    }
    if (fields.size() > 1) {
        CellDigest part{};
        if (!ReadHex(fields[1], part)) {
            return std::nullopt;
        }
        opening.part = part;
    }
    if (fields.size() > 2) {
        FleetSalt key{};
        if (!ReadHex(fields[2], key)) {
            return std::nullopt;
        }
        opening.key = key;
    }
    return opening;
}

}  // namespace ironwake
