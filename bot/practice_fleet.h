#pragma once
// A fleet the computer player can practise on: it judges shots the way a
// defender does and writes the results into a view the way the receipts of
// "status" and "sunk" write them into a board.
#include <array>
#include <vector>

#include "bot/opponent_view.h"

namespace ironwake::bot {

enum class ShotResult { Miss, Hit, Sunk, Refused };

class PracticeFleet {
public:
    // Ship i lies on the cells holding code 3 + i of an own board.
    static PracticeFleet FromOwnBoard(const std::array<uint8_t, kCells>& board);
    explicit PracticeFleet(const std::vector<std::vector<Cell>>& ships);

    // Refused, changing nothing, for a cell off the board or already shot in
    // the view. Otherwise writes miss or hit; on a sinking the ship's cells
    // turn into wrecks and its length leaves the view's ships afloat.
    ShotResult Fire(Cell cell, OpponentView& view);
    bool AllSunk() const { return m_cellsAfloat == 0; }

    // A view of this fleet before any shot.
    OpponentView FreshView() const;

private:
    std::array<int, kCells> m_shipAt{};  // ship index, or -1 for water
    std::vector<std::vector<Cell>> m_ships;
    std::vector<int> m_hitsLeft;
    int m_cellsAfloat = 0;
};

}  // namespace ironwake::bot
