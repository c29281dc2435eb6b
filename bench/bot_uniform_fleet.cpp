/*
 * Builds a fleet by rejection: each ship in turn draws from the listed placements of its length
 * until one shares no cell with taken, which carries the occupied cells from ship to ship.
 */
#include "bench/bot_fleet_source.h"
#include "bot/bot_random.h"
#include "bot/ship_placements.h"
#include "model/ship_table.h"

namespace ironwake::bench {

std::array<uint8_t, bot::kCells> UniformFleetBoard(uint64_t seed) {
    bot::BotRandom random(seed);
    std::array<uint8_t, bot::kCells> board{};
    bot::CellSet taken;
    for (int i = 0; i < kShipCount; ++i) {
        const auto places = bot::PlacementsOfLength(ShipLength(i));
        for (;;) {
            const auto& place = places[random.Below(static_cast<uint32_t>(places.size()))];
            // A clash redraws only this ship; ships already placed stay put.
            if (!place.cells.Intersects(taken)) {
                taken = taken | place.cells;
                place.cells.ForEach([&](int cell) {
                    board[static_cast<size_t>(cell)] = static_cast<uint8_t>(CELL_DESTROYER + i);
                });
                break;
            }
        }
    }
    return board;
}

}  // namespace ironwake::bench
