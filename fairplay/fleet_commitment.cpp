/*
 * Writes a fleet as text, hashes that text for a commitment, reads both payloads back and looks
 * for a reason to call a fleet illegal. RevealTail is the one encoding behind the hashed bytes and
 * the reveal command, so a receiver can rebuild the digest from what it was sent. Reading is
 * strict about form only: ReadReveal lets an impossible placement through, and FleetFault judges
 * it afterwards. Nothing is remembered between calls.
 */
#include "fairplay/fleet_commitment.h"

#include <vector>

#include "model/board_store.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"

namespace ironwake {
namespace {

constexpr size_t kSaltDigits = 2 * std::tuple_size_v<FleetSalt>;
constexpr size_t kDigestDigits = 2 * std::tuple_size_v<Sha256Digest>;
// The keyword, the salt and three numbers for every ship.
constexpr size_t kRevealFields = 2 + 3 * kShipCount;

// Capitals are refused because salts are hashed, and digests compared, as text: "AB" and "ab"
// would name the same byte but not match.
bool IsLowerHex(std::string_view text, size_t digits) {
    if (text.size() != digits) {
        return false;
    }
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

// Decimal as written by "%i": an optional minus, no leading zeros. Longer
// numbers than any board needs are refused rather than read half.
std::optional<int> ReadDecimal(std::string_view text) {
    bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = negative ? text.substr(1) : text;
    // Refusing "007" and "-0" leaves each number one spelling, so writing it again with
    // std::to_string gives the same bytes to hash. Six digits cap the value at 999999, which keeps
    // the sum below from overflowing.
    if (digits.empty() || digits.size() > 6 || (digits.size() > 1 && digits.front() == '0') ||
        (negative && digits == "0")) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// The views point into the payload, which must outlive them. Empty fields are kept: two separators
// in a row give one, and an empty payload gives a single empty field, so the callers' field counts
// stay exact.
std::vector<std::string_view> SplitFields(std::string_view payload) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        size_t sep = payload.find(COMMAND_SEP, start);
        fields.push_back(payload.substr(start, sep == std::string_view::npos ? sep : sep - start));
        if (sep == std::string_view::npos) {
            return fields;
        }
        start = sep + 1;
    }
}

}  // namespace

std::string LowerHex(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0xF];
    }
    return out;
}

std::string RevealTail(const FleetReveal& reveal) {
    std::string tail;
    // Starting with the separator lets a keyword or the hash tag go directly in front.
    tail += COMMAND_SEP;
    tail += reveal.salt;
    for (const FleetShip& ship : reveal.fleet) {
        // This order is part of the commitment: swapping two values here changes the digest, and
        // ReadReveal expects the same order.
        for (int value : {ship.row, ship.column, ship.orientation}) {
            tail += COMMAND_SEP;
            tail += std::to_string(value);
        }
    }
    return tail;
}

std::string HashedFleetBytes(const FleetReveal& reveal) {
    // The tag stands where the command has its keyword; the rest is byte for byte what the reveal
    // sends.
    return std::string(kFleetHashTag) + RevealTail(reveal);
}

std::string CommitmentDigest(IFairPlayCrypto& crypto, const FleetReveal& reveal) {
    const Sha256Digest digest = crypto.Sha256(HashedFleetBytes(reveal));
    return LowerHex(digest.data(), digest.size());
}

std::string CommandCommit(std::string_view digestHex) {
    return "commit" + std::string(1, COMMAND_SEP) + std::string(digestHex);
}

std::string CommandReveal(const FleetReveal& reveal) {
    return "reveal" + RevealTail(reveal);
}

std::optional<std::string> ReadCommit(std::string_view payload) {
    const std::vector<std::string_view> fields = SplitFields(payload);
    if (fields.size() != 2 || !IsLowerHex(fields[1], kDigestDigits)) {
        return std::nullopt;
    }
    return std::string(fields[1]);
}

std::optional<FleetReveal> ReadReveal(std::string_view payload) {
    const std::vector<std::string_view> fields = SplitFields(payload);
    // The keyword in field 0 is counted but not compared, so the caller must already know which
    // command this is. The exact count also keeps every index below in range.
    if (fields.size() != kRevealFields || !IsLowerHex(fields[1], kSaltDigits)) {
        return std::nullopt;
    }
    FleetReveal reveal;
    reveal.salt = std::string(fields[1]);
    for (size_t i = 0; i < reveal.fleet.size(); ++i) {
        // Ship i starts at field 2 + 3 * i: ship 0 takes fields 2 to 4, ship 1 fields 5 to 7.
        std::optional<int> row = ReadDecimal(fields[2 + 3 * i]);
        std::optional<int> column = ReadDecimal(fields[3 + 3 * i]);
        std::optional<int> orientation = ReadDecimal(fields[4 + 3 * i]);
        if (!row || !column || !orientation) {
            return std::nullopt;
        }
        reveal.fleet[i] = {*row, *column, *orientation};
    }
    return reveal;
}

// Entries past the ship's length keep their initial value, so a caller must stop at ShipLength(i).
// A ship of length 3 at row 2, column 3 with orientation 1 gives (2,3), (3,3), (4,3).
std::array<Cell, kMaxShipLength> FleetShipCells(const FleetShip& ship, int i) {
    std::array<Cell, kMaxShipLength> cells{};
    for (int j = 0; j < ShipLength(i); ++j) {
        cells[static_cast<size_t>(j)] = ship.orientation == 0 ? Cell{ship.row, ship.column + j}
                                                              : Cell{ship.row + j, ship.column};
    }
    return cells;
}

std::optional<std::string> FleetFault(const RevealedFleet& fleet) {
    // Holds the index of the ship on each cell. Free cells need -1, since 0 is the first ship.
    std::array<std::array<int, BoardStore::kSide>, BoardStore::kSide> owner{};
    for (auto& row : owner) {
        row.fill(-1);
    }
    for (int i = 0; i < kShipCount; ++i) {
        const FleetShip& ship = fleet[static_cast<size_t>(i)];
        const std::string name = kShipTable[static_cast<size_t>(i)].name;
        // Must come before FleetShipCells, which would lay any value but 0 down a column.
        if (ship.orientation != 0 && ship.orientation != 1) {
            return "its " + name + " is bent: it runs neither along a row nor down a column";
        }
        const auto cells = FleetShipCells(ship, i);
        for (int j = 0; j < ShipLength(i); ++j) {
            const auto [row, column] = cells[static_cast<size_t>(j)];
            // Must come before the lookup in owner, which has no bounds check of its own.
            if (!BoardStore::OnBoard(row, column)) {
                return "its " + name + " lies off the board";
            }
            int& holder = owner[static_cast<size_t>(row)][static_cast<size_t>(column)];
            if (holder >= 0) {
                return "its " + std::string(kShipTable[static_cast<size_t>(holder)].name) +
                       " and its " + name + " share row " + std::to_string(row) + ", column " +
                       std::to_string(column);
            }
            holder = i;
        }
    }
    return std::nullopt;
}

}  // namespace ironwake
