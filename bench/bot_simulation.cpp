// Shots a computer player needs to sink a whole fleet, over many fleets placed
// by the game's random placement: median, mean, 90th percentile, the share
// sunk within 42 shots and the time per shot on one core, per level,
// with random firing for comparison.
//
// The reference is a plain density hunter; hard-fresh meets a new opponent at
// every fleet, hard-learned one opponent whose earlier fleets (in order) it
// has seen revealed.
//
//   ironwake_bot_simulation [--fleets N] [--seed S] [--threads T]
//       [--uniform 1]          fleets at uniform places instead
//       [--boards FILE]        play the boards of FILE instead (one a line,
//                              100 digits row by row, 0 water, 3 to 7 the
//                              ship of length 2 to 6)
//       [--dump-boards FILE]   write the boards played to FILE, so
//       [--shots DIR]          DIR/NAME.txt per contender: shots per board
//       [--only NAME,NAME,...] play only these contenders
//       [--phases 1]           also where each contender's misses went: in
//                              the hunt (no hit open) or after a hit, and
//                              the hunt's with one or two ships afloat
//       [--empirical N]        hard learns its prior from N placed fleets
//       [--learn K,K,...]      also hard, having seen K other fleets of the
//                              same kind first
//       [--hit-factor F] [--parity 0|1] [--off-lattice F]
//       [--sample 0|1] [--sample-fleets N] [--sample-attempts N]
//       [--afloat-touch P] [--hunt-shortest F]   hard's settings
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "bench/bot_fleet_source.h"
#include "bench/bot_reference_hunter.h"
#include "bot/board_lines.h"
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

// The defaults describe a run without flags. Parse fills this once, and main changes only the
// prior inside the hard settings afterwards, before the contenders copy them.
struct Options {
    int fleets = 10000;
    uint64_t seed = 1;
    int threads = 2;
    bool uniformFleets = false;
    // A negative number is also accepted: main then gives the hard level a uniform prior instead
    // of a learned one.
    int empirical = 0;  // fleets to learn the prior from; 0: the built-in one
    std::vector<int> learn;
    std::string boardsFile;
    std::string dumpFile;
    std::string shotsDir;
    std::vector<std::string> only;
    bool phases = false;
    bot::HardSettings hard;
};

// Several threads call play on the same contender at once, so each call builds its own strategy or
// random source. What the closures share, such as habits or a prior, is only read during play.
struct Contender {
    std::string name;  // also its file under --shots
    // Shots to sink the fleet on board `index`, with this tie-break seed.
    std::function<int(size_t index, const bot::OwnBoard&, uint64_t)> play;
};

// Misses per phase, summed over the boards one thread played.
struct Phases {
    long huntMisses = 0;
    long targetMisses = 0;
    // The index is the number of ships afloat, so element 0 only keeps the indexing direct. Misses
    // with three or more ships afloat are counted in huntMisses alone.
    std::array<long, 3> huntMissesAfloat{};  // [1], [2]: with one or two ships afloat
    void Add(const Phases& other) {
        huntMisses += other.huntMisses;
        targetMisses += other.targetMisses;
        for (size_t k = 0; k < huntMissesAfloat.size(); ++k) {
            huntMissesAfloat[k] += other.huntMissesAfloat[k];
        }
    }
};
// PlayOut adds to this without a lock because each worker has its own copy. The worker clears it
// before its first board and merges it into the contender's total after its last.
thread_local Phases threadPhases;

