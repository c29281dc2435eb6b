/*
 * Judges one instance purely by reading it and answers with the text of the first rule found
 * broken, or null. BrokenInvariant runs the checks in a fixed order: the store's existence, the
 * optional scan of every cell, the own fleet, then the positions. Existence comes first because
 * the later checks read cells. The texts are string literals, so a caller may keep the pointer.
 */
#include "tests/fuzz/room_invariants.h"

#include <array>

namespace ironwake::fuzz {
namespace {

const char* BrokenCellCode(const BoardStore& boards) {
    for (int p = 0; p < BoardStore::kBoards; ++p) {
        for (int r = 0; r < BoardStore::kSide; ++r) {
            for (int c = 0; c < BoardStore::kSide; ++c) {
                if (boards.Cell(p, r, c) > CELL_WRECK) {
                    return "a cell holds a code outside 0 to 8";
                }
            }
        }
    }
    return nullptr;
}

// The own board is written only by the own drops and the own judgements, so
// it must say exactly what the fleet says: a ship's code where it is unhit, a
// hit where it was hit, wrecks once it sank, and elsewhere water or misses.
const char* BrokenFleet(const CGameDlg& dlg) {
    // Not yet range-checked, since BrokenPosition runs later and lets 50 pass; Contains and Cell
    // are therefore also asked about a position with no board.
    const int own = dlg.OwnPosition();
    if ((dlg.PlacedMask() & ~kAllShipsPlaced) != 0) {
        return "the placed mask has a bit no ship owns";
    }
    // Which placed ship covers each cell of the own board, -1 for none.
    std::array<std::array<int, BoardStore::kSide>, BoardStore::kSide> shipAt;
    for (auto& row : shipAt) {
        row.fill(-1);
    }
    for (int i = 0; i < kShipCount; ++i) {
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        const ShipSlot& ship = dlg.Ships()[static_cast<size_t>(i)];
        // Tested before the placed bit, so the limit holds for unplaced ships too.
        if (ship.nHits > type.length) {
            return "a ship has taken more hits than it has cells";
        }
        // The cells of an unplaced ship are not looked at, so whatever they hold breaks no rule.
        if ((dlg.PlacedMask() & type.placedBit) == 0) {
            continue;
        }
        for (int j = 0; j < type.length; ++j) {
            const Cell& cell = ship.cells[static_cast<size_t>(j)];
            // Must come before the indexing below, which would otherwise leave the 2D array.
            if (!BoardStore::Contains(own, cell.row, cell.column)) {
                return "a placed ship has a cell off the own board";
            }
            // A reference, so that the assignment below marks the cell. A ship listing the same
            // cell twice is caught here as well.
            int& at = shipAt[static_cast<size_t>(cell.row)][static_cast<size_t>(cell.column)];
            if (at >= 0) {
                return "two placed ships share a cell";
            }
            at = i;
        }
    }
    std::array<int, kShipCount> hits{};
    for (int r = 0; r < BoardStore::kSide; ++r) {
        for (int c = 0; c < BoardStore::kSide; ++c) {
            const uint8_t code = dlg.Boards().Cell(own, r, c);
            const int i = shipAt[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (i < 0) {
                if (code != CELL_WATER && code != CELL_MISS) {
                    return "a ship code, hit or wreck lies on the own board where no ship is";
                }
                continue;
            }
            const ShipType& type = kShipTable[static_cast<size_t>(i)];
            const bool sunk = dlg.Ships()[static_cast<size_t>(i)].nHits == type.length;
            // A wreck counts only on a sunk ship: with length 3 and nHits 2 it is reported. Plain
            // hits still count after sinking, so a mix of hits and wrecks passes.
            if (code == CELL_HIT || (code == CELL_WRECK && sunk)) {
                ++hits[static_cast<size_t>(i)];
            } else if (code != type.cellCode) {
                return "a placed ship's cell holds neither its code nor a hit (nor, once sunk, a "
                       "wreck)";
            }
        }
    }
    // With nHits 2 but one hit cell on the board, 1 != 2 is reported.
    for (int i = 0; i < kShipCount; ++i) {
        const bool placed = (dlg.PlacedMask() & kShipTable[static_cast<size_t>(i)].placedBit) != 0;
        if (placed && hits[static_cast<size_t>(i)] != dlg.Ships()[static_cast<size_t>(i)].nHits) {
            return "a ship's hits disagree with its hit cells on the own board";
        }
    }
    return nullptr;
}

const char* BrokenPosition(const CGameDlg& dlg) {
    // A watcher past a roster of 50 sits just past the store, with no board.
    if (dlg.OwnPosition() > BoardStore::kBoards) {
        return "the own position lies beyond the first position past the store";
    }
    if (dlg.Turn() >= BoardStore::kBoards) {
        return "the turn lies outside the store";
    }
    if (dlg.RosterSize() < 0 || dlg.RosterSize() > BoardStore::kBoards) {
        return "the roster is larger than the store";
    }
    // Turn 0 is exempt because an empty roster would otherwise fail with 0 >= 0. With a roster of
    // 3, turn 2 passes and turn 3 does not.
    if (dlg.Turn() != 0 && dlg.Turn() >= dlg.RosterSize()) {
        return "the turn lies beyond the roster";
    }
    const int selection = dlg.Players().Selection();
    if (selection != PlayerList::kNone && !dlg.Players().Has(selection)) {
        return "the selection names no list entry";
    }
    return nullptr;
}

}  // namespace

const char* BrokenInvariant(const CGameDlg& dlg, bool wholeStore) {
    if (!dlg.Boards().Exists()) {
        return "the board store is gone";
    }
    // Without wholeStore the pointer is null and the scan never runs.
    if (const char* broken = wholeStore ? BrokenCellCode(dlg.Boards()) : nullptr) {
        return broken;
    }
    if (const char* broken = BrokenFleet(dlg)) {
        return broken;
    }
    return BrokenPosition(dlg);
}

}  // namespace ironwake::fuzz
