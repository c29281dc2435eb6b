// A game that enters a battle of 50 at its 200th shot: how long the watching
// game takes to go through the match so far that the host hands it (every
// text since the owner's "start"), against the budget of 5 s in which such a
// watcher must show the battle. The same game the players run, on the
// replay's platform, so no window and no channel count.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/game_dlg.h"
#include "model/ship_table.h"
#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "replay/record_platform.h"

namespace ironwake {
namespace {

constexpr int kPlayers = 50;

// What the host hands the late game: the members, the owner, the start,
// every ready, then each player in turn shooting the next one's water.
std::vector<std::string> BattleAtShot(int shots) {
    std::vector<std::string> texts;
    std::vector<std::string> names;
    for (int p = 0; p < kPlayers; ++p) {
        names.push_back("player" + std::to_string(p));
        texts.push_back(std::string("[ENTER]") + ENVELOPE_SEP + names.back());
    }
    texts.push_back(kOwnerReport + std::string(1, ENVELOPE_SEP) + names[0]);
    texts.push_back(names[0] + ENVELOPE_SEP + CommandStart(names));
    for (const std::string& name : names) {
        texts.push_back(name + ENVELOPE_SEP + "ready");
    }
    for (int k = 0; k < shots; ++k) {
        const int shooter = k % kPlayers;
        const int target = (shooter + 1) % kPlayers;
        const int row = (k / kPlayers) / 10;
        const int column = (k / kPlayers) % 10;
        texts.push_back(names[static_cast<size_t>(shooter)] + ENVELOPE_SEP +
                        CommandFire(names[static_cast<size_t>(target)], row, column));
        texts.push_back(names[static_cast<size_t>(target)] + ENVELOPE_SEP +
                        CommandStatus(target, row, column, CELL_MISS));
    }
    texts.push_back(std::string("[ENTER]") + ENVELOPE_SEP + "late");
    return texts;
}

void WatcherCatchesUp(benchmark::State& state) {
    const int shots = static_cast<int>(state.range(0));
    const std::vector<std::string> texts = BattleAtShot(shots);
    for (auto _ : state) {
        RecordPlatform platform;
        CGameDlg game(platform);
        game.OnInitDialog("0 0 tag late");
        for (const std::string& text : texts) {
            game.ReceiveHostText(text);
        }
        if (game.Turn() != shots % kPlayers || game.Boards().Cell(1, 0, 0) != CELL_MISS) {
            state.SkipWithError("the watcher did not follow the battle");
            break;
        }
        benchmark::DoNotOptimize(game.Turn());
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(WatcherCatchesUp)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ironwake

BENCHMARK_MAIN();