// Runs one match of a chooser against one board and returns the number of shots fired. The view
// goes to the chooser and then to Fire in each round, so the next choice builds on the result of
// the last shot. The limit of kCells ends the loop even if the fleet never counts as sunk.
int PlayOut(const std::array<uint8_t, bot::kCells>& board,
            const std::function<std::optional<Cell>(const bot::OpponentView&)>& choose) {
    bot::PracticeFleet fleet = bot::PracticeFleet::FromOwnBoard(board);
    bot::OpponentView view = fleet.FreshView();
    int shots = 0;
    while (!fleet.AllSunk() && shots < bot::kCells) {
        const auto cell = choose(view);
        // The phase and the ships afloat are read before Fire gets the view, so a miss is booked
        // under the situation in which the shot was chosen.
        const bool hunting = bot::CountUnresolvedHits(view) == 0;
        const size_t afloat = view.remainingLengths.size();
        const auto result = cell ? fleet.Fire(*cell, view) : bot::ShotResult::Refused;
        // Without a valid shot there is no meaningful count to return, so the whole process ends
        // here, even from a worker thread.
        if (!cell || result == bot::ShotResult::Refused) {
            std::fprintf(stderr, "a shot was refused\n");
            std::exit(1);
        }
        if (result == bot::ShotResult::Miss) {
            (hunting ? threadPhases.huntMisses : threadPhases.targetMisses) += 1;
            // A miss with no hit open and two ships afloat adds to huntMisses and to element 2;
            // with four afloat it adds to huntMisses only, as the array ends at 2.
            if (hunting && afloat < threadPhases.huntMissesAfloat.size()) {
                threadPhases.huntMissesAfloat[afloat] += 1;
            }
        }
        ++shots;
    }
    return shots;
}

// Builds a new strategy from the seed for each board, so no state of the strategy passes from one
// match to the next. Without habits, ChooseShot gets a null pointer; with them, the shared pointer
// keeps them alive as long as the contender exists.
Contender Level(std::string name, BotLevel level, const bot::HardSettings& hard,
                std::shared_ptr<const bot::OpponentHabits> habits = {}) {
    return {std::move(name), [level, hard, habits](size_t, const auto& board, uint64_t seed) {
                bot::TargetingStrategy strategy(level, seed, hard);
                return PlayOut(board, [&](const auto& view) {
                    return strategy.ChooseShot(view, habits.get());
                });
            }};
}

// One opponent throughout: before board i it has seen boards 0..i-1 revealed.
Contender Learned(std::string name, const bot::HardSettings& hard,
                  const std::vector<bot::OwnBoard>& boards);

// The fleet of an own board as its reveal shows it.
std::vector<bot::PlacedShip> Revealed(const std::array<uint8_t, bot::kCells>& board) {
    // Collects the cells of each ship code in ascending order, so the first one is the ship's left
    // or top end. Codes that do not occur on the board add no ship.
    std::vector<bot::PlacedShip> fleet;
    for (int code = CELL_DESTROYER; code < CELL_DESTROYER + kShipCount; ++code) {
        std::vector<int> cells;
        for (int i = 0; i < bot::kCells; ++i) {
            if (board[static_cast<size_t>(i)] == code) {
                cells.push_back(i);
            }
        }
        if (!cells.empty()) {
            // In row-major numbering the next cell of a horizontal ship is one higher, that of a
            // vertical ship kSide higher. On a side of 10, cells 12, 13, 14 are horizontal and 12,
            // 22, 32 vertical. A single cell counts as horizontal.
            const bool horizontal = cells.size() == 1 || cells[1] == cells[0] + 1;
            fleet.push_back({static_cast<int>(cells.size()), bot::CellAt(cells[0]), horizontal});
        }
    }
    return fleet;
}

// Prepares the habits for every board in advance, because the threads do not play the boards in
// order. The index given to play must therefore refer to this same list of boards.
Contender Learned(std::string name, const bot::HardSettings& hard,
                  const std::vector<bot::OwnBoard>& boards) {
    auto before = std::make_shared<std::vector<bot::OpponentHabits>>(boards.size());
    // Each entry copies the one before it and learns one more board: entry 3 holds boards 0, 1 and
    // 2. Entry 0 stays without any, so the first match is played with nothing learned.
    for (size_t f = 1; f < boards.size(); ++f) {
        (*before)[f] = (*before)[f - 1];
        (*before)[f].Learn(Revealed(boards[f - 1]));
    }
    return {std::move(name), [hard, before](size_t index, const auto& board, uint64_t seed) {
                bot::TargetingStrategy strategy(BotLevel::Hard, seed, hard);
                return PlayOut(board, [&](const auto& view) {
                    return strategy.ChooseShot(view, &(*before)[index]);
                });
            }};
}

