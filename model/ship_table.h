#pragma once
// The fleet: ship index i (0..4) is the one key for everything about a ship.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/geometry.h"

namespace ironwake {

constexpr uint8_t CELL_WATER = 0;
constexpr uint8_t CELL_MISS = 1;
constexpr uint8_t CELL_HIT = 2;
constexpr uint8_t CELL_DESTROYER = 3;
constexpr uint8_t CELL_SUBMARINE = 4;
constexpr uint8_t CELL_IRONWAKE = 5;
constexpr uint8_t CELL_CARRIER = 6;
constexpr uint8_t CELL_COMMAND = 7;
constexpr uint8_t CELL_WRECK = 8;

// A cell that a shot's result was written to.
constexpr bool HoldsShotResult(uint8_t code) {
    return code == CELL_MISS || code == CELL_HIT || code == CELL_WRECK;
}

constexpr int kShipCount = 5;
constexpr int kMaxShipLength = 6;
constexpr int kFleetCells = 20;
constexpr uint32_t kAllShipsPlaced = 0x11111;

struct ShipType {
    int length;
    uint8_t cellCode;
    const char* name;  // as in the line of a sunk ship
    int horizontalPicture;
    int verticalPicture;
    Rect dock;
    uint32_t placedBit;
};

constexpr std::array<ShipType, kShipCount> kShipTable = {{
    {2, CELL_DESTROYER, "Destroyer", 139, 132, {200, 20, 232, 36}, 0x1},
    {3, CELL_SUBMARINE, "Submarine", 140, 133, {200, 40, 248, 56}, 0x10},
    {4, CELL_IRONWAKE, "Ironwake", 141, 134, {200, 60, 264, 76}, 0x100},
    {5, CELL_CARRIER, "Carrier", 142, 135, {200, 80, 280, 96}, 0x1000},
    {6, CELL_COMMAND, "Command Ship", 143, 136, {200, 105, 296, 121}, 0x10000},
}};

constexpr int ShipLength(int i) {
    return kShipTable[static_cast<size_t>(i)].length;
}

// The ship of that length, or null for a length no ship has.
const ShipType* ShipByLength(int length);

constexpr bool IsShipCode(uint8_t code) {
    return code >= CELL_DESTROYER && code <= CELL_COMMAND;
}

}  // namespace ironwake
