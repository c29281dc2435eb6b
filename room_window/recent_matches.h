#pragma once
// The match records the room window offers to replay: the newest first, each
// with a line that says when it was and who played.
#include <cstddef>
#include <string>
#include <vector>

namespace ironwake::zorvex::window {

struct RecentMatch {
    std::string path;
    std::string label;  // UTF-8: "2027-01-03 02:35 UTC: Ann, Cat, Bob"
};

// At most `most` records of `dir`, newest first; a file that is not a
// record, or a record of no match, is left out.
std::vector<RecentMatch> RecentMatches(const std::string& dir, size_t most);

}  // namespace ironwake::zorvex::window
