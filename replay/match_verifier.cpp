/*
 * Judges a recorded match by playing it through the game and reading the verdicts back out of the
 * game's log. VerifyRecordFile loads the bytes and prints; VerifyRecordText parses, replays to the
 * end and looks for one verdict line per roster name. The status starts at 2, drops to 0 once a
 * roster is found, and goes up to 1 at the first player whose verdict is not Fair.
 */
#include "replay/match_verifier.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/ui/log_palette.h"
#include "protocol/host_text.h"
#include "replay/match_replay.h"

namespace ironwake {
namespace {

// Who may claim a line: the game writes its verdicts and its notices in
// these colours, a chat line in others.
bool VerdictColour(ColorRef colour) {
    return colour == LOG_WIN || colour == LOG_EVENT || colour == LOG_NOTICE;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares unequal, so short lines need no length check.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

Verification VerifyRecordText(std::string_view text, IFairPlayCrypto& crypto) {
    Verification result;
    std::optional<MatchRecord> record = ParseMatchRecord(text, result.error);
    if (!record) {
        return result;
    }
    MatchReplay replay(std::move(*record), &crypto);
    // The log and the roster are read only after this, as Finish also closes a match the record
    // leaves open.
    replay.Finish();
    if (replay.Roster().empty()) {
        result.error = "the record holds no match: no \"start\" of the owner's set a roster";
        return result;
    }
    result.status = 0;
    for (const std::string& name : replay.Roster()) {
        RecordVerdict verdict;
        const struct {
            std::string prefix;
            RecordVerdict::Kind kind;
        } kinds[] = {
            {name + " played fair: ", RecordVerdict::Kind::Fair},
            {name + " was checked at the end only", RecordVerdict::Kind::Fair},
            {name + "'s answers do not match its fleet: ", RecordVerdict::Kind::Unfair},
            {name + " was not checked: ", RecordVerdict::Kind::Unchecked},
        };
        bool found = false;
        for (const LoggedLine& line : replay.Log()) {
            if (!VerdictColour(line.colour)) {
                continue;
            }
            for (const auto& k : kinds) {
                // The first matching line decides and later ones are passed over. The prefix is
                // compared with the raw log text; VisibleText is applied only to the line kept for
                // output.
                if (!found && StartsWith(line.text, k.prefix)) {
                    verdict.kind = k.kind;
                    verdict.line = VisibleText(line.text);
                    found = true;
                }
            }
        }
        // The kind stays at its default, Unchecked, so a player without a verdict line makes the
        // status 1.
        if (!found) {
            verdict.line =
                VisibleText(name) + " was not checked: the match holds no verdict on it.";
        }
        if (verdict.kind != RecordVerdict::Kind::Fair) {
            result.status = 1;
        }
        result.verdicts.push_back(std::move(verdict));
    }
    return result;
}

int VerifyRecordFile(const std::string& path, IFairPlayCrypto& crypto, std::ostream& out,
                     std::ostream& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "ironwake: " << path << ": cannot be read: " << std::strerror(errno) << "\n";
        return 2;
    }
    std::ostringstream text;
    // An empty file leaves an empty string, which goes to the parser like any other text.
    text << in.rdbuf();
    if (in.bad()) {
        err << "ironwake: " << path << ": cannot be read\n";
        return 2;
    }
    Verification verification = VerifyRecordText(text.str(), crypto);
    if (verification.status == 2) {
        err << "ironwake: " << path << ": " << verification.error << "\n";
        return 2;
    }
    for (const RecordVerdict& verdict : verification.verdicts) {
        out << verdict.line << "\n";
    }
    return verification.status;
}

}  // namespace ironwake
