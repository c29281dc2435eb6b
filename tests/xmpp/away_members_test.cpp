// The members away after a cut, each with its while to come back.
#include "xmpp/away_members.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

TEST(AwayMembers, EachHasItsWhileAndThoseOverAreTakenInTheOrderTheyWent) {
    AwayMembers away;
    EXPECT_EQ(away.NextDueMs(), -1);
    away.Mark("bob", 5000);
    away.Mark("dora", 3000);
    away.Mark("bob", 9000);  // away already: its while does not start again
    away.Mark("eve", 4000);
    EXPECT_EQ(away.NextDueMs(), 3000);
    EXPECT_TRUE(away.Remove("eve"));  // back in time
    EXPECT_FALSE(away.Remove("eve"));
    EXPECT_TRUE(away.TakeDue(2999).empty());
    EXPECT_EQ(away.TakeDue(5000), (std::vector<std::string>{"bob", "dora"}));
    EXPECT_FALSE(away.Has("bob") || away.Has("dora"));
    EXPECT_EQ(away.NextDueMs(), -1);
}

}  // namespace
}  // namespace ironwake::zorvex
