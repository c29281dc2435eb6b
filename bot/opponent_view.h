#pragma once
// What a computer player knows about one opponent: its board as this
// instance's copy holds it, and the lengths of the ships not yet sunk.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/board_store.h"
#include "model/cell.h"

namespace ironwake::bot {

constexpr int kSide = BoardStore::kSide;
constexpr int kCells = kSide * kSide;

constexpr int CellIndex(Cell cell) {
    return cell.row * kSide + cell.column;
}
constexpr Cell CellAt(int index) {
    return {index / kSide, index % kSide};
}
constexpr bool OnBoard(int row, int column) {
    return row >= 0 && row < kSide && column >= 0 && column < kSide;
}

struct OpponentView {
    std::array<uint8_t, kCells> cells{};  // cell codes, [row * 10 + column]
    std::vector<int> remainingLengths;    // one entry per ship still afloat

    uint8_t At(Cell cell) const { return cells[static_cast<size_t>(CellIndex(cell))]; }
    void Set(Cell cell, uint8_t code) { cells[static_cast<size_t>(CellIndex(cell))] = code; }
};

// A cell with a shot result on it; the game never lets a shot land there
// again. Every other code counts as unknown, as it does for firing.
bool IsKnown(uint8_t code);
// A hit on a ship that has not sunk yet: sunk ships turn into wrecks at once.
inline bool IsUnresolvedHit(uint8_t code) {
    return code == 2;
}

// The whole fleet's lengths without the sunk ones. Each sunk length takes away
// one ship of that length; lengths no ship has are ignored.
std::vector<int> RemainingLengths(std::span<const int> sunkLengths);

// Board `position` of the store, with the given ships afloat.
OpponentView ViewOfBoard(const BoardStore& boards, int position, std::vector<int> remainingLengths);

// Ship lengths a board of this size can hold, in ascending order; anything
// else in `remainingLengths` is dropped.
std::vector<int> UsableLengths(std::span<const int> remainingLengths);

int CountUnknown(const OpponentView& view);
int CountUnresolvedHits(const OpponentView& view);

}  // namespace ironwake::bot
