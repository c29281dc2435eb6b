/*
 * Narrows a view down to cells worth a shot and draws one of them. OpenCells builds on the
 * placement density and HuntLattice thins its result, while LineTargetScores reads hits and free
 * room straight from the view. PickBest reduces scored cells to the top ones and leaves the draw
 * to PickAny, which uses the generator once, or not at all when there is nothing to pick.
 */
#include "bot/shot_candidates.h"

#include <algorithm>
#include <vector>

#include "model/ship_table.h"

namespace ironwake::bot {
namespace {

// Cells from `cell` in direction (dr, dc) holding `code`, up to the first other.
int RunLength(const OpponentView& view, Cell cell, int dr, int dc, bool (*same)(uint8_t)) {
    // Counting starts one step away from the cell, which is why the room computed from two runs
    // adds 1 for the cell itself.
    int n = 0;
    for (int r = cell.row + dr, c = cell.column + dc; OnBoard(r, c) && same(view.At({r, c}));
         r += dr, c += dc) {
        ++n;
    }
    return n;
}

bool IsHit(uint8_t code) {
    return code == CELL_HIT;
}
bool IsOpen(uint8_t code) {
    return code != CELL_MISS && code != CELL_WRECK;
}

}  // namespace

CellSet OpenCells(const OpponentView& view) {
    // With default settings each place weighs 1, so the density is a plain count and above 0 means
    // some ship still fits over the cell.
    const Density density = PlacementDensity(view, {});
    CellSet open;
    for (int i = 0; i < kCells; ++i) {
        if (density[static_cast<size_t>(i)] > 0) {
            open.Add(i);
        }
    }
    return open;
}

CellSet HuntLattice(const OpponentView& view) {
    const auto lengths = UsableLengths(view.remainingLengths);
    const CellSet open = OpenCells(view);
    if (lengths.empty()) {
        return open;
    }
    const int m = lengths.front();
    CellSet best;
    int bestCount = kCells + 1;
    for (int offset = 0; offset < m; ++offset) {
        CellSet lattice;
        open.ForEach([&](int i) {
            const Cell cell = CellAt(i);
            if ((cell.row + cell.column) % m == offset) {
                lattice.Add(i);
            }
        });
        const int count = lattice.Count();
        // An offset without open cells would otherwise win with a count of 0 and leave nothing to
        // shoot at. The strict comparison keeps the lowest offset on a tie.
        if (count > 0 && count < bestCount) {
            best = lattice;
            bestCount = count;
        }
    }
    return best;
}

std::array<int, kCells> LineTargetScores(const OpponentView& view) {
    const auto lengths = UsableLengths(view.remainingLengths);
    // With no usable length, 1 lets any neighbour of a hit score.
    const int shortest = lengths.empty() ? 1 : lengths.front();
    std::array<int, kCells> scores{};
    for (int i = 0; i < kCells; ++i) {
        const Cell cell = CellAt(i);
        if (IsKnown(view.At(cell))) {
            continue;
        }
        int score = 0;
        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            const int hits =
                RunLength(view, cell, dr, dc, IsHit) + RunLength(view, cell, -dr, -dc, IsHit);
            const int room =
                1 + RunLength(view, cell, dr, dc, IsOpen) + RunLength(view, cell, -dr, -dc, IsOpen);
            if (hits > 0 && room >= shortest) {
                // With hits at columns 3 and 4 of a row, open cells 2 and 5 score 3 if the room
                // suffices. A gap between two single hits also scores 3, as both sides are added.
                score = std::max(score, hits == 1 ? 1 : 1 + hits);
            }
        }
        scores[static_cast<size_t>(i)] = score;
    }
    return scores;
}

std::optional<Cell> PickAny(const CellSet& among, BotRandom& random) {
    const int count = among.Count();
    if (count == 0) {
        return std::nullopt;
    }
    int wanted = static_cast<int>(random.Below(static_cast<uint32_t>(count)));
    std::optional<Cell> picked;
    among.ForEach([&](int i) {
        // The walk goes on after the pick, but the counter is then below 0 and cannot match again.
        if (wanted-- == 0) {
            picked = CellAt(i);
        }
    });
    return picked;
}

std::optional<Cell> PickBest(const Density& scores, const CellSet& among, BotRandom& random) {
    double best = 0;
    among.ForEach([&](int i) { best = std::max(best, scores[static_cast<size_t>(i)]); });
    if (!(best > 0)) {
        return std::nullopt;
    }
    CellSet top;
    among.ForEach([&](int i) {
        // The margin is relative to the best score, so it works at any scale; equal sums added up
        // in a different order may differ in their last bits.
        if (scores[static_cast<size_t>(i)] >= best * (1 - 1e-9)) {
            top.Add(i);
        }
    });
    return PickAny(top, random);
}

}  // namespace ironwake::bot
