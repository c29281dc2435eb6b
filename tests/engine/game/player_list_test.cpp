/*
 * Exercises the position rules of the player list: name lookup that ignores case, removal, marks
 * and selection. Lists come from ListOf, which appends names in order with mark 0, so a name's
 * index in the braces is its starting position. Find and FindFirst differ only in where the search
 * begins, which matters when a name occurs twice.
 */
#include "match/player_list.h"

#include <gtest/gtest.h>

namespace ironwake {
namespace {

PlayerList ListOf(std::initializer_list<const char*> names) {
    PlayerList list;
    for (const char* name : names) {
        list.Append(name, 0);
    }
    return list;
}

TEST(PlayerList, FindStartsAtSecondEntryAndWraps) {
    PlayerList list = ListOf({"bob", "alice", "BOB"});
    EXPECT_EQ(list.Find("bob"), 2);  // the second entry is tried before the first
    EXPECT_EQ(list.Find("Alice"), 1);
    EXPECT_EQ(list.Find("carol"), PlayerList::kNone);
    EXPECT_EQ(ListOf({"solo"}).Find("SOLO"), 0);
    EXPECT_EQ(PlayerList().Find("x"), PlayerList::kNone);
}

// Removals and a clear move or drop the positions a name is found at.
TEST(PlayerList, FindsNamesAtTheirPositionsAfterRemovalsAndAClear) {
    PlayerList list = ListOf({"ann", "Bob", "cy", "BOB", "dee"});
    EXPECT_EQ(list.FindFirst("bob"), 1);
    list.RemoveAt(0);
    EXPECT_EQ(list.FindFirst("bob"), 0);
    EXPECT_EQ(list.Find("bob"), 2);  // from the second entry on
    EXPECT_EQ(list.Find("DEE"), 3);
    // The list is now Bob, cy, BOB, dee; dropping position 2 leaves one bob at 0, which Find
    // reaches only by wrapping round.
    list.RemoveAt(2);
    EXPECT_EQ(list.Find("bob"), 0);
    EXPECT_EQ(list.FindFirst("ann"), PlayerList::kNone);
    list.Clear();
    EXPECT_EQ(list.Find("bob"), PlayerList::kNone);
    list.Append("Eve", 0);
    EXPECT_EQ(list.FindFirst("eve"), 0);
}

TEST(PlayerList, MarksOfMissingEntriesAreNeitherZeroNorOne) {
    PlayerList list = ListOf({"a"});
    list.SetMark(0, 1);
    EXPECT_EQ(list.Mark(0), 1u);
    // With one entry, 1 is the first position past the end; it and -1 must both yield the
    // sentinel.
    EXPECT_EQ(list.Mark(1), PlayerList::kNoEntryMark);
    EXPECT_EQ(list.Mark(-1), PlayerList::kNoEntryMark);
    EXPECT_EQ(list.Text(5), "");
}

TEST(PlayerList, RemovalClosesUpAndKeepsSelectionOnItsEntry) {
    PlayerList list = ListOf({"a", "b", "c", "d"});
    list.Select(2);
    list.RemoveAt(1);
    EXPECT_EQ(list.Text(1), "c");
    EXPECT_EQ(list.Selection(), 1);
    // This removes c, the selected entry itself, so the selection is dropped and not passed to d,
    // which moves into its place.
    list.RemoveAt(1);
    EXPECT_EQ(list.Selection(), PlayerList::kNone);
    list.Select(7);
    EXPECT_EQ(list.Selection(), PlayerList::kNone);
}

}  // namespace
}  // namespace ironwake