// One random source serves all shots of a board and is seeded anew for the next, so tie-breaks do
// not depend on which thread plays it. An empty prior reaches ReferenceShot as null, which gives
// every placement the factor 1.
Contender Reference(std::string name, std::shared_ptr<const bot::PlacementPrior> prior = {}) {
    return {std::move(name), [prior](size_t, const auto& board, uint64_t seed) {
                bot::BotRandom random(seed);
                return PlayOut(board, [&](const auto& view) {
                    return ReferenceShot(view, random, prior.get());
                });
            }};
}

// Draws from the cells that UnknownCells reports for the current view before each shot. It uses no
// ship lengths or hits, which gives the table a baseline for the other contenders.
Contender RandomFiring() {
    return {"random", [](size_t, const auto& board, uint64_t seed) {
                bot::BotRandom random(seed);
                return PlayOut(board, [&](const auto& view) {
                    return bot::PickAny(bot::UnknownCells(view), random);
                });
            }};
}

struct Row {
    double median;
    double mean;
    double sd;  // of one fleet's shots
    int p90;
    int worst;
    // Kept as a fraction from 0 to 1; main multiplies it by 100 for the table.
    double within42;  // the share of fleets sunk in 42 shots or fewer
};

// Takes the shots by value, so sorting leaves the caller's list in board order, which the files
// under --shots rely on. The list must not be empty; main ensures this by playing at least one
// board.
Row Summarise(std::vector<int> shots) {
    std::sort(shots.begin(), shots.end());
    const size_t n = shots.size();
    // With an even number the two middle values are averaged, and 2.0 keeps the half: 40 and 43
    // give 41.5.
    const double median = n % 2 ? shots[n / 2] : (shots[n / 2 - 1] + shots[n / 2]) / 2.0;
    const double mean = std::accumulate(shots.begin(), shots.end(), 0.0) / static_cast<double>(n);
    // Rounds nine tenths of n up and turns that rank into an index: 10 boards give rank 9 and
    // index 8, 11 boards give rank 10 and index 9.
    const size_t p90 = std::min(n - 1, (n * 9 + 9) / 10 - 1);  // nearest rank
    // Finds the first value above 42, so its distance from the start counts those up to and
    // including 42: for 42, 42, 43 it is 2.
    const auto within = std::upper_bound(shots.begin(), shots.end(), 42) - shots.begin();
    double squares = 0;
    for (int s : shots) {
        squares += (s - mean) * (s - mean);
    }
    // Divides by n - 1, as for a sample; a single board has no spread to estimate and gets 0.
    const double sd = n > 1 ? std::sqrt(squares / static_cast<double>(n - 1)) : 0.0;
    return {median,     mean,         sd,
            shots[p90], shots.back(), static_cast<double>(within) / static_cast<double>(n)};
}

