// The fill from the room's archive: which query is out, what the wire is
// asked for next, and when the archive is given up.
#include "xmpp/archive_fill.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

using FillFor = ArchiveFill::For;

TEST(ArchiveFill, AGapOrARejoinReadsForwardsAPageAtATime) {
    ArchiveFill fill(100);
    ArchiveQuery first = fill.Start(FillFor::Rejoin, "", 1700000000, 0);
    EXPECT_FALSE(first.backwards);
    EXPECT_EQ(first.afterId, "");
    EXPECT_EQ(first.startSecs, 1700000000);  // nothing delivered yet: since we came in
    first = fill.Start(FillFor::Gap, "m7", 1700000000, 0);
    EXPECT_EQ(first.afterId, "m7");
    EXPECT_EQ(first.startSecs, -1);
    EXPECT_TRUE(fill.Answers(first.id));

    fill.Recovered(2);
    const std::optional<ArchiveQuery> next = fill.Page(false, "m9", "m8", true, 10);
    ASSERT_TRUE(next);  // "enough" is a catch-up's alone
    EXPECT_EQ(next->afterId, "m9");
    EXPECT_NE(next->id, first.id);
    EXPECT_FALSE(fill.Answers(first.id));  // a late answer to the page before
    EXPECT_TRUE(fill.Answers(next->id));

    EXPECT_FALSE(fill.Page(true, "m12", "m10", false, 20));  // the last page
    EXPECT_FALSE(fill.Page(false, "", "", false, 20));       // an empty one
    EXPECT_EQ(fill.RecoveredCount(), 2u);
    fill.Finish();
    EXPECT_FALSE(fill.Active());
    EXPECT_FALSE(fill.Answers(next->id));
    EXPECT_EQ(fill.Why(), FillFor::Gap);
    fill.Start(FillFor::Gap, "m12", -1, 30);
    EXPECT_EQ(fill.RecoveredCount(), 0u);
}

TEST(ArchiveFill, ACatchUpReadsBackFromTheNewestUntilItHasEnough) {
    ArchiveFill fill(100);
    const ArchiveQuery first = fill.Start(FillFor::CatchUp, "m3", -1, 0);
    EXPECT_TRUE(first.backwards);
    EXPECT_EQ(first.beforeId, "");  // the newest page
    const std::optional<ArchiveQuery> next = fill.Page(false, "m9", "m5", false, 0);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->backwards);
    EXPECT_EQ(next->beforeId, "m5");
    EXPECT_FALSE(fill.Page(false, "m4", "m1", true, 0));
    EXPECT_FALSE(fill.Page(false, "", "", false, 0));  // the archive's start
    EXPECT_FALSE(fill.Page(true, "m4", "m1", false, 0));
}

TEST(ArchiveFill, EachAnswerGivesTheArchiveItsTimeAgain) {
    ArchiveFill fill(100);
    fill.Start(FillFor::Gap, "m1", -1, 1000);
    EXPECT_EQ(fill.DeadlineMs(), 1100);
    fill.Heard(1090);
    EXPECT_EQ(fill.DeadlineMs(), 1190);
    ASSERT_TRUE(fill.Page(false, "m2", "m2", false, 1150));
    EXPECT_EQ(fill.DeadlineMs(), 1250);
}

}  // namespace
}  // namespace ironwake::zorvex
