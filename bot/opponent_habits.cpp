#include "bot/opponent_habits.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "bot/ship_placements.h"
#include "model/ship_table.h"
#include "protocol/cp1252.h"

namespace ironwake::bot {
namespace {

// This match's shots are not independent of one another (the shooter aims
// where the belief points), so they count for less than revealed ships.
constexpr double kShotWeight = 0.5;

// A floor for the likelihood of a place, so one odd ship cannot rule a habit
// out for good.
constexpr double kLeastWeight = 1e-6;

// The index of a ship's place in PlacementsOfLength, or -1 off the board.
int PlaceIndex(const PlacedShip& ship) {
    const auto places = PlacementsOfLength(ship.length);
    const bool horizontal = ship.horizontal || ship.length == 1;
    for (size_t i = 0; i < places.size(); ++i) {
        if (places[i].horizontal == horizontal && places[i].first == ship.first) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

struct Habit {
    Habit(PlacementPrior prior, double share);
    PlacementPrior places;
    double share;  // before any fleet is seen
    // The chance that some ship of the fleet lies on each cell.
    std::array<double, kCells> shipChance{};
};

Habit::Habit(PlacementPrior prior, double startShare)
    : places(std::move(prior)), share(startShare) {
    for (const auto& entry : kShipTable) {
        const auto all = PlacementsOfLength(entry.length);
        for (size_t i = 0; i < all.size(); ++i) {
            const double w = places.Weight(entry.length, i);
            all[i].cells.ForEach([&](int cell) { shipChance[static_cast<size_t>(cell)] += w; });
        }
    }
}

// Before its first revealed fleet an opponent is taken to place by hand, every
// place alike, with only a small share for "Random Placement": aiming at the
// edges first would make the first match against a hand placer cost more than
// a plain hunter's, and one revealed fleet settles which habit it is.
constexpr double kFreshEdgeShare = 0.05;

const std::array<Habit, 2>& Habits() {
    static const std::array<Habit, 2> habits = {
        Habit(PlacementPrior::EdgeBiased(), kFreshEdgeShare),
        Habit(PlacementPrior::Uniform(), 1 - kFreshEdgeShare)};
    return habits;
}

}  // namespace

OpponentHabits::OpponentHabits() {
    for (size_t h = 0; h < kHabits; ++h) {
        m_logLikelihood[h] = std::log(Habits()[h].share);
    }
}

void OpponentHabits::Learn(std::span<const PlacedShip> fleet) {
    bool used = false;
    for (const PlacedShip& ship : fleet) {
        const int index = PlaceIndex(ship);
        if (index < 0) {
            continue;
        }
        used = true;
        for (size_t h = 0; h < kHabits; ++h) {
            const double w = Habits()[h].places.Weight(ship.length, static_cast<size_t>(index));
            m_logLikelihood[h] += std::log(std::max(kLeastWeight, w));
        }
    }
    m_fleets += used ? 1 : 0;
}

PlacementPrior OpponentHabits::PriorFor(const OpponentView& view) const {
    const CellSet misses = CellsWithCode(view, CELL_MISS);
    const CellSet struck = CellsWithCode(view, CELL_HIT) | CellsWithCode(view, CELL_WRECK);
    const std::vector<int> lengths = UsableLengths(view.remainingLengths);
    // Each habit's chance of this match's shot results, every shot taken
    // alone: a miss where the habit puts ships often counts against it, a
    // hit there for it.
    std::array<double, kHabits> scores{};
    for (size_t h = 0; h < kHabits; ++h) {
        const auto& ship = Habits()[h].shipChance;
        double score = 0;
        misses.ForEach([&](int cell) {
            score += std::log(std::max(kLeastWeight, 1 - ship[static_cast<size_t>(cell)]));
        });
        struck.ForEach([&](int cell) {
            score += std::log(std::max(kLeastWeight, ship[static_cast<size_t>(cell)]));
        });
        scores[h] = m_logLikelihood[h] + kShotWeight * score;
    }
    const double top = *std::max_element(scores.begin(), scores.end());
    std::array<double, kHabits> shares{};
    double total = 0;
    for (size_t h = 0; h < kHabits; ++h) {
        shares[h] = std::exp(scores[h] - top);
        total += shares[h];
    }
    PlacementPrior prior = PlacementPrior::Uniform();
    double touchFactor = 0;
    for (size_t h = 0; h < kHabits; ++h) {
        touchFactor += shares[h] / total * Habits()[h].places.TouchFactor();
    }
    prior.SetTouchFactor(touchFactor);
    for (int length : lengths) {
        std::vector<double> weights(PlacementsOfLength(length).size(), 0.0);
        for (size_t i = 0; i < weights.size(); ++i) {
            for (size_t h = 0; h < kHabits; ++h) {
                weights[i] += shares[h] / total * Habits()[h].places.Weight(length, i);
            }
        }
        prior.SetWeights(length, std::move(weights));
    }
    return prior;
}

void OpponentMemory::Learn(const std::string& name, std::span<const PlacedShip> fleet) {
    const std::string key = Key(name);
    if (m_byName.size() >= kMaxOpponents && m_byName.count(key) == 0) {
        return;
    }
    m_byName[key].Learn(fleet);
}

const OpponentHabits& OpponentMemory::Of(const std::string& name) const {
    const auto found = m_byName.find(Key(name));
    return found != m_byName.end() ? found->second : m_fresh;
}

std::string OpponentMemory::Key(const std::string& name) {
    std::string key = name;
    std::transform(key.begin(), key.end(), key.begin(), ToUpper1252);
    return key;
}

}  // namespace ironwake::bot
