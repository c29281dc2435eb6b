/*
 * Checks that a ship layout of 100 digits survives parsing and formatting, that malformed layouts
 * are refused with a specific reason, and that reading several stops at the first bad one. The
 * cases start from one valid board and change a few cells, so the expected reason follows from
 * that change.
 */
#include "bot/board_lines.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ironwake::bot {
namespace {

// Each ship along its own row from the left edge: row 0 the length 2.
const std::string kGood =
    "3300000000"
    "4440000000"
    "5555000000"
    "6666600000"
    "7777770000"
    "0000000000"
    "0000000000"
    "0000000000"
    "0000000000"
    "0000000000";

// Takes the line by value, so calls can be nested and kGood stays as it is.
std::string With(std::string line, size_t at, char c) {
    line[at] = c;
    return line;
}

TEST(BoardLines, AGoodLineRoundTrips) {
    std::string error;
    // The trailing carriage return must be accepted, and it is gone again when the board is
    // formatted.
    const auto board = ParseBoardLine(kGood + "\r", error);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ((*board)[0], 3);
    // Index 45 is row 4, column 5: the last cell of the length 6 ship.
    EXPECT_EQ((*board)[45], 7);
    EXPECT_EQ(FormatBoardLine(*board), kGood);
}

TEST(BoardLines, BadLinesAreRefusedWithTheirReason) {
    // A vertical destroyer at column 9, rows 5 and 6, in place of row 0's.
    std::string vertical = With(With(kGood, 0, '0'), 1, '0');
    vertical[59] = vertical[69] = '3';
    std::string wrapping = With(With(kGood, 0, '0'), 1, '0');
    wrapping[59] = wrapping[60] = '3';  // end of row 5, start of row 6
    // Cells 0 and 5 keep the count at two, so only the gap can be the reason.
    std::string apart = With(With(kGood, 1, '0'), 5, '3');
    std::string tooLong = With(kGood, 2, '3');
    const struct {
        std::string line;
        std::string reason;
    } cases[] = {
        {"", "0 characters, not 100"},
        {kGood + "0", "101 characters, not 100"},
        {With(kGood, 7, '1'), "cell 8 is '1', not 0 or 3 to 7"},
        {With(kGood, 99, '8'), "cell 100 is '8', not 0 or 3 to 7"},
        {With(kGood, 99, 'x'), "cell 100 is 'x'"},
        {tooLong, "ship 3 has 3 cells, not 2"},
        {With(kGood, 0, '0'), "ship 3 has 1 cells, not 2"},
        {apart, "ship 3 is not one straight line"},
        {wrapping, "ship 3 is not one straight line"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseBoardLine(c.line, error)) << c.line;
        // Messages count cells from 1, so index 7 is reported as cell 8.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
    }
    std::string error;
    EXPECT_TRUE(ParseBoardLine(vertical, error)) << error;
}

TEST(BoardLines, ReadingStopsAtTheFirstBadLineAndNamesIt) {
    std::istringstream good(kGood + "\n" + kGood + "\n");
    const auto all = ReadBoards(good);
    EXPECT_EQ(all.error, "");
    EXPECT_EQ(all.boards.size(), 2u);

    std::istringstream bad(kGood + "\n\n" + kGood + "\n");
    const auto stopped = ReadBoards(bad);
    EXPECT_EQ(stopped.error, "line 2: 0 characters, not 100");
    // The board before the bad line is kept; the good one after it is not added.
    EXPECT_EQ(stopped.boards.size(), 1u);
}

}  // namespace
}  // namespace ironwake::bot
