/*
 * Plays the defender for practice shots. The fleet keeps which ship lies where and how many hits
 * each can still take, but the shots themselves are recorded only in the caller's view. One view,
 * started from FreshView, must therefore serve all shots at a fleet: with a second one a cell
 * could be hit again and lower the counts twice.
 */
#include "bot/practice_fleet.h"

#include <algorithm>

#include "model/ship_table.h"

namespace ironwake::bot {

PracticeFleet PracticeFleet::FromOwnBoard(const std::array<uint8_t, kCells>& board) {
    std::vector<std::vector<Cell>> ships(kShipCount);
    for (int i = 0; i < kCells; ++i) {
        const uint8_t code = board[static_cast<size_t>(i)];
        if (IsShipCode(code)) {
            ships[static_cast<size_t>(code - CELL_DESTROYER)].push_back(CellAt(i));
        }
    }
    std::erase_if(ships, [](const auto& ship) { return ship.empty(); });
    return PracticeFleet(ships);
}

PracticeFleet::PracticeFleet(const std::vector<std::vector<Cell>>& ships) {
    m_shipAt.fill(-1);
    for (const auto& ship : ships) {
        std::vector<Cell> kept;
        for (Cell cell : ship) {
            // A cell claimed by two ships stays with the earlier one and a repeated cell counts
            // once, so the hits left equal the cells that can be struck.
            if (OnBoard(cell.row, cell.column) &&
                m_shipAt[static_cast<size_t>(CellIndex(cell))] < 0) {
                // This is the index the ship gets when it is pushed below; a ship that keeps no
                // cell is not pushed, and the next one takes the number.
                m_shipAt[static_cast<size_t>(CellIndex(cell))] = static_cast<int>(m_ships.size());
                kept.push_back(cell);
            }
        }
        if (!kept.empty()) {
            m_hitsLeft.push_back(static_cast<int>(kept.size()));
            m_cellsAfloat += static_cast<int>(kept.size());
            m_ships.push_back(std::move(kept));
        }
    }
}

ShotResult PracticeFleet::Fire(Cell cell, OpponentView& view) {
    if (!OnBoard(cell.row, cell.column) || IsKnown(view.At(cell))) {
        return ShotResult::Refused;
    }
    const int ship = m_shipAt[static_cast<size_t>(CellIndex(cell))];
    if (ship < 0) {
        view.Set(cell, CELL_MISS);
        return ShotResult::Miss;
    }
    view.Set(cell, CELL_HIT);
    --m_cellsAfloat;
    if (--m_hitsLeft[static_cast<size_t>(ship)] > 0) {
        return ShotResult::Hit;
    }
    const auto& cells = m_ships[static_cast<size_t>(ship)];
    // This also overwrites the hit just written, so no part of the ship stays an unresolved hit.
    for (Cell part : cells) {
        view.Set(part, CELL_WRECK);
    }
    auto& afloat = view.remainingLengths;
    if (auto it = std::find(afloat.begin(), afloat.end(), static_cast<int>(cells.size()));
        it != afloat.end()) {
        afloat.erase(it);
    }
    return ShotResult::Sunk;
}

OpponentView PracticeFleet::FreshView() const {
    OpponentView view;
    for (const auto& ship : m_ships) {
        view.remainingLengths.push_back(static_cast<int>(ship.size()));
    }
    return view;
}

}  // namespace ironwake::bot
