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
    away.Mark("fay", 4500, true);  // left during a battle
    EXPECT_EQ(away.NextDueMs(), 3000);
    EXPECT_TRUE(away.Remove("eve"));  // back in time
    EXPECT_FALSE(away.Remove("eve"));
    EXPECT_TRUE(away.TakeDue(2999).empty());
    std::vector<std::string> due;
    std::vector<bool> left;
    for (const AwayMembers::Due& d : away.TakeDue(5000)) {
        due.push_back(d.nick);
        left.push_back(d.left);
    }
    EXPECT_EQ(due, (std::vector<std::string>{"bob", "dora", "fay"}));
    EXPECT_EQ(left, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(away.Has("bob") || away.Has("dora"));
    EXPECT_EQ(away.NextDueMs(), -1);
}

}  // namespace
}  // namespace ironwake::zorvex
