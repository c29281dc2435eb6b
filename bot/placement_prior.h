#pragma once
// How likely each place of a ship is before any shot: a weight per placement
// of PlacementsOfLength, summing to 1 over each length.
#include <array>
#include <cmath>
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
    // inner ones. A ship that lands on another is slid along its row or column
    // to the first free run, right up against it: so places touching a ship
    // already found get kTouchFactor.
    static PlacementPrior EdgeBiased();
    // (1 - share) of `a` and `share` of `b`, the touch factors too.
    static PlacementPrior Blend(const PlacementPrior& a, const PlacementPrior& b, double share);

    // Tuned on the game's placement in ironwake_bot_simulation: 1.5 to 2 all
    // gain about half a shot, 3 loses.
    static constexpr double kTouchFactor = 1.6;

    double Weight(int length, size_t placement) const {
        return m_weights[static_cast<size_t>(length)][placement];
    }
    // Sets a length's weights (one per placement, any scale) and scales them
    // to sum to 1; all zero falls back to uniform.
    void SetWeights(int length, std::vector<double> weights);

    // How much likelier a place is when it lies next to a sunk ship (side by
    // side or end to end) than apart from it; 1 for no such habit.
    double TouchFactor() const { return m_touchFactor; }
    // Below 1, infinite or not a number counts as 1.
    void SetTouchFactor(double factor) {
        m_touchFactor = std::isfinite(factor) && factor >= 1 ? factor : 1.0;
    }

private:
    PlacementPrior() = default;
    std::array<std::vector<double>, kSide + 1> m_weights;
    double m_touchFactor = 1.0;
};

}  // namespace ironwake::bot
