// What checking one answer against a cell commitment costs every instance:
// a miss, a hit, and the hit that sinks the Command Ship with its "sunk" (one
// leaf and six part digests, the most any answer asks). Beside them the
// commitment itself, made once at "Ready!".
#include <benchmark/benchmark.h>

#include "fairplay/cell_commitment.h"
#include "fairplay/fair_play_ledger.h"
#include "platform/sodium/sodium_fair_play.h"
#include "protocol/catalogue.h"

using namespace ironwake;

namespace {

// Ship i along row 2i from column 0.
RevealedFleet Fleet() {
    RevealedFleet fleet{};
    for (int i = 0; i < kShipCount; ++i) {
        fleet[static_cast<size_t>(i)] = {2 * i, 0, 0};
    }
    return fleet;
}

struct Committed {
    SodiumFairPlayCrypto sodium;
    FairPlayLedger ledger;
    OwnCells cells;
    std::string digest = std::string(64, 'a');

    Committed() {
        cells = CommitCells(sodium, digest, "bob", Fleet());
        ledger.Commit("bob", CommandCommit(digest));
        for (const std::string& command : CommandsCells(cells.leaves)) {
            ledger.Cells("bob", command);
        }
    }
    std::string Status(int row, int column, bool sinks) const {
        const bool hit = row % 2 == 0 && column <= row / 2 + 1;
        return CommandStatus(1, row, column, hit ? CELL_HIT : CELL_MISS) +
               OpeningFields(OpenCell(cells, row, column, sinks));
    }
};

void BM_CheckMiss(benchmark::State& state) {
    Committed c;
    const StatusCommand status = ReadStatus(c.Status(9, 9, false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.ledger.StatusFault("bob", status, c.sodium));
    }
}
BENCHMARK(BM_CheckMiss);

void BM_CheckHit(benchmark::State& state) {
    Committed c;
    const StatusCommand status = ReadStatus(c.Status(8, 3, false));
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.ledger.StatusFault("bob", status, c.sodium));
    }
}
BENCHMARK(BM_CheckHit);

void BM_CheckSinkingOfTheCommandShip(benchmark::State& state) {
    Committed c;
    std::vector<Cell> ship;
    for (int column = 0; column < 6; ++column) {
        ship.push_back(Cell{8, column});
        c.ledger.StatusFault("bob", ReadStatus(c.Status(8, column, column == 5)), c.sodium);
    }
    const StatusCommand status = ReadStatus(c.Status(8, 5, true));
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.ledger.StatusFault("bob", status, c.sodium));
        benchmark::DoNotOptimize(c.ledger.SunkFault("bob", 4, ship, {8, 5}, c.sodium));
    }
}
BENCHMARK(BM_CheckSinkingOfTheCommandShip);

void BM_CommitToEveryCell(benchmark::State& state) {
    SodiumFairPlayCrypto sodium;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CommitCells(sodium, std::string(64, 'a'), "bob", Fleet()));
    }
}
BENCHMARK(BM_CommitToEveryCell);

}  // namespace

BENCHMARK_MAIN();
