/*
 * Builds the lists for all lengths once, on the first call, and hands out spans into that static
 * table, so callers can keep them without copying. A place's index in its list is also its key in
 * the prior's weight tables, so the order of the loops must not change on its own.
 */
#include "bot/ship_placements.h"

#include <array>

namespace ironwake::bot {
namespace {

std::vector<ShipPlacement> Enumerate(int length) {
    std::vector<ShipPlacement> all;
    for (int across = 0; across < 2; ++across) {
        const bool horizontal = across == 0;
        if (!horizontal && length == 1) {
            break;
        }
        // Length 3 gives 10 rows by 8 columns, so 80 horizontal places, and 80 vertical ones.
        const int rows = horizontal ? kSide : kSide - length + 1;
        const int columns = horizontal ? kSide - length + 1 : kSide;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                ShipPlacement p{{}, {r, c}, length, horizontal};
                for (int j = 0; j < length; ++j) {
                    p.cells.Add(horizontal ? CellIndex({r, c + j}) : CellIndex({r + j, c}));
                }
                all.push_back(p);
            }
        }
    }
    return all;
}

}  // namespace

std::span<const ShipPlacement> PlacementsOfLength(int length) {
    static const std::array<std::vector<ShipPlacement>, kSide + 1> table = [] {
        std::array<std::vector<ShipPlacement>, kSide + 1> t;
        for (int n = 1; n <= kSide; ++n) {
            t[static_cast<size_t>(n)] = Enumerate(n);
        }
        return t;
    }();
    if (length < 1 || length > kSide) {
        return {};
    }
    return table[static_cast<size_t>(length)];
}

}  // namespace ironwake::bot
