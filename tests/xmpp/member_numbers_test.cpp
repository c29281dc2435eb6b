// One member's numbering: what of a message the game has had, what is lost,
// and when a gap may ask the archive.
#include "xmpp/member_numbers.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

using TakeKind = MemberNumbers::Take::Kind;

TEST(MemberNumbers, EachMessageJudgedAgainstTheNumberExpectedNext) {
    struct Step {
        const char* session;
        uint64_t number;
        uint64_t count;
        TakeKind kind;
        uint64_t skip;
        uint64_t missing;  // from the number expected before it
        uint64_t next;     // expected after it
    } const steps[] = {
        {"r1", 1, 1, TakeKind::NewRun, 0, 0, 2},     // its first
        {"r1", 2, 3, TakeKind::InOrder, 0, 0, 5},    // combined: 2 to 4
        {"r1", 3, 1, TakeKind::Had, 0, 0, 5},        // sent again
        {"r1", 3, 4, TakeKind::PartlyHad, 2, 0, 7},  // 3 to 6, of which 3 and 4 were had
        {"r1", 9, 1, TakeKind::Lost, 0, 2, 10},      // 7 and 8 never came
        {"r2", 1, 1, TakeKind::NewRun, 0, 0, 2},     // its host started again
    };
    MemberNumbers numbers;
    for (const Step& step : steps) {
        const uint64_t before = numbers.Next();
        const MemberNumbers::Take take = numbers.Taken(step.session, step.number, step.count);
        EXPECT_EQ(take.kind, step.kind) << step.number;
        EXPECT_EQ(take.skip, step.skip) << step.number;
        EXPECT_EQ(take.missing, step.missing) << step.number;
        if (take.kind == TakeKind::Lost) {
            EXPECT_EQ(take.from, before);
        }
        EXPECT_EQ(numbers.Next(), step.next) << step.number;
    }
}

TEST(MemberNumbers, ALossIsToldOnceARun) {
    MemberNumbers numbers;
    numbers.Taken("r1", 1, 1);
    EXPECT_TRUE(numbers.Taken("r1", 3, 1).tell);
    EXPECT_FALSE(numbers.Taken("r1", 5, 1).tell);
    numbers.Taken("r2", 1, 1);
    EXPECT_TRUE(numbers.Taken("r2", 3, 1).tell);
}

TEST(MemberNumbers, AGapAsksTheArchiveOnceUntilACommandComesInOrder) {
    MemberNumbers numbers;
    EXPECT_FALSE(numbers.ShowsGap("r1", 5));  // a run not seen yet starts anew
    numbers.Taken("r1", 1, 1);
    EXPECT_FALSE(numbers.ShowsGap("r1", 2));
    EXPECT_FALSE(numbers.ShowsGap("r2", 7));
    EXPECT_TRUE(numbers.ShowsGap("r1", 5));
    // The archive gave 2 to 4: the gap is filled, nothing is marked.
    numbers.Taken("r1", 2, 3);
    numbers.ArchiveAsked(5);
    EXPECT_TRUE(numbers.ShowsGap("r1", 9));
    // It could not fill this one: the next gap is reported at once ...
    numbers.ArchiveAsked(9);
    EXPECT_FALSE(numbers.ShowsGap("r1", 9));
    numbers.Taken("r1", 9, 1);
    EXPECT_FALSE(numbers.ShowsGap("r1", 12));
    // ... until one comes in order again.
    numbers.Taken("r1", 10, 1);
    EXPECT_TRUE(numbers.ShowsGap("r1", 12));
    // A match handed over from the archive goes on from its last command.
    numbers.HandedOver("r3", 40);
    EXPECT_EQ(numbers.Next(), 41u);
    EXPECT_EQ(numbers.Taken("r3", 41, 1).kind, TakeKind::InOrder);
}

}  // namespace
}  // namespace ironwake::zorvex
