#pragma once
// A set of board cells as a 100-bit mask, so a ship's placement is tested
// against the board in a few word operations.
#include <bit>
#include <cstdint>

#include "bot/opponent_view.h"

namespace ironwake::bot {

struct CellSet {
    uint64_t low = 0;   // cells 0..63
    uint64_t high = 0;  // cells 64..99

    void Add(int index) {
        if (index < 64) {
            low |= uint64_t{1} << index;
        } else {
            high |= uint64_t{1} << (index - 64);
        }
    }
    bool Has(int index) const {
        return index < 64 ? (low >> index) & 1 : (high >> (index - 64)) & 1;
    }
    bool Empty() const { return (low | high) == 0; }
    int Count() const { return std::popcount(low) + std::popcount(high); }
    bool Intersects(const CellSet& other) const {
        return ((low & other.low) | (high & other.high)) != 0;
    }
    CellSet operator&(const CellSet& other) const { return {low & other.low, high & other.high}; }
    CellSet operator|(const CellSet& other) const { return {low | other.low, high | other.high}; }

    // Calls f(index) for every cell in ascending order.
    template <typename F>
    void ForEach(F&& f) const {
        for (uint64_t bits = low; bits != 0; bits &= bits - 1) {
            f(std::countr_zero(bits));
        }
        for (uint64_t bits = high; bits != 0; bits &= bits - 1) {
            f(64 + std::countr_zero(bits));
        }
    }
};

// The cells of a view that hold the given code.
CellSet CellsWithCode(const OpponentView& view, uint8_t code);
// The cells without a shot result.
CellSet UnknownCells(const OpponentView& view);
// The cells next to `cells` across a side, `cells` themselves left out.
CellSet CellsBeside(const CellSet& cells);

}  // namespace ironwake::bot
