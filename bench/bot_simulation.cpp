// Shots a computer player needs to sink a whole fleet, over many fleets placed
// by the game's random placement: median, mean, 90th percentile, the share
// sunk within 42 shots and the time per shot on one core, per level,
// with random firing for comparison.
//
//   ironwake_bot_simulation [--fleets N] [--seed S] [--threads T]
//       [--uniform 1]          fleets at uniform places instead
//       [--empirical N]        hard learns its prior from N placed fleets
//       [--learn K,K,...]      hard, having seen K earlier fleets of the same
//                              kind (default 0,1,5,20,100,1000)
//       [--hit-factor F] [--parity 0|1]   hard's settings
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bench/bot_fleet_source.h"
#include "bot/cell_set.h"
#include "bot/opponent_habits.h"
#include "bot/practice_fleet.h"
#include "bot/ship_placements.h"
#include "bot/shot_candidates.h"
#include "bot/targeting_strategy.h"
#include "model/ship_table.h"

namespace ironwake::bench {
namespace {

using bot::BotLevel;

struct Options {
    int fleets = 10000;
    uint64_t seed = 1;
    // Changes the time taken but not the shot counts, since seeds depend on the fleet's index and
    // not on its thread.
    int threads = 2;
    bool uniformFleets = false;
    int empirical = 0;  // fleets to learn the prior from; 0: the built-in one
    // Each entry becomes a row of its own in the table, unless a prior is learned with
    // --empirical.
    std::vector<int> learn = {0, 1, 5, 20, 100, 1000};
    bot::HardSettings hard;
};

// Several threads call the same play at once, so it must keep no changing state between calls; the
// contenders below build their generators inside the call.
struct Contender {
    std::string name;
    // Shots to sink the fleet on this board, with this tie-break seed.
    std::function<int(const std::array<uint8_t, bot::kCells>&, uint64_t)> play;
};

// Plays one board to the end and returns the shots used. The chooser is given only the view, which
// Fire updates after each shot, and never the board itself. The cap of kCells ends the loop even
// if the fleet is still afloat.
int PlayOut(const std::array<uint8_t, bot::kCells>& board,
            const std::function<std::optional<bot::Cell>(const bot::OpponentView&)>& choose) {
    bot::PracticeFleet fleet = bot::PracticeFleet::FromOwnBoard(board);
    bot::OpponentView view = fleet.FreshView();
    int shots = 0;
    while (!fleet.AllSunk() && shots < bot::kCells) {
        const auto cell = choose(view);
        // A missing or refused shot stops the whole program, since a count that included it would
        // spoil the statistics.
        if (!cell || fleet.Fire(*cell, view) == bot::ShotResult::Refused) {
            std::fprintf(stderr, "a shot was refused\n");
            std::exit(1);
        }
        ++shots;
    }
    return shots;
}

// The strategy is built afresh for each fleet, so a result depends only on the board, the seed and
// the habits passed in. The settings are copied, but a prior inside them is a pointer and must
// outlive the contender. Without habits the strategy gets a null pointer.
Contender Level(std::string name, BotLevel level, const bot::HardSettings& hard,
                std::shared_ptr<const bot::OpponentHabits> habits = {}) {
    return {std::move(name), [level, hard, habits](const auto& board, uint64_t seed) {
                bot::TargetingStrategy strategy(level, seed, hard);
                return PlayOut(board, [&](const auto& view) {
                    return strategy.ChooseShot(view, habits.get());
                });
            }};
}

// The fleet of an own board as its reveal shows it.
std::vector<bot::PlacedShip> Revealed(const std::array<uint8_t, bot::kCells>& board) {
    std::vector<bot::PlacedShip> fleet;
    // Goes through the ship codes one by one; a code that is not on the board adds no ship.
    for (int code = CELL_DESTROYER; code < CELL_DESTROYER + kShipCount; ++code) {
        std::vector<int> cells;
        for (int i = 0; i < bot::kCells; ++i) {
            if (board[static_cast<size_t>(i)] == code) {
                cells.push_back(i);
            }
        }
        if (!cells.empty()) {
            // Cells were collected in rising order, ten to a row, so the first is the top or left
            // end. Cells 23, 24, 25 lie across and 23, 33, 43 lie down; a single cell counts as
            // horizontal.
            const bool horizontal = cells.size() == 1 || cells[1] == cells[0] + 1;
            fleet.push_back({static_cast<int>(cells.size()), bot::CellAt(cells[0]), horizontal});
        }
    }
    return fleet;
}

// The baseline: it draws only from cells the view still has as unknown, so it does not repeat a
// shot, but it takes no account of hits.
Contender RandomFiring() {
    return {"random", [](const auto& board, uint64_t seed) {
                bot::BotRandom random(seed);
                return PlayOut(board, [&](const auto& view) {
                    return bot::PickAny(bot::UnknownCells(view), random);
                });
            }};
}

struct Row {
    double median;
    double mean;
    int p90;
    int worst;
    double within42;  // the share of fleets sunk in 42 shots or fewer
};

// Takes a copy, so sorting leaves the caller's list in fleet order. It needs at least one value,
// which Parse ensures by keeping the number of fleets at 1 or more.
Row Summarise(std::vector<int> shots) {
    std::sort(shots.begin(), shots.end());
    const size_t n = shots.size();
    // An even count averages the middle pair: 38, 40, 43, 50 gives 41.5. Dividing by 2.0 keeps the
    // half.
    const double median = n % 2 ? shots[n / 2] : (shots[n / 2 - 1] + shots[n / 2]) / 2.0;
    const double mean = std::accumulate(shots.begin(), shots.end(), 0.0) / static_cast<double>(n);
    // The division rounds nine tenths of n up, and the 1 taken off turns a rank into an index: n =
    // 10 gives index 8, n = 11 gives index 9 and n = 1 gives index 0.
    const size_t p90 = std::min(n - 1, (n * 9 + 9) / 10 - 1);  // nearest rank
    // upper_bound stops at the first count above 42, so exactly 42 is included: 38, 42, 42, 45
    // gives 3 of 4.
    const auto within = std::upper_bound(shots.begin(), shots.end(), 42) - shots.begin();
    return {median, mean, shots[p90], shots.back(),
            static_cast<double>(within) / static_cast<double>(n)};
}

// The placement frequencies of each length over `count` fleets.
bot::PlacementPrior LearnPrior(int count, uint64_t seed) {
    // Lengths that get no weights at the end keep this uniform prior.
    bot::PlacementPrior prior = bot::PlacementPrior::Uniform();
    // One extra slot lets a length serve directly as the index.
    std::vector<std::vector<double>> counts(bot::kSide + 1);
    for (int length = 1; length <= bot::kSide; ++length) {
        counts[static_cast<size_t>(length)].assign(bot::PlacementsOfLength(length).size(), 0.0);
    }
    for (int f = 0; f < count; ++f) {
        // Consecutive seeds make the prior repeatable: a seed of 2 gives 15554, 15555 and so on.
        const auto board = RandomFleetBoard(seed * 7777 + static_cast<uint64_t>(f));
        for (int code = 3; code <= 7; ++code) {
            bot::CellSet cells;
            for (int i = 0; i < bot::kCells; ++i) {
                if (board[static_cast<size_t>(i)] == code) {
                    cells.Add(i);
                }
            }
            // The ship's cell count picks the list of places, so ships of equal length add to the
            // same counts. A place matches when both halves of its cell set are equal.
            const auto places = bot::PlacementsOfLength(cells.Count());
            for (size_t p = 0; p < places.size(); ++p) {
                if (places[p].cells.low == cells.low && places[p].cells.high == cells.high) {
                    counts[static_cast<size_t>(cells.Count())][p] += 1;
                }
            }
        }
    }
    for (int length = 2; length <= 6; ++length) {
        prior.SetWeights(length, counts[static_cast<size_t>(length)]);
    }
    return prior;
}

// Reads flags in pairs with their values. A last flag without a value is ignored, and so is an
// unknown flag together with its value.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--fleets") {
            o.fleets = std::max(1, std::atoi(value));
        } else if (flag == "--seed") {
            o.seed = std::strtoull(value, nullptr, 10);
        } else if (flag == "--threads") {
            o.threads = std::max(1, std::atoi(value));
        } else if (flag == "--hit-factor") {
            o.hard.hitFactor = std::atof(value);
        } else if (flag == "--learn") {
            o.learn.clear();
            // Each step moves past a comma or jumps to the end, so the loop finishes on malformed
            // text too. For "5,20" it reads 5, skips the comma, reads 20 and stops; negative
            // numbers become 0. An empty value leaves the list empty, and main then adds a plain
            // hard row.
            for (const char* at = value; *at != '\0';) {
                char* end = nullptr;
                o.learn.push_back(std::max(0, static_cast<int>(std::strtol(at, &end, 10))));
                at = *end == ',' ? end + 1 : end + std::strlen(end);
            }
        } else if (flag == "--uniform") {
            o.uniformFleets = std::atoi(value) != 0;
        } else if (flag == "--empirical") {
            o.empirical = std::atoi(value);
        } else if (flag == "--parity") {
            o.hard.huntOnParity = std::atoi(value) != 0;
        }
    }
    return o;
}

}  // namespace
}  // namespace ironwake::bench

