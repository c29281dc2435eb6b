// The bound on one member's messages, on a clock of the test's own.
#include "xmpp/member_bound.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

// How many of `count` live messages at `nowMs` are taken.
int TakenLive(MemberBound& bound, int count, int64_t nowMs) {
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        taken += bound.Offer(nowMs).take ? 1 : 0;
    }
    return taken;
}

TEST(MemberBound, ABurstAtOnceThenCutOffUntilHalfOfItIsBack) {
    MemberBound bound(10, 2);
    EXPECT_EQ(TakenLive(bound, 10, 0), 10);
    const MemberBound::Verdict first = bound.Offer(0);
    EXPECT_FALSE(first.take);
    EXPECT_TRUE(first.cutNow);
    const MemberBound::Verdict second = bound.Offer(0);
    EXPECT_FALSE(second.take || second.cutNow);  // told once a cut
    // One message a second would be back at once were it not cut off: it
    // stays cut off until five are back (2.5 s at 2 a second).
    EXPECT_EQ(TakenLive(bound, 1, 1000), 0);
    EXPECT_EQ(TakenLive(bound, 1, 2000), 0);
    const MemberBound::Verdict back = bound.Offer(2500);
    EXPECT_TRUE(back.take);
    EXPECT_EQ(back.endsCutOf, 4u);
    EXPECT_EQ(bound.Offer(2500).endsCutOf, 0u);
    // Never more than the burst, however long it kept quiet.
    EXPECT_EQ(TakenLive(bound, 20, 1000000), 10);
}

TEST(MemberBound, AReplayIsNeverDroppedButUsesTheAllowance) {
    MemberBound bound(10, 2);
    for (int i = 0; i < 25; ++i) {
        bound.Charge(0);
    }
    EXPECT_FALSE(bound.Offer(0).take);
    EXPECT_EQ(TakenLive(bound, 10, 10000), 10);  // empty, not in debt
}

TEST(MemberBound, GapsAskTheArchiveAFewTimesAMinute) {
    MemberBound bound(10, 2, 3);
    EXPECT_TRUE(bound.MayAskArchive(0));
    EXPECT_TRUE(bound.MayAskArchive(10000));
    EXPECT_TRUE(bound.MayAskArchive(20000));
    EXPECT_FALSE(bound.MayAskArchive(59999));
    EXPECT_TRUE(bound.MayAskArchive(60000));  // the first is a minute old
    EXPECT_FALSE(bound.MayAskArchive(60001));
}

}  // namespace
}  // namespace ironwake::zorvex