// The placement frequencies of each length over `count` fleets.
bot::PlacementPrior LearnPrior(int count, uint64_t seed) {
    // Lengths for which no weights are set below keep the uniform ones.
    bot::PlacementPrior prior = bot::PlacementPrior::Uniform();
    std::vector<std::vector<double>> counts(bot::kSide + 1);
    for (int length = 1; length <= bot::kSide; ++length) {
        counts[static_cast<size_t>(length)].assign(bot::PlacementsOfLength(length).size(), 0.0);
    }
    for (int f = 0; f < count; ++f) {
        const auto board = RandomFleetBoard(seed * 7777 + static_cast<uint64_t>(f));
        for (int code = 3; code <= 7; ++code) {
            bot::CellSet cells;
            for (int i = 0; i < bot::kCells; ++i) {
                if (board[static_cast<size_t>(i)] == code) {
                    cells.Add(i);
                }
            }
            // The position in this list is the place number under which the count is stored, so
            // the counts must stay in the order of PlacementsOfLength.
            const auto places = bot::PlacementsOfLength(cells.Count());
            for (size_t p = 0; p < places.size(); ++p) {
                // A ship is identified by its set of cells, and both halves of the set must agree.
                // This avoids working out its start and direction.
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

// Reads the arguments as pairs of flag and value, so switches such as --uniform also need a 0 or
// 1. An unknown flag ends the process with code 2.
Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--fleets") {
            // Zero or text that is not a number becomes 1, which keeps the list of boards from
            // being empty.
            o.fleets = std::max(1, std::atoi(value));
        } else if (flag == "--seed") {
            o.seed = std::strtoull(value, nullptr, 10);
        } else if (flag == "--threads") {
            // At least 1, because the number is also the step with which each worker moves through
            // the boards.
            o.threads = std::max(1, std::atoi(value));
        } else if (flag == "--hit-factor") {
            o.hard.hitFactor = std::atof(value);
        } else if (flag == "--learn") {
            // A repeated --learn replaces the earlier list, whereas repeated --only flags add to
            // theirs.
            o.learn.clear();
            for (const char* at = value; *at != '\0';) {
                char* end = nullptr;
                o.learn.push_back(std::max(0, static_cast<int>(std::strtol(at, &end, 10))));
                // Goes on after a comma and otherwise skips the rest: "5,20" gives 5 and 20, while
                // "5,20x,7" stops after 20. Negative counts become 0.
                at = *end == ',' ? end + 1 : end + std::strlen(end);
            }
        } else if (flag == "--uniform") {
            o.uniformFleets = std::atoi(value) != 0;
        } else if (flag == "--empirical") {
            o.empirical = std::atoi(value);
        } else if (flag == "--parity") {
            o.hard.huntOnParity = std::atoi(value) != 0;
        } else if (flag == "--off-lattice") {
            o.hard.offLattice = std::atof(value);
        } else if (flag == "--sample") {
            o.hard.sampleFleets = std::atoi(value) != 0;
        } else if (flag == "--sample-fleets") {
            o.hard.sampling.fleets = std::atoi(value);
        } else if (flag == "--sample-attempts") {
            o.hard.sampling.attempts = std::atoi(value);
        } else if (flag == "--afloat-touch") {
            o.hard.sampling.afloatTouch = std::atof(value);
        } else if (flag == "--phases") {
            o.phases = std::atoi(value) != 0;
        } else if (flag == "--hunt-shortest") {
            o.hard.huntShortest = std::atof(value);
        } else if (flag == "--boards") {
            o.boardsFile = value;
        } else if (flag == "--dump-boards") {
            o.dumpFile = value;
        } else if (flag == "--shots") {
            o.shotsDir = value;
        } else if (flag == "--only") {
            for (const char* at = value; *at != '\0';) {
                const char* end = std::strchr(at, ',');
                // The last name has no comma after it and runs to the end of the text. A comma at
                // the very end adds no empty name.
                o.only.emplace_back(at, end ? static_cast<size_t>(end - at) : std::strlen(at));
                at = end ? end + 1 : at + std::strlen(at);
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            std::exit(2);
        }
    }
    return o;
}

}  // namespace
}  // namespace ironwake::bench