int main(int argc, char** argv) {
    using namespace ironwake::bench;
    Options options = Parse(argc, argv);
    // Static because the contenders' copies of the settings point to it.
    static ironwake::bot::PlacementPrior learned = ironwake::bot::PlacementPrior::Uniform();
    if (options.empirical > 0) {
        learned = LearnPrior(options.empirical, options.seed + 1);
        // Must be set before the contenders are built, as Level copies the settings.
        options.hard.prior = &learned;
    }
    std::vector<Contender> contenders = {
        RandomFiring(),
        Level("easy", BotLevel::Easy, options.hard),
        Level("normal", BotLevel::Normal, options.hard),
    };
    // Earlier fleets of the same placer, revealed at the end of earlier matches.
    const auto placeFleet = [&](uint64_t seed) {
        // Serves both the earlier fleets and the measured ones, so the habits are learned from the
        // same kind of placement they are tested on.
        return options.uniformFleets ? UniformFleetBoard(seed) : RandomFleetBoard(seed);
    };
    if (options.hard.prior != nullptr || options.learn.empty()) {
        contenders.push_back(Level("hard", BotLevel::Hard, options.hard));
    }
    if (options.hard.prior == nullptr) {
        auto habits = std::make_shared<ironwake::bot::OpponentHabits>();
        int seen = 0;
        std::vector<int> counts = options.learn;
        // Rising order lets one set of habits grow from row to row: for 0, 1, 5 it learns no
        // fleet, then one, then four more.
        std::sort(counts.begin(), counts.end());
        for (int count : counts) {
            for (; seen < count; ++seen) {
                const auto fleet =
                    Revealed(placeFleet(options.seed * 999331 + 77 + static_cast<uint64_t>(seen)));
                habits->Learn(fleet);
            }
            // Each row gets its own copy of the habits, because the shared set goes on learning
            // for the next count.
            contenders.push_back(Level("hard " + std::to_string(count), BotLevel::Hard,
                                       options.hard,
                                       std::make_shared<ironwake::bot::OpponentHabits>(*habits)));
        }
    }

    // Placed before any timing starts, so every contender meets the same fleets and placing them
    // adds nothing to the seconds shown.
    std::vector<std::array<uint8_t, ironwake::bot::kCells>> boards(
        static_cast<size_t>(options.fleets));
    for (size_t f = 0; f < boards.size(); ++f) {
        const uint64_t seed = options.seed * 1000003 + f;
        boards[f] = placeFleet(seed);
        // A board with too few ship cells would be sunk too soon and flatter every contender.
        if (std::count_if(boards[f].begin(), boards[f].end(), ironwake::IsShipCode) !=
            ironwake::kFleetCells) {
            std::fprintf(stderr, "fleet %zu is not whole\n", f);
            return 1;
        }
    }

    std::printf("%d fleets (%s), seed %llu\n\n", options.fleets,
                options.uniformFleets ? "uniform places" : "the game's random placement",
                static_cast<unsigned long long>(options.seed));
    std::printf("| level     | median | mean  | p90 | worst | <= 42 | seconds | us/shot |\n");
    std::printf("|-----------|-------:|------:|----:|------:|------:|--------:|--------:|\n");
    for (const Contender& contender : contenders) {
        const auto start = std::chrono::steady_clock::now();
        // Sized in advance, so each worker writes only to its own elements and no lock is needed.
        std::vector<int> shots(boards.size());
        std::vector<std::thread> workers;
        for (int t = 0; t < options.threads; ++t) {
            // The thread number is captured by value because the loop changes it; the rest is by
            // reference, which holds since the workers are joined within this pass.
            workers.emplace_back([&, t] {
                // Deals the boards out in turn: with two threads, one takes 0, 2, 4 and the other
                // 1, 3, 5.
                for (size_t f = static_cast<size_t>(t); f < boards.size();
                     f += static_cast<size_t>(options.threads)) {
                    shots[f] = contender.play(boards[f], options.seed * 7919 + f);
                }
            });
        }
        for (auto& w : workers) {
            w.join();
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The mean times the number of fleets gives back the total shots for the time per shot: 2
        // seconds on 2 threads for 10000 fleets at a mean of 40 is 4000000 microseconds over
        // 400000 shots, or 10 each.
        const Row row = Summarise(shots);
        // Time per shot on one core: the threads' seconds over every shot.
        const double perShot =
            seconds * options.threads * 1e6 / (row.mean * static_cast<double>(shots.size()));
        std::printf("| %-9s | %6.1f | %5.2f | %3d | %5d | %4.1f%% | %7.2f | %7.1f |\n",
                    contender.name.c_str(), row.median, row.mean, row.p90, row.worst,
                    100 * row.within42, seconds, perShot);
    }
    return 0;
}
