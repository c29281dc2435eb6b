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

// The placed ship of the own fleet that covers the cell, or -1.
int ShipAt(const GameState& state, int row, int column) {
    for (int i = 0; i < kShipCount; ++i) {
        const ShipType& type = kShipTable[static_cast<size_t>(i)];
        if ((state.m_nPlacedMask & type.placedBit) == 0) {
            continue;
        }
        const auto& cells = state.m_ships[static_cast<size_t>(i)].cells;
        const auto end = cells.begin() + type.length;
        if (std::find(cells.begin(), end, CellPair{column, row}) != end) {
            return i;
        }
    }
    return -1;
}

// The own board is written only by the own drops and the own judgements, so
// it must say exactly what the fleet says: a ship's code where it is unhit, a
// hit where it was hit, wrecks once it sank, and elsewhere water or misses.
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
        const bool sunk = ship.nHits == type.length;
        int hits = 0;
        for (int j = 0; j < type.length; ++j) {
            const CellPair& cell = ship.cells[static_cast<size_t>(j)];
            if (!BoardStore::Contains(own, cell.row, cell.column)) {
                return "a placed ship has a cell off the own board";
            }
            const uint8_t code = dlg.m_boards.Cell(own, cell.row, cell.column);
            if (code == CELL_HIT || (code == CELL_WRECK && sunk)) {
                ++hits;
            } else if (code != type.cellCode) {
                return "a placed ship's cell holds neither its code nor a hit (nor, once sunk, a "
                       "wreck)";
            }
        }
        if (hits != ship.nHits) {
            return "a ship's hits disagree with its hit cells on the own board";
        }
    }
    for (int r = 0; r < BoardStore::kSide; ++r) {
        for (int c = 0; c < BoardStore::kSide; ++c) {
            const uint8_t code = dlg.m_boards.Cell(own, r, c);
            const int ship = ShipAt(dlg, r, c);
            if (IsShipCode(code) && ship != code - CELL_DESTROYER) {
                return "a ship code lies on the own board where that ship's cells do not say";
            }
            if ((code == CELL_HIT || code == CELL_WRECK) && ship < 0) {
                return "a hit or wreck lies on the own board where no ship is";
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
    // An instance whose own entry has left the battle watches from past the
    // roster, with no fleet in play.
    const bool watching = dlg.m_nOwnIndex >= dlg.m_nPlayers;
    if (const char* broken = watching ? nullptr : BrokenFleet(dlg)) {
        return broken;
    }
    return BrokenPosition(dlg);
}

}  // namespace ironwake::fuzz
