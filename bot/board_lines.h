#pragma once
// Own boards as lines of text, so the computer player's simulation and
// outside tools play the very same fleets: 100 digits row by row, 0 water,
// 3 to 7 the ship of length 2 to 6.
#include <array>
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/opponent_view.h"

namespace ironwake::bot {

using OwnBoard = std::array<uint8_t, kCells>;

// The board of one line (a trailing carriage return is allowed), or nothing
// with the reason in `error`: a line that is not 100 cell codes, or whose
// fleet is not the whole one, each ship straight and of its own length.
std::optional<OwnBoard> ParseBoardLine(std::string_view line, std::string& error);

std::string FormatBoardLine(const OwnBoard& board);

struct BoardsRead {
    std::vector<OwnBoard> boards;
    std::string error;  // empty when every line was a board; else "line N: why"
};

// Every line of `in`, in order; stops at the first bad line.
BoardsRead ReadBoards(std::istream& in);

}  // namespace ironwake::bot
