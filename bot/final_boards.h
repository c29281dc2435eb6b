#pragma once
// The end of a match as one instance saw it, in lines every instance of the
// room can compare: each roster board with what all of them know (an own
// ship not hit reads as water), and the winner line.
#include <string>
#include <vector>

#include "match/match.h"

namespace ironwake::bot {

// "final: SELF board P NAME CELLS" for every roster position, CELLS being
// 100 characters row by row ('.' unknown, 'o' miss, 'x' hit, '#' wreck),
// then "final: SELF result TEXT" with the status line. Names are shown as
// VisibleText shows them.
std::vector<std::string> FinalBoardLines(const Match& match);

}  // namespace ironwake::bot
