#pragma once
// ironwake --verify: a match record replayed through the game, and one line
// for each player of the match on what the game's checks found.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "fairplay/fair_play_crypto.h"

namespace ironwake {

struct RecordVerdict {
    enum class Kind { Fair, Unfair, Unchecked };
    Kind kind = Kind::Unchecked;
    std::string line;  // UTF-8
};

struct Verification {
    // 0 when every player played fair, 1 when any did not or could not be
    // checked, 2 when the record cannot be read (`error` says why).
    int status = 2;
    std::string error;
    std::vector<RecordVerdict> verdicts;  // in roster order
};

Verification VerifyRecordText(std::string_view text, IFairPlayCrypto& crypto);

// Reads the file, prints the lines (or "ironwake: FILE: why" on `err`) and
// gives the exit status.
int VerifyRecordFile(const std::string& path, IFairPlayCrypto& crypto, std::ostream& out,
                     std::ostream& err);

}  // namespace ironwake
