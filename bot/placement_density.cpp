/*
 * Scores the board one ship at a time: each place free of misses and wrecks gets one weight, added
 * to the unknown cells it covers. Ships are not checked against one another, so a cell's sum is a
 * relative score and can exceed 1.
 */
#include "bot/placement_density.h"

#include <cmath>
#include <utility>

#include "bot/cell_set.h"
#include "bot/ship_placements.h"
#include "model/ship_table.h"

namespace ironwake::bot {

Density PlacementDensity(const OpponentView& view, const DensitySettings& settings) {
    const CellSet blocked = CellsWithCode(view, CELL_MISS) | CellsWithCode(view, CELL_WRECK);
    const CellSet hits = CellsWithCode(view, CELL_HIT);
    const CellSet unknown = UnknownCells(view);
    std::array<double, kCells + 1> hitWeights{};
    for (size_t h = 0; h < hitWeights.size(); ++h) {
        // With hitFactor 1000, a place over no hit keeps factor 1, over one hit 1000, over two
        // 1000000.
        hitWeights[h] = std::pow(settings.hitFactor, static_cast<double>(h));
    }

    const double touchFactor = settings.prior ? settings.prior->TouchFactor() : 1.0;
    const CellSet nearWrecks = CellsBeside(CellsWithCode(view, CELL_WRECK));

    Density density{};
    for (int length : UsableLengths(view.remainingLengths)) {
        const auto places = PlacementsOfLength(length);
        for (size_t i = 0; i < places.size(); ++i) {
            const CellSet& cells = places[i].cells;
            if (cells.Intersects(blocked)) {
                continue;
            }
            const double prior = settings.prior ? settings.prior->Weight(length, i) : 1.0;
            const double touch = cells.Intersects(nearWrecks) ? touchFactor : 1.0;
            // A place lying wholly on hits has a large weight but no unknown cell to give it to.
            const double weight =
                prior * touch * hitWeights[static_cast<size_t>((cells & hits).Count())];
            (cells & unknown).ForEach([&](int cell) {
                density[static_cast<size_t>(cell)] += weight;
            });
        }
    }
    return density;
}

}  // namespace ironwake::bot
