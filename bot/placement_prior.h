#pragma once
// How likely each place of a ship is before any shot: a weight per placement
// of PlacementsOfLength, summing to 1 over each length.
#include <array>
#include <vector>

#include "bot/opponent_view.h"

namespace ironwake::bot {

class PlacementPrior {
public:
    // Every place alike.
    static PlacementPrior Uniform();
    // The game's own random placement: a point drawn over a 200-pixel square
    // that overhangs the grid, the ship's second cell under it, pulled back
    // inside at the edges. Edge rows and columns come up far more often than
    // inner ones. The nudges of ships landing on one another are left out.
    static PlacementPrior EdgeBiased();
    // (1 - share) of `a` and `share` of `b`.
    static PlacementPrior Blend(const PlacementPrior& a, const PlacementPrior& b, double share);

    double Weight(int length, size_t placement) const {
        return m_weights[static_cast<size_t>(length)][placement];
    }
    // Sets a length's weights (one per placement, any scale) and scales them
    // to sum to 1; all zero falls back to uniform.
    void SetWeights(int length, std::vector<double> weights);

private:
    PlacementPrior() = default;
    std::array<std::vector<double>, kSide + 1> m_weights;
};

}  // namespace ironwake::bot
