/*
 * Builds weight tables that run parallel to PlacementsOfLength, each passed through SetWeights so
 * that it has the right size and sums to 1. The edge-biased table treats the two axes as
 * independent and multiplies them: draws for the row or column the ship lies in, times draws for
 * its start along it. Blend mixes finished tables entry by entry.
 */
#include "bot/placement_prior.h"

#include <numeric>

#include "bot/ship_placements.h"

namespace ironwake::bot {
namespace {

// Drawn points per pointer cell along one axis: x in 0..199 gives the cell
// (x - 16) / 16 clamped into the grid, so the outer cells take the margins.
constexpr std::array<double, kSide> kPointerCellDraws = {32, 16, 16, 16, 16, 16, 16, 16, 16, 40};

// Draws that put a ship's first cell at each start along its axis.
std::array<double, kSide> StartDraws(int length) {
    // For length 3, cells 0 and 1 both give start 0, which collects 32 + 16 = 48 draws; cells 8
    // and 9 both end at start 7 with 16 + 40 = 56.
    std::array<double, kSide> draws{};
    for (int c = 0; c < kSide; ++c) {
        int start = c - 1;  // the second cell lies under the point
        if (start < 0) {
            start = 0;
        }
        if (start + length > kSide) {
            start = kSide - length;
        }
        draws[static_cast<size_t>(start)] += kPointerCellDraws[static_cast<size_t>(c)];
    }
    return draws;
}

}  // namespace

PlacementPrior PlacementPrior::Uniform() {
    PlacementPrior prior;
    for (int length = 1; length <= kSide; ++length) {
        prior.SetWeights(length, std::vector<double>(PlacementsOfLength(length).size(), 1.0));
    }
    return prior;
}

PlacementPrior PlacementPrior::EdgeBiased() {
    PlacementPrior prior;
    for (int length = 1; length <= kSide; ++length) {
        const auto starts = StartDraws(length);
        std::vector<double> weights;
        for (const ShipPlacement& p : PlacementsOfLength(length)) {
            const int line = p.horizontal ? p.first.row : p.first.column;
            const int start = p.horizontal ? p.first.column : p.first.row;
            // A horizontal ship of 3 in the top left corner weighs 32 * 48 = 1536, one starting at
            // row 1, column 1 only 16 * 16 = 256.
            weights.push_back(kPointerCellDraws[static_cast<size_t>(line)] *
                              starts[static_cast<size_t>(start)]);
        }
        prior.SetWeights(length, std::move(weights));
    }
    prior.SetTouchFactor(kTouchFactor);
    return prior;
}

PlacementPrior PlacementPrior::Blend(const PlacementPrior& a, const PlacementPrior& b,
                                     double share) {
    PlacementPrior blend;
    for (size_t length = 1; length <= kSide; ++length) {
        // The factories fill lengths 1 to 10 and the constructor is private, so both tables have
        // the same size here.
        std::vector<double> weights(a.m_weights[length].size());
        for (size_t i = 0; i < weights.size(); ++i) {
            weights[i] = (1 - share) * a.m_weights[length][i] + share * b.m_weights[length][i];
        }
        blend.SetWeights(static_cast<int>(length), std::move(weights));
    }
    blend.SetTouchFactor((1 - share) * a.m_touchFactor + share * b.m_touchFactor);
    return blend;
}

void PlacementPrior::SetWeights(int length, std::vector<double> weights) {
    if (length < 1 || length > kSide) {
        return;
    }
    // Missing weights become 0 and surplus ones are dropped, so Weight can be asked for each
    // placement of this length.
    weights.resize(PlacementsOfLength(length).size(), 0.0);
    for (double& w : weights) {
        w = w > 0 ? w : 0.0;  // also drops NaN
    }
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    for (double& w : weights) {
        w = sum > 0 ? w / sum : 1.0 / static_cast<double>(weights.size());
    }
    m_weights[static_cast<size_t>(length)] = std::move(weights);
}

}  // namespace ironwake::bot
