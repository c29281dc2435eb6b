// Fleets placed by the game itself: a window object on a quiet platform,
// fresh from a reset (every ship in the dock), pressing "Random Placement".
#include "bench/bot_fleet_source.h"
#include "bench/bot_quiet_platform.h"
#include "bot/placement_draws.h"
#include "engine/game_dlg.h"

namespace ironwake::bench {

std::array<uint8_t, bot::kCells> RandomFleetBoard(uint64_t seed) {
    QuietPlatform platform;
    CGameDlg game(platform);
    // Seeded, not clock-driven, so a simulation repeats fleet for fleet.
    bot::PlacementDraws random(seed);
    game.SetRandomSource(&random);
    game.ResetGame();
    game.PlaceRandomly();
    std::array<uint8_t, bot::kCells> board{};
    for (int i = 0; i < bot::kCells; ++i) {
        board[static_cast<size_t>(i)] = game.Boards().Cell(game.OwnPosition(), i / 10, i % 10);
    }
    return board;
}

}  // namespace ironwake::bench