// Gets the boards, builds the contenders, and lets them play one after another, each with all
// threads. All of them meet the same boards with the same seed per board, so the rows can be
// compared directly. Unreadable input and unwritable output end with code 2, a badly placed fleet
// with code 1.
int main(int argc, char** argv) {
    using namespace ironwake::bench;
    using ironwake::bot::OwnBoard;
    Options options = Parse(argc, argv);
    // The hard settings hold only a pointer to this prior, and the contenders copy that pointer,
    // so it must outlive them all.
    static ironwake::bot::PlacementPrior learned = ironwake::bot::PlacementPrior::Uniform();
    if (options.empirical > 0) {
        learned = LearnPrior(options.empirical, options.seed + 1);
        options.hard.prior = &learned;
    } else if (options.empirical < 0) {  // every place alike
        options.hard.prior = &learned;
    }
    const auto placeFleet = [&](uint64_t seed) {
        return options.uniformFleets ? UniformFleetBoard(seed) : RandomFleetBoard(seed);
    };

    std::vector<OwnBoard> boards;
    std::string source;
    // Boards from a file take precedence over --fleets. --uniform then no longer affects the
    // boards played, but still the fleets learned for --learn.
    if (!options.boardsFile.empty()) {
        std::ifstream in(options.boardsFile);
        if (!in) {
            std::fprintf(stderr, "cannot read %s\n", options.boardsFile.c_str());
            return 2;
        }
        auto read = ironwake::bot::ReadBoards(in);
        // A file without boards is rejected as well, since the averages below divide by their
        // number.
        if (!read.error.empty() || read.boards.empty()) {
            std::fprintf(stderr, "%s: %s\n", options.boardsFile.c_str(),
                         read.error.empty() ? "no boards" : read.error.c_str());
            return 2;
        }
        boards = std::move(read.boards);
        source = options.boardsFile;
    } else {
        boards.resize(static_cast<size_t>(options.fleets));
        for (size_t f = 0; f < boards.size(); ++f) {
            // The seeds of one run are consecutive, and the large factor keeps runs apart: seed 1
            // starts at 1000003 and seed 2 at 2000006.
            boards[f] = placeFleet(options.seed * 1000003 + f);
            std::string why;
            // Writing the board as a line and parsing it again applies the check for board files
            // to every placed fleet before any match is counted.
            if (!ironwake::bot::ParseBoardLine(ironwake::bot::FormatBoardLine(boards[f]), why)) {
                std::fprintf(stderr, "fleet %zu is not whole: %s\n", f, why.c_str());
                return 1;
            }
        }
        source = options.uniformFleets ? "uniform places" : "the game's random placement";
    }
    if (!options.dumpFile.empty()) {
        std::ofstream out(options.dumpFile);
        for (const OwnBoard& board : boards) {
            out << ironwake::bot::FormatBoardLine(board) << '\n';
        }
        // The stream tests false if opening, writing or flushing failed, so this one test covers
        // all three.
        if (!out.flush()) {
            std::fprintf(stderr, "cannot write %s\n", options.dumpFile.c_str());
            return 2;
        }
    }

    if (!options.shotsDir.empty()) {
        // The error is not examined here; if the directory is unusable, writing the first shots
        // file fails and reports it.
        std::error_code error;
        std::filesystem::create_directories(options.shotsDir, error);
    }

    // The order here is the order of the table rows. All of these are built before --only is
    // applied, so the learning for reference-placed and hard-learned runs even when they are left
    // out.
    std::vector<Contender> contenders = {
        RandomFiring(),
        Level("easy", BotLevel::Easy, options.hard),
        Level("normal", BotLevel::Normal, options.hard),
        Reference("reference"),
        // Knowing the game's own placement frequencies, from other fleets.
        Reference("reference-placed", std::make_shared<ironwake::bot::PlacementPrior>(
                                          LearnPrior(10000, options.seed + 2))),
        Level("hard-fresh", BotLevel::Hard, options.hard),
        Learned("hard-learned", options.hard, boards),
    };
    // Other fleets of the same placer, revealed at the end of earlier matches.
    if (options.hard.prior == nullptr && !options.learn.empty()) {
        auto habits = std::make_shared<ironwake::bot::OpponentHabits>();
        int seen = 0;
        std::vector<int> counts = options.learn;
        // Ascending order lets one growing record serve all counts: "20,5" learns 5 fleets, stores
        // that state as hard-after-5, then learns 15 more for hard-after-20.
        std::sort(counts.begin(), counts.end());
        for (int count : counts) {
            for (; seen < count; ++seen) {
                const auto fleet =
                    Revealed(placeFleet(options.seed * 999331 + 77 + static_cast<uint64_t>(seen)));
                habits->Learn(fleet);
            }
            // The contender gets a copy of the habits, because the loop goes on teaching the
            // shared record for larger counts.
            contenders.push_back(Level("hard-after-" + std::to_string(count), BotLevel::Hard,
                                       options.hard,
                                       std::make_shared<ironwake::bot::OpponentHabits>(*habits)));
        }
    }
    // Runs after the --learn contenders are added, so names such as hard-after-5 can be chosen
    // too. Names must match exactly; if none does, only the table's head is printed.
    if (!options.only.empty()) {
        std::erase_if(contenders, [&](const Contender& c) {
            return std::find(options.only.begin(), options.only.end(), c.name) ==
                   options.only.end();
        });
    }

    std::printf("%zu fleets (%s), seed %llu\n\n", boards.size(), source.c_str(),
                static_cast<unsigned long long>(options.seed));
    std::printf(
        "| level            | median | mean  | sd   | p90 | worst | <= 42 | seconds | us/shot |\n");
    std::printf(
        "|------------------|-------:|------:|-----:|----:|------:|------:|--------:|--------:|\n");
    for (const Contender& contender : contenders) {
        const auto start = std::chrono::steady_clock::now();
        // Sized in advance so that the threads can write without a lock: each board has its own
        // element, and no two workers play the same board.
        std::vector<int> shots(boards.size());
        std::vector<std::thread> workers;
        Phases phases;
        std::mutex phasesLock;
        for (int t = 0; t < options.threads; ++t) {
            workers.emplace_back([&, t] {
                threadPhases = {};
                // Deals the boards out in turn: with 3 threads, worker 1 plays boards 1, 4, 7 and
                // so on. Workers beyond the number of boards play none.
                for (size_t f = static_cast<size_t>(t); f < boards.size();
                     f += static_cast<size_t>(options.threads)) {
                    // The seed depends on the run's seed and the board, not on the worker, so
                    // another thread count does not change it.
                    shots[f] = contender.play(f, boards[f], options.seed * 7919 + f);
                }
                // The lock is taken once per worker, after its last board, so it does not slow
                // down the matches being timed.
                const std::lock_guard lock(phasesLock);
                phases.Add(threadPhases);
            });
        }
        for (auto& w : workers) {
            w.join();
        }
        // Wall time from before the first worker starts until the last has joined. With 2 threads,
        // 10 seconds and 10000 boards of 50 shots on average, it becomes 20 seconds over 500000
        // shots, or 40 microseconds each.
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!options.shotsDir.empty()) {
            const std::string path = options.shotsDir + "/" + contender.name + ".txt";
            std::ofstream out(path);
            // The values are still in board order, so a line number means the same board in each
            // contender's file and in the --dump-boards file.
            for (int n : shots) {
                out << n << '\n';
            }
            if (!out.flush()) {
                std::fprintf(stderr, "cannot write %s\n", path.c_str());
                return 2;
            }
        }
        const Row row = Summarise(shots);
        // Time per shot on one core: the threads' seconds over every shot.
        const double perShot =
            seconds * options.threads * 1e6 / (row.mean * static_cast<double>(shots.size()));
        std::printf("| %-16s | %6.1f | %5.2f | %4.1f | %3d | %5d | %4.1f%% | %7.2f | %7.1f |\n",
                    contender.name.c_str(), row.median, row.mean, row.sd, row.p90, row.worst,
                    100 * row.within42, seconds, perShot);
        if (options.phases) {
            // Turns the totals of all workers into averages. The figures for one and two ships
            // afloat are parts of the hunt figure and need not add up to it.
            const auto perBoard = [&](long n) {
                return static_cast<double>(n) / static_cast<double>(boards.size());
            };
            std::printf(
                "|   misses a board: hunt %.2f (one ship afloat %.2f, two %.2f), "
                "after a hit %.2f\n",
                perBoard(phases.huntMisses), perBoard(phases.huntMissesAfloat[1]),
                perBoard(phases.huntMissesAfloat[2]), perBoard(phases.targetMisses));
        }
        // Shows each row as soon as its contender has finished, even when the output goes to a
        // file or pipe.
        std::fflush(stdout);
    }
    return 0;
}
