// Stand-in for the game's random placement until it lands: the same draws,
// pointer cells, grab offset, pull-back and search passes, on a bare board.
#include <vector>

#include "bench/bot_fleet_source.h"
#include "bench/bot_seeded_random.h"
#include "game/ship_table.h"

namespace ironwake::bench {
namespace {

using Board = std::array<uint8_t, bot::kCells>;
constexpr int kGrid = bot::kSide;

// A ship at one candidate position; k is how far the pointer cell lies past the ship's first cell
// along its axis. It holds the board by reference, so it must not outlive it.
struct Drop {
    const Board& board;
    int length;
    bool horizontal;
    int k;

    // With k = 1 and length 3, a horizontal drop at c = 4 tests columns 3, 4 and 5. OnBoard runs
    // first, so a cell off the grid is never used as an index.
    bool Free(int c, int r) const {
        for (int j = 0; j < length; ++j) {
            const int cc = horizontal ? c - k + j : c;
            const int rr = horizontal ? r : r - k + j;
            if (!bot::OnBoard(rr, cc) || board[static_cast<size_t>(rr * kGrid + cc)] != 0) {
                return false;
            }
        }
        return true;
    }
};

enum Pass { kRight, kDown, kLeft, kUp };

// Tries the given cell first, then steps in one direction to the first free position. c or r
// changes only on success, so after a failed pass the next one starts from the same cell.
bool Search(const Drop& d, int& c, int& r, Pass pass) {
    const int L = d.length;
    switch (pass) {
        case kRight:
            for (int x = c; x <= (d.horizontal ? kGrid - L : kGrid - 1); ++x) {
                if (d.Free(x, r)) {
                    c = x;
                    return true;
                }
            }
            return false;
        case kLeft:
            // Stopping at k keeps the ship's first cell, c - k, from going below column 0.
            for (int x = c; x >= (d.horizontal ? d.k : 0); --x) {
                if (d.Free(x, r)) {
                    c = x;
                    return true;
                }
            }
            return false;
        case kDown:
            for (int y = r; y <= (d.horizontal ? kGrid - 1 : kGrid - L); ++y) {
                if (d.Free(c, y)) {
                    r = y;
                    return true;
                }
            }
            return false;
        case kUp:
            for (int y = r; y >= (d.horizontal ? 0 : d.k); --y) {
                if (d.Free(c, y)) {
                    r = y;
                    return true;
                }
            }
            return false;
    }
    return false;
}

// Pixel 100 gives (100 - 16) / 16 = 5; pixels beyond either end count as the edge cell.
int ClampCell(int pixel) {
    int cell = (pixel - 16) / 16;
    cell = cell > kGrid - 1 ? kGrid - 1 : cell;
    return cell < 0 ? 0 : cell;
}

}  // namespace

Board RandomFleetBoard(uint64_t seed) {
    SeededRandomSource random(seed);
    Board board{};
    for (int i = 0; i < kShipCount; ++i) {
        const int L = ShipLength(i);
        for (;;) {
            const int x = random.Next() % 200;
            const int y = random.Next() % 200;
            const bool horizontal = random.Next() % 2 == 0;
            int c = ClampCell(x);
            int r = ClampCell(y);
            int k = 1;
            int& along = horizontal ? c : r;
            if (along - k < 0) {
                along = 0;
                k = 0;
            }
            // On a side of 10, a ship of length 4 at 8 would overrun (8 - 1 + 4 = 11), so it is
            // pulled back to 6 and fills 6 to 9.
            if (along - k + L > kGrid) {
                along = kGrid - L;
                k = 0;
            }
            const Drop drop{board, L, horizontal, k};
            const std::vector<Pass> passes = i == 0 ? std::vector{kDown, kRight, kUp, kLeft}
                                                    : std::vector{kRight, kDown, kLeft, kUp};
            bool found = false;
            for (Pass pass : passes) {
                if (Search(drop, c, r, pass)) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                continue;  // the stand-in draws again
            }
            // Uses the same k offset as Free, so the cells written are exactly the ones tested.
            for (int j = 0; j < L; ++j) {
                const int cc = horizontal ? c - k + j : c;
                const int rr = horizontal ? r : r - k + j;
                board[static_cast<size_t>(rr * kGrid + cc)] =
                    static_cast<uint8_t>(CELL_DESTROYER + i);
            }
            break;
        }
    }
    return board;
}

}  // namespace ironwake::bench
