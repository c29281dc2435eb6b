/*
 * Finds the target in one pass over the candidates, ranking each by its cells left and hits, and
 * returns the winner's position field, not its index in the span.
 */
#include "bot/opponent_choice.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace ironwake::bot {

int CellsLeftToHit(const OpponentView& view) {
    const auto lengths = UsableLengths(view.remainingLengths);
    const int afloat = std::accumulate(lengths.begin(), lengths.end(), 0);
    return std::max(0, afloat - CountUnresolvedHits(view));
}

std::optional<int> ChooseOpponent(std::span<const OpponentCandidate> candidates) {
    const OpponentCandidate* best = nullptr;
    auto rank = [](const OpponentCandidate& c) {
        // Tuples compare left to right, and negating the hits puts more of them first: (3, -2, 5)
        // beats (3, -1, 0).
        return std::tuple(CellsLeftToHit(c.view), -CountUnresolvedHits(c.view), c.position);
    };
    for (const OpponentCandidate& c : candidates) {
        if (!c.shootable || UsableLengths(c.view.remainingLengths).empty() ||
            CountUnknown(c.view) == 0) {
            continue;
        }
        if (best == nullptr || rank(c) < rank(*best)) {
            best = &c;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    return best->position;
}

}  // namespace ironwake::bot
