#include "bot/fleet_sampler.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "bot/cell_set.h"
#include "bot/ship_placements.h"
#include "model/ship_table.h"

namespace ironwake::bot {
namespace {

struct DrawnPlace {
    CellSet cells;
    double weight;
    CellSet around;  // the cells beside it, for ships that touch
};

// One ship afloat and the places it may take this shot.
struct ShipOptions {
    std::vector<DrawnPlace> clear;        // touching no unresolved hit
    std::vector<double> cumulative;       // running sums of clear's weights
    std::vector<DrawnPlace> throughHits;  // covering one hit or more
};

int LowestCell(const CellSet& cells) {
    return cells.low != 0 ? std::countr_zero(cells.low) : 64 + std::countr_zero(cells.high);
}

CellSet CellsWithout(const CellSet& a, const CellSet& b) {
    return {a.low & ~b.low, a.high & ~b.high};
}

}  // namespace

// Each draw covers the lowest hit still uncovered with a place through it,
// picked among every ship left by weight, until no hit is uncovered; then
// draws the other ships' places by weight alone and drops the fleet when
// two overlap. A fleet has one way to be drawn, so weighing it by the sums
// picked from makes it count as its prior says.
Density SampledDensity(const OpponentView& view, const PlacementPrior& prior,
                       const SampleSettings& settings, BotRandom& random) {
    Density density{};
    const std::vector<int> lengths = UsableLengths(view.remainingLengths);
    if (lengths.empty() || lengths.size() > 32) {  // one bit per ship below
        return density;
    }
    const CellSet blocked = CellsWithCode(view, CELL_MISS) | CellsWithCode(view, CELL_WRECK);
    const CellSet hits = CellsWithCode(view, CELL_HIT);
    const CellSet unknown = UnknownCells(view);
    const CellSet nearWrecks = CellsBeside(CellsWithCode(view, CELL_WRECK));

    // A placer that slides a ship landing on another up against it makes
    // fleets with ships afloat side by side likelier too, if less than a
    // place beside a sunk ship, which says more.
    const double touch = std::pow(prior.TouchFactor(), settings.afloatTouch);
    std::vector<ShipOptions> ships(lengths.size());
    for (size_t s = 0; s < lengths.size(); ++s) {
        const auto places = PlacementsOfLength(lengths[s]);
        ShipOptions& options = ships[s];
        double total = 0;
        for (size_t i = 0; i < places.size(); ++i) {
            const CellSet& cells = places[i].cells;
            if (cells.Intersects(blocked) || !cells.Intersects(unknown)) {
                continue;
            }
            double weight = prior.Weight(lengths[s], i);
            if (cells.Intersects(nearWrecks)) {
                weight *= prior.TouchFactor();
            }
            if (!(weight > 0)) {
                continue;
            }
            if (cells.Intersects(hits)) {
                options.throughHits.push_back({cells, weight, CellsBeside(cells)});
            } else {
                options.clear.push_back({cells, weight, CellsBeside(cells)});
                total += weight;
                options.cumulative.push_back(total);
            }
        }
    }

    const size_t shortest = 0;                      // lengths ascend
    std::vector<CellSet> drawnCells(ships.size());  // each drawn ship's place
    std::vector<double> picks;
    std::vector<std::pair<size_t, size_t>> pickOf;  // (ship, index in throughHits)
    // Per ship, per clear place: the weight of the draws it was summed over in.
    std::vector<std::vector<double>> summedMass(ships.size());
    int fitted = 0;
    for (int attempt = 0; attempt < settings.attempts && fitted < settings.fleets; ++attempt) {
        // A view that a quarter of the draws never fit (shot results no
        // fleet explains, say) is left to the caller's fallback.
        if (fitted == 0 && attempt >= settings.attempts / 4 && attempt > 0) {
            break;
        }
        CellSet taken;
        CellSet uncovered = hits;
        uint32_t used = 0;
        double weight = 1;
        bool fits = true;
        while (fits && !uncovered.Empty()) {
            const int hit = LowestCell(uncovered);
            picks.clear();
            pickOf.clear();
            double sum = 0;
            for (size_t s = 0; s < ships.size(); ++s) {
                if (used & (1u << s)) {
                    continue;
                }
                const auto& through = ships[s].throughHits;
                for (size_t i = 0; i < through.size(); ++i) {
                    if (through[i].cells.Has(hit) && !through[i].cells.Intersects(taken)) {
                        sum += through[i].around.Intersects(taken) ? through[i].weight * touch
                                                                   : through[i].weight;
                        picks.push_back(sum);
                        pickOf.emplace_back(s, i);
                    }
                }
            }
            if (picks.empty()) {
                fits = false;
                break;
            }
            const double at = sum * static_cast<double>(random.Next() >> 11) * 0x1p-53;
            const size_t k = static_cast<size_t>(std::upper_bound(picks.begin(), picks.end(), at) -
                                                 picks.begin());
            const auto [s, i] = pickOf[std::min(k, picks.size() - 1)];
            const CellSet& cells = ships[s].throughHits[i].cells;
            drawnCells[s] = cells;
            taken = taken | cells;
            uncovered = CellsWithout(uncovered, cells);
            used |= 1u << s;
            weight *= sum;
        }
        // The ship with the most places is summed over rather than drawn:
        // every place it may take beside the others counts, by its weight.
        size_t summed = ships.size();
        for (size_t s = 0; s < ships.size(); ++s) {
            if (!(used & (1u << s)) &&
                (summed == ships.size() || ships[s].clear.size() > ships[summed].clear.size())) {
                summed = s;
            }
        }
        for (size_t s = 0; fits && s < ships.size(); ++s) {
            if ((used & (1u << s)) || s == summed) {
                continue;
            }
            const auto& cumulative = ships[s].cumulative;
            if (cumulative.empty()) {
                fits = false;
                break;
            }
            const double total = cumulative.back();
            const double at = total * static_cast<double>(random.Next() >> 11) * 0x1p-53;
            const size_t k = std::min(
                static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), at) -
                                    cumulative.begin()),
                cumulative.size() - 1);
            const CellSet& cells = ships[s].clear[k].cells;
            if (cells.Intersects(taken)) {
                fits = false;
                break;
            }
            if (ships[s].clear[k].around.Intersects(taken)) {
                weight *= touch;
            }
            drawnCells[s] = cells;
            taken = taken | cells;
            weight *= total;
        }
        if (!fits) {
            continue;
        }
        double others = weight;
        if (summed < ships.size()) {
            // Each place's share goes to its cells once, after the last
            // draw: here only the draws' weights are summed per place.
            const auto& clear = ships[summed].clear;
            std::vector<double>& mass = summedMass[summed];
            mass.resize(clear.size());
            double beside = 0;
            for (size_t p = 0; p < clear.size(); ++p) {
                if (!clear[p].cells.Intersects(taken)) {
                    const double t = clear[p].around.Intersects(taken) ? touch : 1.0;
                    beside += clear[p].weight * t;
                    mass[p] += weight * t;
                }
            }
            if (!(beside > 0)) {
                continue;
            }
            others = weight * beside;
        }
        ++fitted;
        (taken & unknown).ForEach([&](int cell) { density[static_cast<size_t>(cell)] += others; });
        if (settings.shortestFactor != 1.0 && summed != shortest) {
            const double extra = others * (settings.shortestFactor - 1);
            (drawnCells[shortest] & unknown).ForEach([&](int cell) {
                density[static_cast<size_t>(cell)] += extra;
            });
        }
    }
    for (size_t s = 0; s < ships.size(); ++s) {
        const std::vector<double>& mass = summedMass[s];
        for (size_t p = 0; p < mass.size(); ++p) {
            if (mass[p] > 0) {
                const double w = mass[p] * ships[s].clear[p].weight *
                                 (s == shortest ? settings.shortestFactor : 1.0);
                (ships[s].clear[p].cells & unknown).ForEach([&](int cell) {
                    density[static_cast<size_t>(cell)] += w;
                });
            }
        }
    }
    return density;
}

}  // namespace ironwake::bot
