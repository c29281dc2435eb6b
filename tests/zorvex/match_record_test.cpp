/*
 * Drives a MatchRecorder through the events of a room and checks the files it leaves on disk. The
 * recording tests build a Recording, which supplies a temporary folder, a settable clock and a
 * list of complaints, then read files back through Slurp or Events. They name the owner before the
 * first start, since it is the owner's start that opens a file.
 */
#include "zorvex/match_record.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/host_separators.h"
#include "tests/support/temp_dir.h"

namespace ironwake::zorvex {
namespace {

using ironwake::testing::TempDir;

// A file that cannot be opened reads as empty text, so it shows up as a failed comparison.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The event lines of a record, without the header.
std::string Events(const std::string& path) {
    const std::string text = Slurp(path);
    // The leading newline ties the match to the start of a line; started + 1 then steps past it to
    // find that line's end. Without such a line, npos + 1 wraps to 0 and only the first line is
    // cut.
    const size_t started = text.find("\nstarted ");
    return text.substr(text.find('\n', started + 1) + 1);
}

// The callbacks capture this, so a Recording must stay where it was built. The recorder is
// declared last and so destroyed first, while the clock and the list still exist.
struct Recording {
    explicit Recording(RecordSettings settings = {}) {
        // Two missing levels, so the recorder has to create both folders itself.
        if (settings.dir.empty()) {
            settings.dir = dir / "a/b";
        }
        recorder = std::make_unique<MatchRecorder>(
            settings, "local", std::vector<std::string>{"ann"}, [this] { return now; },
            [this](const std::string& why) { complaints.push_back(why); });
    }
    TempDir dir;
    int64_t now = 1000;
    std::vector<std::string> complaints;
    std::unique_ptr<MatchRecorder> recorder;
};

TEST(MatchRecorder, KeepsOneMatchFromTheOwnersStartToItsNextStartOrReset) {
    Recording r;
    MatchRecorder& rec = *r.recorder;
    rec.Entered("ann");
    rec.OwnerIs("ann");
    rec.Relayed("ann", "reset");  // before any start: no match yet
    rec.Entered("bob");
    EXPECT_TRUE(rec.CurrentPath().empty());
    // The literals are split because a hex escape takes every hex digit after it: \xFE2 or \xFEa
    // would be read as one longer escape.
    rec.Relayed("ann",
                "start\xFE"
                "2\xFE"
                "ann\xFE"
                "bob");
    r.now = 1250;
    rec.Relayed("bob",
                "start\xFE"
                "1\xFE"
                "bob");  // not the owner's: stays in this match
    rec.Relayed("bob", "chat\xFEsecret plans");
    rec.Relayed("bob", "CHATTY");  // the games take it for chat as well
    rec.Announced("ann", "bob's Destroyer was destroyed.");
    rec.Left("bob");
    rec.Relayed("ann",
                "start\xFE"
                "1\xFE"
                "ann");
    ASSERT_EQ(rec.Written().size(), 2u);
    const std::string first = Slurp(rec.Written()[0]);
    EXPECT_EQ(first.rfind("ironwake-match-record 1\nroom local\nplayer ann\nstarted 20", 0), 0u)
        << first;
    // Members and owner known before the start come first at offset 0, members ahead of the owner
    // although bob entered after OwnerIs. Later offsets are clock differences: 1250 - 1000 = 250.
    EXPECT_EQ(Events(rec.Written()[0]),
              "0 enter ann\n"
              "0 enter bob\n"
              "0 owner ann\n"
              "0 command ann start%FE2%FEann%FEbob\n"
              "250 command bob start%FE1%FEbob\n"
              "250 announce ann bob's%20Destroyer%20was%20destroyed.\n"
              "250 exit bob\n"
              "250 command ann start%FE1%FEann\n");
    // The start that ends one file also opens the next, with offsets from 0 again; bob has left
    // and is not listed.
    EXPECT_EQ(Events(rec.Written()[1]),
              "0 enter ann\n"
              "0 owner ann\n"
              "0 command ann start%FE1%FEann\n");
    rec.Relayed("ann", "reset");
    EXPECT_TRUE(rec.CurrentPath().empty());
    EXPECT_TRUE(r.complaints.empty());
}

TEST(MatchRecorder, ChatIsKeptOnlyWhenAsked) {
    Recording r({true, "", true});
    r.recorder->OwnerIs("ann");
    r.recorder->Relayed("ann",
                        "start\xFE"
                        "1\xFE"
                        "ann");
    r.recorder->Relayed("ann", "chat\xFEhi all");
    // Read while the match is still open, so the event must be in the file once Relayed returns.
    EXPECT_NE(Slurp(r.recorder->Written()[0]).find("0 command ann chat%FEhi%20all\n"),
              std::string::npos);
}

TEST(MatchRecorder, FilesAreTheUsersAloneAndNamedByTimeNeverByAMember) {
    Recording r;
    r.recorder->OwnerIs("../../etc/x");
    // r.now stands still over the three starts, yet each needs its own file.
    for (int i = 0; i < 3; ++i) {
        r.recorder->Relayed("../../etc/x",
                            "start\xFE"
                            "1\xFE../../etc/x");
    }
    ASSERT_EQ(r.recorder->Written().size(), 3u);
    std::set<std::string> distinct(r.recorder->Written().begin(), r.recorder->Written().end());
    EXPECT_EQ(distinct.size(), 3u);
    for (const std::string& path : r.recorder->Written()) {
        EXPECT_EQ(std::filesystem::path(path).parent_path().string(), r.dir / "a/b");
        EXPECT_EQ(path.find("etc"), std::string::npos) << path;
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    for (const std::string& folder : {r.dir / "a", r.dir / "a/b"}) {
        struct stat info {};
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
    }
}

TEST(MatchRecorder, WritesNothingWhenOffAndSaysWhyWhenItCannot) {
    Recording off({false, "", false});
    off.recorder->OwnerIs("ann");
    off.recorder->Relayed("ann",
                          "start\xFE"
                          "1\xFE"
                          "ann");
    EXPECT_TRUE(off.recorder->Written().empty());
    // Not even the a/b folders may appear.
    EXPECT_TRUE(std::filesystem::is_empty(off.dir.Path()));

    TempDir dir;
    // A plain file where a parent folder is needed makes creating the subfolder fail, whatever the
    // user's permissions.
    std::ofstream(dir / "file") << "x";
    Recording blocked({true, dir / "file/sub", false});
    blocked.recorder->OwnerIs("ann");
    blocked.recorder->Relayed("ann",
                              "start\xFE"
                              "1\xFE"
                              "ann");
    EXPECT_TRUE(blocked.recorder->Written().empty());
    ASSERT_EQ(blocked.complaints.size(), 1u);
    EXPECT_NE(blocked.complaints[0].find("no match record: cannot create"), std::string::npos);
}

TEST(MatchRecorder, TheDefaultFolderFollowsXdgDataHome) {
    {
        ironwake::testing::ScopedEnv data("XDG_DATA_HOME", "/data");
        EXPECT_EQ(DefaultRecordDir(), "/data/ironwake/matches");
    }
    // Without XDG_DATA_HOME the folder is built from HOME.
    ironwake::testing::ScopedEnv data("XDG_DATA_HOME", nullptr);
    ironwake::testing::ScopedEnv home("HOME", "/home/ann");
    EXPECT_EQ(DefaultRecordDir(), "/home/ann/.local/share/ironwake/matches");
}

}  // namespace
}  // namespace ironwake::zorvex
