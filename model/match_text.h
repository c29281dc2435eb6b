#pragma once
// The written form of a match, as tests, tools and benchmarks set one up
// (docs/match-text.md): the room, the start, the fleets, the readies and the
// shots so far. The reader plays the rules through, so a text is either a
// position some match reaches or refused whole, with its line and reason.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/cell.h"
#include "model/ship_table.h"

namespace ironwake {

struct ShipLay {
    Cell first;  // the left or top cell
    bool horizontal = true;
    bool operator==(const ShipLay&) const = default;
};

// Ship i (the fleet table's order) where it lies, none while in the dock.
using FleetLay = std::array<std::optional<ShipLay>, kShipCount>;

// Ship i along row 2i from column 0: the fleet of a ready player the text
// lays none for.
FleetLay StandardFleetLay();
// Every cell of a laid ship, from its first.
std::vector<Cell> ShipLayCells(int ship, const ShipLay& lay);

struct ShotSetup {
    int shooter = 0;  // roster positions
    int target = 0;
    Cell cell;
    // What the target's fleet makes of it.
    uint8_t result = CELL_MISS;  // CELL_MISS or CELL_HIT
    int sunk = -1;               // the ship it sank, if any
    bool out = false;            // the target's last ship went down
};

struct MatchSetup {
    std::vector<std::string> members;  // in the order they entered
    int owner = 0;                     // indices into members
    int own = 0;
    // The first rosterSize members, as the owner's start names them; 0 for a
    // room still in the lobby. Members after them entered after the start.
    int rosterSize = 0;
    std::vector<FleetLay> fleets;  // by roster position
    std::vector<int> ready;        // roster positions, in the order they said so
    std::vector<ShotSetup> shots;  // in the order they were fired

    // Followed from the above.
    bool battleOn = false;  // every roster member is ready
    int turn = 0;           // roster position
    std::vector<bool> out;  // by roster position
    int winner = -1;        // roster position, once one is left
};

struct MatchTextError {
    int line = 0;  // 1 for the first line
    std::string reason;
};

using MatchTextResult = std::variant<MatchSetup, MatchTextError>;

// Lines end at a newline or a semicolon; '#' starts a comment.
MatchTextResult ReadMatchText(std::string_view text);

// The cell as the text writes it: its row's digit, then its column's.
std::string CellText(Cell cell);

}  // namespace ironwake
