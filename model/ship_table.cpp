/*
 * Searches kShipTable by length; the lengths there differ, so one ship at most matches.
 */
#include "model/ship_table.h"

namespace ironwake {

const ShipType* ShipByLength(int length) {
    for (const auto& ship : kShipTable) {
        if (ship.length == length) {
            return &ship;
        }
    }
    return nullptr;
}

}  // namespace ironwake
