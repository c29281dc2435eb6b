/*
 * Adds up, for each cell without a result, the weights of the ship placements still possible
 * through it, then fires at random among the cells with the highest sum. The scores are rebuilt
 * from the view on each call, so nothing is carried between shots but the state of the random
 * source. If no placement scores, the first cell without a result is taken, and an empty answer
 * means that no such cell is left.
 */
#include "bench/bot_reference_hunter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "model/ship_table.h"

namespace ironwake::bench {

std::optional<Cell> ReferenceShot(const bot::OpponentView& view, bot::BotRandom& random,
                                  const bot::PlacementPrior* prior) {
    using bot::kCells;
    using bot::kSide;
    const auto at = [&](int r, int c) { return view.cells[static_cast<size_t>(r * kSide + c)]; };
    std::vector<int> lengths;
    for (int length : view.remainingLengths) {
        // Other lengths are dropped because the row and column counts below need kSide - length +
        // 1 to be at least 1.
        if (length >= 1 && length <= kSide) {
            lengths.push_back(length);
        }
    }
    bool hunting = true;
    for (uint8_t code : view.cells) {
        hunting = hunting && code != CELL_HIT;
    }
    std::array<double, kCells> density{};
    for (int length : lengths) {
        size_t place = 0;  // horizontal ones first, each row-major, as PlacementsOfLength
        for (int horizontal = 1; horizontal >= 0; --horizontal) {
            const int rows = horizontal ? kSide : kSide - length + 1;
            const int columns = horizontal ? kSide - length + 1 : kSide;
            for (int r = 0; r < rows; ++r) {
                // The place number also advances past blocked placements, since continue still
                // runs the increment; otherwise the prior would be asked about the wrong place.
                for (int c = 0; c < columns; ++c, ++place) {
                    int hits = 0;
                    bool open = true;
                    for (int k = 0; k < length && open; ++k) {
                        const uint8_t code = horizontal ? at(r, c + k) : at(r + k, c);
                        open = code != CELL_MISS && code != CELL_WRECK;
                        hits += code == CELL_HIT;
                    }
                    if (!open) {
                        continue;
                    }
                    // Two hits weigh 1000000 against 1000 for one, before the prior's factor.
                    const double weight =
                        std::pow(1000.0, hits) * (prior ? prior->Weight(length, place) : 1.0);
                    for (int k = 0; k < length; ++k) {
                        const int cell = horizontal ? r * kSide + c + k : (r + k) * kSide + c;
                        if (!HoldsShotResult(view.cells[static_cast<size_t>(cell)])) {
                            density[static_cast<size_t>(cell)] += weight;
                        }
                    }
                }
            }
        }
    }
    // A straight ship at least this long covers a cell whose row plus column is divisible by it,
    // so the hunt can skip the others; with length 2 that leaves every second cell. The second
    // pass drops this limit if the first found nothing.
    const int lattice = lengths.empty() ? 1 : *std::min_element(lengths.begin(), lengths.end());
    for (int pass = 0; pass < 2; ++pass) {
        const bool onLattice = hunting && pass == 0;
        double best = 0;
        std::vector<int> top;
        for (int i = 0; i < kCells; ++i) {
            const double d = density[static_cast<size_t>(i)];
            if (d <= 0 || (onLattice && (i / kSide + i % kSide) % lattice != 0)) {
                continue;
            }
            // The tolerance makes sums that differ only by rounding count as ties; a clearly
            // better cell clears the list and then enters it through the next test.
            if (d > best * (1 + 1e-9)) {
                best = d;
                top.clear();
            }
            if (d >= best * (1 - 1e-9)) {
                top.push_back(i);
            }
        }
        if (!top.empty()) {
            return bot::CellAt(top[random.Below(static_cast<uint32_t>(top.size()))]);
        }
    }
    for (int i = 0; i < kCells; ++i) {
        if (!HoldsShotResult(view.cells[static_cast<size_t>(i)])) {
            return bot::CellAt(i);
        }
    }
    return std::nullopt;
}

}  // namespace ironwake::bench
