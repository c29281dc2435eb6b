/*
 * Builds the list of recent matches from a directory of record files, newest first. File names
 * alone fix the order, so files are opened only until enough have given a label. A file that is
 * too large, does not parse or holds no "start" command is passed over without a report.
 */
#include "room_window/recent_matches.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "protocol/match_record.h"

namespace ironwake::zorvex::window {
namespace {

// A record is small; anything far larger is no record of ours.
constexpr std::uintmax_t kMostBytes = 4 * 1024 * 1024;

std::string Label(const MatchRecord& record) {
    std::string when = record.started;
    // 16 is 11 + 5, the end of the minutes: "2031-04-05T16:07:08" becomes "2031-04-05 16:07 UTC".
    // Shorter text stays as it is.
    if (when.size() >= 16) {
        when = when.substr(0, 10) + " " + when.substr(11, 5) + " UTC";
    }
    for (const RecordEvent& event : record.events) {
        if (event.kind == RecordEvent::Kind::Command && ironwake::Field(event.text, 0) == "start") {
            std::string names;
            // The clamp bounds the loop whatever count the record holds. With a count of 2, the
            // names are fields 2 and 3.
            const int count = std::clamp(FieldInt(event.text, 1), 0, 50);
            for (int i = 0; i < count; ++i) {
                names += (i == 0 ? "" : ", ") + VisibleText(ironwake::Field(event.text, i + 2));
            }
            return VisibleText(when) + ": " + names;
        }
    }
    // Empty tells RecentMatches to leave the record out.
    return {};
}

}  // namespace

std::vector<RecentMatch> RecentMatches(const std::string& dir, size_t most) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    // A directory that cannot be opened sets `ec` and gives an empty list.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() == ".record" && it->is_regular_file(ec)) {
            files.push_back(path.string());
        }
    }
    // Named by the time they began, a number after the second for the
    // second of a second: by name without ".record", the newest sort last.
    auto stem = [](const std::string& file) { return file.substr(0, file.size() - 7); };
    std::sort(files.begin(), files.end(),
              [&](const std::string& a, const std::string& b) { return stem(a) > stem(b); });
    std::vector<RecentMatch> matches;
    for (const std::string& file : files) {
        // Counts labelled matches, not files tried, so skipped files make room for older ones.
        if (matches.size() >= most) {
            break;
        }
        if (fs::file_size(file, ec) > kMostBytes || ec) {
            continue;
        }
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        std::string error;
        std::optional<MatchRecord> record = ParseMatchRecord(text.str(), error);
        if (record) {
            if (std::string label = Label(*record); !label.empty()) {
                matches.push_back({file, label});
            }
        }
    }
    return matches;
}

}  // namespace ironwake::zorvex::window
