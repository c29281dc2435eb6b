/*
 * Answers questions about a game's trace by reading its file afresh on each call, so Wait can poll
 * Count while the game is still writing. A file that does not exist yet reads as no lines, which
 * gives a count of 0.
 */
#include "tests/support/game_traces.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "tests/support/wait_until.h"

namespace ironwake::testing {

Traces::Lines Traces::Of(const std::string& name) const {
    Lines lines;
    std::ifstream in(m_dir + "/" + name + ".trace");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

size_t Traces::Count(const std::string& name, const std::string& part) const {
    Lines lines = Of(name);
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const auto& l) {
        return l.find(part) != std::string::npos;
    }));
}

size_t Traces::CountLine(const std::string& name, const std::string& line) const {
    Lines lines = Of(name);
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
}

bool Traces::Wait(const std::string& name, const std::string& part, size_t times, int ms) const {
    return WaitUntil([&] { return Count(name, part) >= times; }, ms);
}

pid_t Traces::Pid(const std::string& name) const {
    for (const std::string& line : Of(name)) {
        // Only a line the game sent counts, not one that merely quotes the marker. The marker is 9
        // characters long, hence the "+ 9", and atoi stops at the first character after the
        // digits.
        if (size_t at = line.find("<FF>I<FF>"); line.rfind("send: ", 0) == 0 && at != line.npos) {
            return static_cast<pid_t>(std::atoi(line.c_str() + at + 9));
        }
    }
    return -1;
}

}  // namespace ironwake::testing
