#include "tests/fuzz/room_invariants.h"

#include <algorithm>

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

bool ShipCovers(const ShipSlot& ship, int length, int row, int column) {
    const auto end = ship.cells.begin() + length;
    return std::find(ship.cells.begin(), end, CellPair{column, row}) != end;
}

const char* BrokenFleet(const CGameDlg& dlg) {
    const int own = dlg.m_nOwnIndex;
    if ((dlg.m_nPlacedMask & ~kAllShipsPlaced) != 0) {
        return "the placed mask has a bit no ship owns";
    }
    for (int i = 0; i < kShipCount; ++i) {
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        const ShipSlot& ship = dlg.m_ships[static_cast<size_t>(i)];
        if (ship.nHits > type.length) {
            return "a ship has taken more hits than it has cells";
        }
        if ((dlg.m_nPlacedMask & type.placedBit) == 0) {
            continue;
        }
        for (int j = 0; j < type.length; ++j) {
            const CellPair& cell = ship.cells[static_cast<size_t>(j)];
            if (!BoardStore::Contains(own, cell.row, cell.column)) {
                return "a placed ship has a cell off the own board";
            }
            const uint8_t code = dlg.m_boards.Cell(own, cell.row, cell.column);
            if (code != type.cellCode && code != CELL_HIT && code != CELL_WRECK) {
                return "a placed ship's cell holds neither its code nor a hit or wreck";
            }
        }
    }
    for (int r = 0; r < BoardStore::kSide; ++r) {
        for (int c = 0; c < BoardStore::kSide; ++c) {
            const uint8_t code = dlg.m_boards.Cell(own, r, c);
            if (!IsShipCode(code)) {
                continue;
            }
            const int i = code - CELL_DESTROYER;
            const ShipType& type = kShipTable[static_cast<size_t>(i)];
            if ((dlg.m_nPlacedMask & type.placedBit) == 0 ||
                !ShipCovers(dlg.m_ships[static_cast<size_t>(i)], type.length, r, c)) {
                return "a ship code lies on the own board where no ship's cells say";
            }
        }
    }
    return nullptr;
}

const char* BrokenPosition(const CGameDlg& dlg) {
    if (dlg.m_nOwnIndex >= BoardStore::kBoards) {
        return "the own position lies outside the store";
    }
    if (dlg.m_nTurn >= BoardStore::kBoards) {
        return "the turn lies outside the store";
    }
    if (dlg.m_nPlayers < 0 || dlg.m_nPlayers > BoardStore::kBoards) {
        return "the roster is larger than the store";
    }
    if (dlg.m_nTurn != 0 && dlg.m_nTurn >= dlg.m_nPlayers) {
        return "the turn lies beyond the roster";
    }
    const int selection = dlg.m_listPlayers.Selection();
    if (selection != PlayerList::kNone && !dlg.m_listPlayers.Has(selection)) {
        return "the selection names no list entry";
    }
    return nullptr;
}

}  // namespace

const char* BrokenInvariant(const CGameDlg& dlg) {
    if (!dlg.m_boards.Exists()) {
        return "the board store is gone";
    }
    if (const char* broken = BrokenCellCode(dlg.m_boards)) {
        return broken;
    }
    if (const char* broken = BrokenFleet(dlg)) {
        return broken;
    }
    return BrokenPosition(dlg);
}

}  // namespace ironwake::fuzz
