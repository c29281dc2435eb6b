#pragma once
// How one opponent places its fleet, as far as its fleets revealed at the end
// of earlier matches and the shots of this match tell: a belief over placement
// habits, the game's "Random Placement" or every place alike.
#include <array>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "bot/placement_prior.h"

namespace ironwake::bot {

struct PlacedShip {
    int length = 0;
    Cell first;  // leftmost (horizontal) or topmost (vertical) cell
    bool horizontal = true;
};

class OpponentHabits {
public:
    OpponentHabits();

    // One revealed fleet. Ships that do not lie whole on the board are
    // skipped; a fleet with no usable ship changes nothing.
    void Learn(std::span<const PlacedShip> fleet);
    int FleetsSeen() const { return m_fleets; }

    // The prior for shots at `view`: each habit weighed by how well it
    // explains the revealed fleets and this match's shot results.
    PlacementPrior PriorFor(const OpponentView& view) const;

private:
    static constexpr size_t kHabits = 2;
    // Per habit: the log of its share before any fleet, plus the log of the
    // chance of every revealed ship under it.
    std::array<double, kHabits> m_logLikelihood{};
    int m_fleets = 0;
};

// Every opponent's habits for the run of the program, by name in any case.
class OpponentMemory {
public:
    // Names beyond this many are not learned: a room that renames its
    // players every match must not grow the memory without end.
    static constexpr size_t kMaxOpponents = 1000;

    void Learn(const std::string& name, std::span<const PlacedShip> fleet);
    // The habits of `name`; an opponent never seen gets the fresh ones.
    const OpponentHabits& Of(const std::string& name) const;

private:
    static std::string Key(const std::string& name);
    std::map<std::string, OpponentHabits> m_byName;
    OpponentHabits m_fresh;
};

}  // namespace ironwake::bot
