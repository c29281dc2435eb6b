/*
 * Writes small record files into a temporary folder, using the protocol's own header and event
 * lines, and checks what RecentMatches makes of them. Of the six files there, three count as
 * matches. The order, the paths and the labels are compared, and then a smaller limit and a
 * missing folder are tried.
 */
#include "room_window/recent_matches.h"

#include <gtest/gtest.h>

#include <fstream>

#include "protocol/match_record.h"
#include "tests/support/temp_dir.h"

namespace ironwake::zorvex::window {
namespace {

void WriteRecord(const std::string& path, const std::string& started, const std::string& start) {
    MatchRecord record;
    record.started = started;
    record.events = {{0, RecordEvent::Kind::Owner, "Ann", ""},
                     {0, RecordEvent::Kind::Command, "Ann", start}};
    std::ofstream out(path, std::ios::binary);
    out << RecordHeader(record);
    for (const RecordEvent& event : record.events) {
        out << RecordEventLine(event);
    }
}

TEST(RecentMatches, NewestFirstEachSayingWhenAndWhoAndNothingElse) {
    ironwake::testing::TempDir dir;
    // The literals are split because a hex escape takes in every hex digit after it: \xFE2 or
    // \xFEA would be one escape. The lone byte E9 comes back as C3 A9, so the label is UTF-8.
    WriteRecord(dir / "match-20270102-201000.record", "2027-01-02T20:10:00Z",
                "start\xFE"
                "2\xFE"
                "Ann\xFE"
                "B\xE9la");
    WriteRecord(dir / "match-20270103-023500.record", "2027-01-03T02:35:00Z",
                "start\xFE"
                "1\xFE"
                "Ann");
    // Same second as the record above; the one with -2 is expected first.
    WriteRecord(dir / "match-20270103-023500-2.record", "2027-01-03T02:35:00Z",
                "start\xFE"
                "1\xFE"
                "Cy");
    // Holds a command but no start, so it gives no entry.
    WriteRecord(dir / "match-20270101-000000.record", "2027-01-01T00:00:00Z", "ready");
    std::ofstream(dir / "match-20270104-000000.record") << "not a record\n";
    std::ofstream(dir / "notes.txt") << "x";

    std::vector<RecentMatch> matches = RecentMatches(dir.Path(), 10);
    ASSERT_EQ(matches.size(), 3u);
    EXPECT_EQ(matches[0].path, dir / "match-20270103-023500-2.record");
    EXPECT_EQ(matches[0].label, "2027-01-03 02:35 UTC: Cy");
    EXPECT_EQ(matches[1].path, dir / "match-20270103-023500.record");
    EXPECT_EQ(matches[2].label, "2027-01-02 20:10 UTC: Ann, B\xC3\xA9la");

    EXPECT_EQ(RecentMatches(dir.Path(), 1).size(), 1u);
    EXPECT_TRUE(RecentMatches(dir / "missing", 10).empty());
}

}  // namespace
}  // namespace ironwake::zorvex::window
