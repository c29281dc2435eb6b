/*
 * Reads a finished match into text without changing it, passing each board's cells through
 * CellMark and closing with the status.
 */
#include "bot/final_boards.h"

#include "protocol/host_text.h"

namespace ironwake::bot {
namespace {

char CellMark(uint8_t code) {
    switch (code) {
        case CELL_MISS:
            return 'o';
        case CELL_HIT:
            return 'x';
        case CELL_WRECK:
            return '#';
        // An own ship not hit lands here too; a mark of its own would make the owner's line differ
        // from everyone else's.
        default:
            return '.';
    }
}

}  // namespace

std::vector<std::string> FinalBoardLines(const Match& match) {
    const std::string self = "final: " + VisibleText(match.OwnName()) + " ";
    std::vector<std::string> lines;
    // The cap keeps a larger roster count from reading past the store; with no players only the
    // result line remains.
    for (int p = 0; p < match.State().m_nPlayers && p < BoardStore::kBoards; ++p) {
        std::string cells;
        for (int r = 0; r < BoardStore::kSide; ++r) {
            for (int c = 0; c < BoardStore::kSide; ++c) {
                cells += CellMark(match.State().m_boards.Cell(p, r, c));
            }
        }
        lines.push_back(self + "board " + std::to_string(p) + " " +
                        VisibleText(match.Players().Text(p)) + " " + cells);
    }
    lines.push_back(self + "result " + VisibleText(match.State().m_strStatus));
    return lines;
}

}  // namespace ironwake::bot
