#include "bot/targeting_strategy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "bot/cell_set.h"
#include "bot/practice_fleet.h"
#include "bot/ship_placements.h"
#include "bot/shot_candidates.h"
#include "tests/bot/board_sketch.h"

namespace ironwake::bot {

void PrintTo(BotLevel level, std::ostream* os) {
    *os << (level == BotLevel::Easy ? "Easy" : level == BotLevel::Normal ? "Normal" : "Hard");
}

namespace {

using testing::FleetOf;
using testing::ShipLine;
using testing::Sketch;

std::string LevelName(const ::testing::TestParamInfo<BotLevel>& info) {
    switch (info.param) {
        case BotLevel::Easy:
            return "Easy";
        case BotLevel::Normal:
            return "Normal";
        case BotLevel::Hard:
            return "Hard";
    }
    return "Unknown";
}

// Five ships at uniformly drawn free places.
std::vector<std::vector<Cell>> RandomFleet(BotRandom& random) {
    std::vector<std::vector<Cell>> ships;
    CellSet taken;
    for (int length = 2; length <= 6; ++length) {
        const auto places = PlacementsOfLength(length);
        for (;;) {
            const auto& place = places[random.Below(static_cast<uint32_t>(places.size()))];
            if (!place.cells.Intersects(taken)) {
                taken = taken | place.cells;
                std::vector<Cell> cells;
                place.cells.ForEach([&](int i) { cells.push_back(CellAt(i)); });
                ships.push_back(cells);
                break;
            }
        }
    }
    return ships;
}

// Fleets that strain the search: crammed into corners and against each other.
const std::vector<std::vector<ShipLine>> kAwkwardFleets = {
    {{{0, 0}, true}, {{9, 7}, true}, {{6, 0}, false}, {{0, 9}, false}, {{9, 0}, true}},
    {{{0, 0}, true}, {{1, 0}, true}, {{2, 0}, true}, {{3, 0}, true}, {{4, 0}, true}},
    {{{5, 5}, false}, {{5, 6}, false}, {{5, 7}, false}, {{5, 8}, false}, {{4, 9}, false}},
    {{{9, 8}, true}, {{0, 0}, false}, {{0, 9}, false}, {{9, 0}, true}, {{0, 2}, true}},
};

// Plays until the fleet is sunk or 100 shots are spent; fails on a refused shot.
int PlayOut(TargetingStrategy& strategy, PracticeFleet& fleet) {
    OpponentView view = fleet.FreshView();
    int shots = 0;
    while (!fleet.AllSunk() && shots < kCells) {
        const auto cell = strategy.ChooseShot(view);
        if (!cell) {
            ADD_FAILURE() << "no shot with " << CountUnknown(view) << " unknown cells";
            break;
        }
        EXPECT_NE(fleet.Fire(*cell, view), ShotResult::Refused)
            << "shot at a known cell " << cell->row << "," << cell->column;
        ++shots;
    }
    return shots;
}

class EveryLevel : public ::testing::TestWithParam<BotLevel> {};

TEST_P(EveryLevel, SinksEveryFleetWithin100ShotsNeverShootingAKnownCell) {
    BotRandom random(99);
    std::vector<std::vector<std::vector<Cell>>> fleets;
    for (const auto& lines : kAwkwardFleets) {
        fleets.push_back(FleetOf(lines));
    }
    for (int i = 0; i < 200; ++i) {
        fleets.push_back(RandomFleet(random));
    }
    // Fewer drawn fleets a shot keep the hard level quick here; what it may
    // shoot at does not depend on how many.
    HardSettings quick;
    quick.sampling = {200, 800};
    for (size_t f = 0; f < fleets.size(); ++f) {
        TargetingStrategy strategy(GetParam(), f, quick);
        PracticeFleet fleet(fleets[f]);
        PlayOut(strategy, fleet);
        EXPECT_TRUE(fleet.AllSunk()) << "fleet " << f;
    }
}

TEST_P(EveryLevel, TakesTheOnlyUnknownCellAndNothingWhenNoneIsLeft) {
    OpponentView view;
    view.cells.fill(CELL_MISS);
    view.remainingLengths = {2};
    TargetingStrategy strategy(GetParam(), 1);
    EXPECT_EQ(strategy.ChooseShot(view), std::nullopt);
    view.Set({7, 3}, CELL_WATER);
    EXPECT_EQ(strategy.ChooseShot(view), (Cell{7, 3}));
}

// Ships afloat that do not match the board (none, or lengths no ship has, or
// ones that fit nowhere) still give a shot at an unknown cell.
TEST_P(EveryLevel, ShootsAnUnknownCellWhateverShipsAreSaidToBeAfloat) {
    const std::vector<std::vector<int>> afloat = {{}, {0, -3, 11, 200}, {6, 6, 6}};
    for (const auto& lengths : afloat) {
        OpponentView view =
            Sketch({"oooooooooo", "o.o.o.o.o.", "oooooooooo", "oxoooooooo", "oooooooooo",
                    "oooooooooo", "oooooooooo", "oooooooooo", "oooooooooo", "ooooooooo."},
                   lengths);
        TargetingStrategy strategy(GetParam(), 3);
        const auto cell = strategy.ChooseShot(view);
        ASSERT_TRUE(cell);
        EXPECT_EQ(view.At(*cell), CELL_WATER);
    }
}

// Own ship codes, should a board carrying them be handed over, are unshot
// cells: the game lets a shot land there.
TEST_P(EveryLevel, TreatsCodesOtherThanShotResultsAsUnknown) {
    OpponentView view;
    view.cells.fill(CELL_WRECK);
    view.Set({2, 2}, CELL_CARRIER);
    view.remainingLengths = {2};
    TargetingStrategy strategy(GetParam(), 5);
    EXPECT_EQ(strategy.ChooseShot(view), (Cell{2, 2}));
}

TEST_P(EveryLevel, SameSeedSameShots) {
    BotRandom random(4);
    const auto ships = RandomFleet(random);
    auto shotsOf = [&](uint64_t seed) {
        TargetingStrategy strategy(GetParam(), seed);
        PracticeFleet fleet(ships);
        OpponentView view = fleet.FreshView();
        std::vector<Cell> shots;
        while (!fleet.AllSunk()) {
            shots.push_back(*strategy.ChooseShot(view));
            fleet.Fire(shots.back(), view);
        }
        return shots;
    };
    EXPECT_EQ(shotsOf(17), shotsOf(17));
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel,
                         ::testing::Values(BotLevel::Easy, BotLevel::Normal, BotLevel::Hard),
                         LevelName);

// Once a ship is hit, the levels that target keep to its row and column until
// it sinks, and sink it in few shots.
struct WoundedShip {
    const char* name;
    ShipLine line;  // the ship of index `ship`, alone on the board
    int ship;
    int firstHit;  // which of its cells is hit first
    int maxShots;  // after the first hit, up to the sinking
};

void PrintTo(const WoundedShip& wounded, std::ostream* os) {
    *os << wounded.name;
}

class TargetMode : public ::testing::TestWithParam<std::tuple<BotLevel, WoundedShip>> {};

TEST_P(TargetMode, FinishesTheShipAlongItsLine) {
    const auto& [level, wounded] = GetParam();
    const std::vector<std::vector<Cell>> ships = {testing::ShipCells(wounded.ship, wounded.line)};
    PracticeFleet fleet(ships);
    OpponentView view = fleet.FreshView();
    view.remainingLengths = {2, 3, 4, 5, 6};  // the others are still hidden
    const Cell hit = ships[0][static_cast<size_t>(wounded.firstHit)];
    ASSERT_EQ(fleet.Fire(hit, view), ShotResult::Hit);

    for (uint64_t seed = 0; seed < 20; ++seed) {
        TargetingStrategy strategy(level, seed);
        OpponentView v = view;
        PracticeFleet f = fleet;
        int shots = 0;
        while (!f.AllSunk() && shots < 30) {
            const Cell cell = *strategy.ChooseShot(v);
            EXPECT_TRUE(cell.row == hit.row || cell.column == hit.column)
                << wounded.name << ": strayed to " << cell.row << "," << cell.column;
            EXPECT_LE(std::abs(cell.row - hit.row) + std::abs(cell.column - hit.column), 5);
            f.Fire(cell, v);
            ++shots;
        }
        EXPECT_TRUE(f.AllSunk()) << wounded.name;
        EXPECT_LE(shots, wounded.maxShots) << wounded.name << " seed " << seed;
    }
}

const WoundedShip kWounded[] = {
    {"DestroyerInTheOpen", {{4, 4}, true}, 0, 0, 4},
    {"DestroyerInACorner", {{9, 8}, true}, 0, 1, 2},
    {"SubmarineDownTheMiddle", {{3, 5}, false}, 1, 1, 5},
    {"CarrierFromItsEnd", {{6, 1}, true}, 3, 0, 8},
    {"CommandShipAlongTheEdge", {{0, 9}, false}, 4, 3, 8},
};

INSTANTIATE_TEST_SUITE_P(Levels, TargetMode,
                         ::testing::Combine(::testing::Values(BotLevel::Normal, BotLevel::Hard),
                                            ::testing::ValuesIn(kWounded)),
                         [](const auto& info) {
                             return LevelName({std::get<0>(info.param), info.index}) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Two ships side by side: sinking the first leaves hits on the second, and the
// search stays on them.
TEST(TargetMode, StaysOnHitsLeftAfterASinking) {
    for (BotLevel level : {BotLevel::Normal, BotLevel::Hard}) {
        OpponentView view =
            Sketch({"..........", "..........", "..........", "....##....", "....xx....",
                    "..........", "..........", "..........", "..........", ".........."},
                   {3, 4, 5, 6});
        TargetingStrategy strategy(level, 8);
        const Cell cell = *strategy.ChooseShot(view);
        EXPECT_EQ(cell.row, 4) << "the hits lie in row 4";
        EXPECT_TRUE(cell.column == 3 || cell.column == 6) << cell.column;
    }
}

// With no wound open, every shot lands on one lattice of the shortest ship
// afloat, so no ship can slip between the shots (hard only favours it).
TEST(HuntMode, KeepsToOneLatticeOfTheShortestShip) {
    for (BotLevel level : {BotLevel::Normal}) {
        for (int shortest : {2, 3}) {
            std::vector<int> afloat;
            for (int length = shortest; length <= 6; ++length) {
                afloat.push_back(length);
            }
            OpponentView view;
            view.remainingLengths = afloat;
            TargetingStrategy strategy(level, 11);
            int lattice = -1;
            for (int shot = 0; shot < 14; ++shot) {
                const Cell cell = *strategy.ChooseShot(view);
                const int offset = (cell.row + cell.column) % shortest;
                if (lattice < 0) {
                    lattice = offset;
                }
                EXPECT_EQ(offset, lattice) << "shot " << shot << " with shortest " << shortest;
                view.Set(cell, CELL_MISS);
            }
        }
    }
}

TEST(HuntMode, LatticeTakesTheOneWithFewestOpenCellsAndSkipsClosedOnes) {
    // Row 0 has misses on the even lattice, which leaves it fewer open cells;
    // (9, 9) is closed off: no ship fits there.
    const OpponentView view =
        Sketch({"o.o.o.o.o.", "..........", "..........", "..........", "..........", "..........",
                "..........", "..........", ".........o", "........o."},
               {2, 3});
    const CellSet lattice = HuntLattice(view);
    EXPECT_EQ(lattice.Count(), 50 - 5 - 1);
    lattice.ForEach([](int i) { EXPECT_EQ((CellAt(i).row + CellAt(i).column) % 2, 0); });
    EXPECT_FALSE(lattice.Has(CellIndex({9, 8})));
}

}  // namespace
}  // namespace ironwake::bot
