/*
 * Keeps all boards in one heap block that exists between Make and Release. Each access tests for
 * the block and for the range before it computes an index, so calls made without a store are
 * harmless.
 */
#include "model/board_store.h"

#include <algorithm>

#include "model/ship_table.h"

namespace ironwake {

void BoardStore::Make() {
    m_cells = std::make_unique<Cells>();
    m_cells->fill(CELL_WATER);
}

void BoardStore::Release() {
    m_cells.reset();
}

uint8_t BoardStore::Cell(int position, int row, int column) const {
    if (!m_cells || !Contains(position, row, column)) {
        return CELL_WATER;
    }
    return (*m_cells)[Index(position, row, column)];
}

bool BoardStore::SetCell(int position, int row, int column, uint8_t code) {
    if (!m_cells || !Contains(position, row, column)) {
        return false;
    }
    (*m_cells)[Index(position, row, column)] = code;
    return true;
}

void BoardStore::CopyBoard(int from, int to) {
    // Cell (0, 0) is on every board, so this tests the board numbers alone.
    if (!m_cells || !Contains(from, 0, 0) || !Contains(to, 0, 0)) {
        return;
    }
    // Boards lie back to back, 100 cells each: board 3 covers indices 300 to 399.
    auto begin = m_cells->begin() + static_cast<std::ptrdiff_t>(Index(from, 0, 0));
    std::copy(begin, begin + kSide * kSide,
              m_cells->begin() + static_cast<std::ptrdiff_t>(Index(to, 0, 0)));
}

}  // namespace ironwake
