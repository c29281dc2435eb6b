#pragma once
// 50 boards of 10 by 10 byte cells, addressed [position][row][column], made and
// released whole. Positions, rows and columns outside the store are never
// touched: reads give CELL_WATER, writes are dropped.
#include <array>
#include <cstdint>
#include <memory>

namespace ironwake {

class BoardStore {
public:
    static constexpr int kBoards = 50;
    static constexpr int kSide = 10;

    // A fresh store of all-water boards, replacing any earlier one.
    void Make();
    void Release();
    bool Exists() const { return m_cells != nullptr; }

    static constexpr bool OnBoard(int row, int column) {
        return row >= 0 && row < kSide && column >= 0 && column < kSide;
    }
    static constexpr bool Contains(int position, int row, int column) {
        return position >= 0 && position < kBoards && OnBoard(row, column);
    }

    uint8_t Cell(int position, int row, int column) const;
    // Returns whether the cell exists (and so was written).
    bool SetCell(int position, int row, int column, uint8_t code);
    // Copies every cell of board `from` into board `to`.
    void CopyBoard(int from, int to);

private:
    using Cells = std::array<uint8_t, kBoards * kSide * kSide>;
    static size_t Index(int position, int row, int column) {
        return static_cast<size_t>((position * kSide + row) * kSide + column);
    }
    std::unique_ptr<Cells> m_cells;
};

}  // namespace ironwake
