// The history a rejoin brings and the duplicates it carries, apart from the
// session.
#include "xmpp/history_gap.h"

#include <gtest/gtest.h>

#include "xmpp/seen_ids.h"

namespace ironwake::zorvex {
namespace {

RoomMessage HistoryMessage(const std::string& id) {
    RoomMessage message;
    message.nick = "bob";
    message.stanzaId = id;
    message.history = true;
    return message;
}

std::vector<std::string> StanzaIds(const std::vector<RoomMessage>& messages) {
    std::vector<std::string> ids;
    for (const RoomMessage& message : messages) {
        ids.push_back(message.stanzaId);
    }
    return ids;
}

using IdList = std::vector<std::string>;

// The same m1 to m4 go into each case, so just the last delivered id and the flag given to Open
// decide the split. With m2 as the last id, Close returns m3 and m4 and leaves out m2 itself; with
// m0 nothing matches, so all four wait in TakeUnplaced.
TEST(HistoryGap, WhatCameAfterTheLastDeliveredOrNothingPlaced) {
    struct Case {
        const char* label;
        bool foundAtOpen;  // nothing delivered, or no id to look for
        std::string lastId;
        IdList after;
        IdList unplaced;
    } const cases[] = {
        {"ReachesBack", false, "m2", {"m3", "m4"}, {}},
        {"DoesNotReachBack", false, "m0", {}, {"m1", "m2", "m3", "m4"}},
        {"NothingDeliveredYet", true, "", {"m1", "m2", "m3", "m4"}, {}},
    };
    for (const Case& c : cases) {
        HistoryGap gap(2000);
        gap.Open(c.foundAtOpen, 0);
        EXPECT_TRUE(gap.IsOpen());
        for (const char* id : {"m1", "m2", "m3", "m4"}) {
            gap.Add(HistoryMessage(id), c.lastId);
        }
        EXPECT_EQ(StanzaIds(gap.Close()), c.after) << c.label;
        EXPECT_FALSE(gap.IsOpen());
        EXPECT_EQ(gap.Found(), c.unplaced.empty()) << c.label;
        EXPECT_EQ(StanzaIds(gap.TakeUnplaced()), c.unplaced) << c.label;
        // The unplaced messages are handed over once: a second take finds none.
        EXPECT_TRUE(gap.TakeUnplaced().empty()) << c.label;
    }
}

TEST(HistoryGap, ANewEntryStartsAfreshAndEachMessageKeepsItOpen) {
    HistoryGap gap(2000);
    gap.Open(false, 1000);
    gap.Add(HistoryMessage("m1"), "m9");
    // Quiet is due 2000 ms after the last sign of life: opened at 1000 gives 3000, and Heard at
    // 2500 moves it to 4500.
    EXPECT_EQ(gap.QuietAtMs(), 3000);
    gap.Heard(2500);
    EXPECT_EQ(gap.QuietAtMs(), 4500);
    gap.Open(false, 5000);  // the one before never closed: its messages go
    gap.Add(HistoryMessage("m9"), "m9");
    gap.Add(HistoryMessage("m10"), "m9");
    EXPECT_EQ(StanzaIds(gap.Close()), IdList{"m10"});
}

TEST(SeenIds, KnowsTheNewestAndForgetsTheOldest) {
    SeenIds seen(2);
    seen.Add("a");
    seen.Add("b");
    // Adding an id already held does not make it the newest. The set holds two, so "c" pushes out
    // "a"; had "a" been refreshed, "b" would have gone instead.
    seen.Add("a");  // no younger for it
    EXPECT_TRUE(seen.Has("a") && seen.Has("b"));
    seen.Add("c");
    EXPECT_FALSE(seen.Has("a"));
    EXPECT_TRUE(seen.Has("b") && seen.Has("c"));
}

}  // namespace
}  // namespace ironwake::zorvex
