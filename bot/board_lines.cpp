/*
 * Converts between a board and its line of digits, and reads a whole stream of such lines. Parsing
 * sorts the cells by ship in one pass over the line, then checks each ship's cell count and shape.
 * The first failure ends the work, and its reason travels up to the stream reader, which puts the
 * line number in front.
 */
#include "bot/board_lines.h"

#include "model/ship_table.h"

namespace ironwake::bot {
namespace {

// Whether the cells (ascending) make one straight unbroken run.
bool Straight(const std::vector<int>& cells) {
    if (cells.size() < 2) {
        return true;
    }
    // The first two cells fix the direction: 1 apart is horizontal, kSide apart is vertical. With
    // rows of ten, cells 9 and 10 pass as step 1 but lie in rows 0 and 1, so the last test refuses
    // them.
    const int step = cells[1] - cells[0];
    if (step != 1 && step != kSide) {
        return false;
    }
    for (size_t i = 1; i < cells.size(); ++i) {
        if (cells[i] - cells[i - 1] != step) {
            return false;
        }
    }
    // A horizontal run must not wrap onto the next row.
    return step == kSide || cells.front() / kSide == cells.back() / kSide;
}

}  // namespace

std::optional<OwnBoard> ParseBoardLine(std::string_view line, std::string& error) {
    // std::getline strips only the newline, so a CRLF line would otherwise count 101 characters.
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    if (line.size() != static_cast<size_t>(kCells)) {
        error = std::to_string(line.size()) + " characters, not " + std::to_string(kCells);
        return std::nullopt;
    }
    OwnBoard board{};
    std::array<std::vector<int>, kShipCount> ships;
    for (int i = 0; i < kCells; ++i) {
        const char c = line[static_cast<size_t>(i)];
        const int code = c - '0';
        // This range check also keeps the index into `ships` below within bounds: '5' gives slot 5
        // - 3 = 2.
        if (c != '0' && !(c >= '0' + CELL_DESTROYER && c <= '0' + CELL_COMMAND)) {
            error = "cell " + std::to_string(i + 1) + " is '" + std::string(1, c) +
                    "', not 0 or 3 to 7";
            return std::nullopt;
        }
        board[static_cast<size_t>(i)] = static_cast<uint8_t>(code);
        if (code != CELL_WATER) {
            ships[static_cast<size_t>(code - CELL_DESTROYER)].push_back(i);
        }
    }
    for (int s = 0; s < kShipCount; ++s) {
        const auto& cells = ships[static_cast<size_t>(s)];
        const int code = CELL_DESTROYER + s;
        if (static_cast<int>(cells.size()) != ShipLength(s)) {
            error = "ship " + std::to_string(code) + " has " + std::to_string(cells.size()) +
                    " cells, not " + std::to_string(ShipLength(s));
            return std::nullopt;
        }
        if (!Straight(cells)) {
            error = "ship " + std::to_string(code) + " is not one straight line";
            return std::nullopt;
        }
    }
    return board;
}

std::string FormatBoardLine(const OwnBoard& board) {
    std::string line(static_cast<size_t>(kCells), '0');
    for (size_t i = 0; i < board.size(); ++i) {
        // A code above 9 has no digit; its '?' makes ParseBoardLine refuse the line.
        line[i] = board[i] <= 9 ? static_cast<char>('0' + board[i]) : '?';
    }
    return line;
}

BoardsRead ReadBoards(std::istream& in) {
    BoardsRead read;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::string why;
        auto board = ParseBoardLine(line, why);
        if (!board) {
            // Boards read before the bad line stay in the result. A blank line is bad too, having
            // 0 characters.
            read.error = "line " + std::to_string(number) + ": " + why;
            return read;
        }
        read.boards.push_back(*board);
    }
    return read;
}

}  // namespace ironwake::bot
