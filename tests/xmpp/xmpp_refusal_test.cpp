// Refusals of the chat server in words, and the messages a throttled room
// bounces, sent again in their order.
#include "xmpp/xmpp_refusal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "xmpp/resend_queue.h"

namespace ironwake::zorvex {
namespace {

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every stanza error condition of RFC 6120, and what its words must say.
const std::pair<const char*, std::vector<const char*>> kEntryCases[] = {
    {"bad-request", {"did not understand", "try again"}},
    {"conflict", {"nick captain is taken", "try captain2"}},
    {"feature-not-implemented", {"conference.example.org is no chat service", "after \"@\""}},
    {"forbidden", {"bans this account", "ask the room's owner"}},
    {"gone", {"is gone", "ask its owner"}},
    {"internal-server-error", {"failed on its side", "try again"}},
    {"item-not-found", {"bay@conference.example.org is not open", "check the room address"}},
    {"jid-malformed", {"nick captain is not valid"}},
    {"not-acceptable", {"does not accept the nick captain", "another nick"}},
    {"not-allowed", {"does not let you create it"}},
    {"not-authorized", {"locked with a password", "ask the room's owner"}},
    {"payment-required", {"paying users"}},
    {"policy-violation", {"under its rules", "wait a minute"}},
    {"recipient-unavailable", {"not there at the moment", "try again"}},
    {"redirect", {"moved to another address"}},
    {"registration-required", {"members only", "add your account"}},
    {"remote-server-not-found",
     {"cannot find the room's server conference.example.org", "on your own server"}},
    {"remote-server-timeout", {"could not reach the room's server", "try again"}},
    {"resource-constraint", {"too busy", "try again"}},
    {"service-unavailable", {"full", "offers no rooms"}},
    {"subscription-required", {"accepted", "ask the owner"}},
    {"undefined-condition", {"without saying why", "try again"}},
    {"unexpected-request", {"did not expect", "try again"}},
    {"made-up-by-a-server", {"without saying why"}},
};

TEST(Refusals, EveryConditionIsOneSentenceOfWhatHappenedAndWhatToTry) {
    const RefusalPlace place{"bay@conference.example.org", "captain"};
    std::set<std::string> seen;
    for (const auto& [condition, parts] : kEntryCases) {
        const std::string words = EntryRefusal(condition, place);
        for (const char* part : parts) {
            EXPECT_TRUE(Has(words, part)) << condition << ": " << words;
        }
        // Follows "cannot enter the room ROOM: " in a line of its own.
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(words.front()))) << words;
        EXPECT_NE(words.back(), '.') << words;
        EXPECT_FALSE(Has(words, "\n")) << words;
        EXPECT_TRUE(std::none_of(words.begin(), words.end(),
                                 [](unsigned char c) { return std::isdigit(c) && c != '2'; }))
            << "a number in " << words;
        seen.insert(words);
    }
    // Only the unknown one shares its words (with undefined-condition).
    EXPECT_EQ(seen.size(), std::size(kEntryCases) - 1);
}

TEST(Refusals, ARoomNotOpenYetIsWaitedForAndThenSaidSo) {
    EXPECT_TRUE(RoomNotReady("item-not-found"));
    for (const char* other : {"conflict", "forbidden", "registration-required", ""}) {
        EXPECT_FALSE(RoomNotReady(other)) << other;
    }
    const std::string words = NotReadyRefusal({"bay@conference.example.org", "captain"}, 30);
    EXPECT_TRUE(Has(words, "stayed closed for 30 seconds")) << words;
    EXPECT_TRUE(Has(words, "not finished setting it up")) << words;
}

TEST(Refusals, ABounceSaysWhetherTheCommandGoesAgainOrIsLost) {
    const std::string again = BounceRefusal("policy-violation", true);
    EXPECT_TRUE(Has(again, "too fast")) << again;
    EXPECT_TRUE(Has(again, "goes out again")) << again;
    const std::string lost = BounceRefusal("forbidden", false);
    EXPECT_TRUE(Has(lost, "does not let you speak")) << lost;
    EXPECT_TRUE(Has(lost, "it is lost")) << lost;
    EXPECT_TRUE(Has(BounceRefusal("undefined-condition", false), "did not take"));
}

using Sent = std::vector<std::string>;

Sent Ids(const std::vector<ResendQueue::Message>& messages) {
    Sent ids;
    for (const auto& message : messages) {
        ids.push_back(message.id + "=" + message.command);
    }
    return ids;
}

// Combined: what waits goes in one stanza, one after the other in its
// numbers, answered by the echo or the bounce of its last.
TEST(ResendQueue, WhatWaitsGoesInOneStanzaAnsweredByItsLast) {
    ResendQueue queue(1000, 4000);
    auto said = [&](const std::string& id, uint64_t number, const std::string& session = "s") {
        return queue.Queue({id, id, session, number}, 0);
    };
    EXPECT_TRUE(said("a", 1));
    EXPECT_TRUE(said("b", 2));
    EXPECT_EQ(queue.NextDueMs(0), 0);
    EXPECT_EQ(Ids(queue.Due(0, 16)), (Sent{"a=a", "b=b"}));
    EXPECT_FALSE(said("c", 3));  // behind the stanza out
    EXPECT_FALSE(said("d", 4));
    queue.Echoed("a");  // not a stanza's id: no answer
    EXPECT_TRUE(Ids(queue.Due(1, 16)).empty());
    queue.Echoed("b");
    EXPECT_EQ(queue.Size(), 2u);

    // Bounced to wait: all it carried go again, with what came since.
    EXPECT_EQ(Ids(queue.Due(1, 16)), (Sent{"c=c", "d=d"}));
    EXPECT_FALSE(said("e", 5));
    EXPECT_EQ(queue.Bounced("c", true, 2), ResendQueue::Bounce::NotOurs);
    EXPECT_EQ(queue.Bounced("d", true, 2), ResendQueue::Bounce::Again);
    EXPECT_EQ(Ids(queue.Due(1002, 2)), (Sent{"c=c", "d=d"}));  // at most two
    // Given up for good: every one of them, the highest first, and the next
    // takes the first's number.
    std::vector<std::string> lost;
    EXPECT_EQ(queue.Bounced("d", false, 1003, &lost), ResendQueue::Bounce::LostNumberReused);
    EXPECT_EQ(lost, (std::vector<std::string>{"d", "c"}));
    auto next = queue.Due(1003, 16);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].number, 3u);
    queue.Echoed("e");

    // Not numbered one after the other (another run, a gap, none): apart.
    said("f", 9);
    said("g", 1, "t");
    said("h", 3, "t");
    said("i", 0);
    said("j", 0);
    EXPECT_EQ(Ids(queue.Due(1004, 16)), (Sent{"f=f"}));
    queue.Echoed("f");
    EXPECT_EQ(Ids(queue.Due(1004, 16)), (Sent{"g=g"}));
    queue.Echoed("g");
    EXPECT_EQ(Ids(queue.Due(1004, 16)), (Sent{"h=h"}));
    queue.Echoed("h");
    EXPECT_EQ(Ids(queue.Due(1004, 16)), (Sent{"i=i"}));
    queue.Echoed("i");
    EXPECT_EQ(Ids(queue.Due(1004, 16)), (Sent{"j=j"}));
    queue.Echoed("j");
    EXPECT_FALSE(queue.Holding());

    // A room may refuse a long body: the lines stay within the bound.
    const std::string line(40, 'x');
    for (uint64_t n = 1; n <= 3; ++n) {
        queue.Queue({"k" + std::to_string(n), "chat\xFE" + line, "u", n}, 1005);
    }
    EXPECT_EQ(queue.Due(1005, 16).size(), 2u);  // 40 + 1 + 40; a third would pass 100
}

// One is out at a time, so a throttled room that bounces one and takes the
// next a moment later cannot change their order.
TEST(ResendQueue, OneGoesOutAtATimeAndABouncedOneAgainInItsPlace) {
    ResendQueue queue(1000, 4000);
    EXPECT_TRUE(queue.Said("a", "A", 0));
    EXPECT_FALSE(queue.Said("b", "B", 0));  // behind a
    EXPECT_FALSE(queue.Said("c", "C", 0));
    EXPECT_EQ(queue.NextDueMs(0), 5000);  // only a's echo, or a room that never gives it
    EXPECT_TRUE(Ids(queue.Due(0)).empty());
    queue.Echoed("a");
    EXPECT_EQ(queue.NextDueMs(1), 1);
    EXPECT_EQ(Ids(queue.Due(1)), (Sent{"b=B"}));
    EXPECT_EQ(queue.Bounced("b", true, 10), ResendQueue::Bounce::Again);
    EXPECT_FALSE(queue.Said("d", "D", 10));
    EXPECT_TRUE(Ids(queue.Due(1009)).empty());
    EXPECT_EQ(Ids(queue.Due(1010)), (Sent{"b=B"}));  // before c, though c waited longer
    EXPECT_TRUE(Ids(queue.Due(1500)).empty());       // until b is back
    queue.Echoed("b");
    EXPECT_EQ(Ids(queue.Due(1500)), (Sent{"c=C"}));

    // Throttled again: the wait starts short (b went through), doubles,
    // stops at its most, and the order holds.
    int64_t at = 2000;
    for (int wait : {1000, 2000, 4000, 4000}) {
        EXPECT_EQ(queue.Bounced("c", true, at), ResendQueue::Bounce::Again);
        EXPECT_EQ(queue.NextDueMs(at), at + wait) << wait;
        EXPECT_TRUE(Ids(queue.Due(at + wait - 1)).empty()) << wait;
        at += wait;
        EXPECT_EQ(Ids(queue.Due(at)), (Sent{"c=C"})) << wait;
    }
    queue.Echoed("c");
    EXPECT_EQ(Ids(queue.Due(at)), (Sent{"d=D"}));
    queue.Echoed("d");
    EXPECT_TRUE(Ids(queue.Due(at)).empty());

    // All back: the next goes at once, and an echo never brings one back; a
    // bounce of one the room took, or of a stranger's id, is not ours.
    EXPECT_FALSE(queue.Holding());
    EXPECT_EQ(queue.NextDueMs(at), -1);
    EXPECT_EQ(queue.Size(), 0u);
    EXPECT_EQ(queue.Bounced("a", true, at), ResendQueue::Bounce::NotOurs);
    EXPECT_EQ(queue.Bounced("", true, at), ResendQueue::Bounce::NotOurs);
    EXPECT_TRUE(queue.Said("f", "F", at));
    queue.Echoed("f");
    EXPECT_TRUE(queue.Said("g", "G", at));
    // The room took them again: the next wait starts short.
    EXPECT_EQ(queue.Bounced("g", true, 20000), ResendQueue::Bounce::Again);
    EXPECT_EQ(Ids(queue.Due(21000)), (Sent{"g=G"}));
}

TEST(ResendQueue, APermanentBounceIsGivenUpAndASilentRoomDoesNotStopTheRest) {
    ResendQueue queue(1000, 8000, 3, 5000);
    EXPECT_TRUE(queue.Said("a", "A", 0));
    EXPECT_FALSE(queue.Said("b", "B", 0));
    EXPECT_EQ(queue.Bounced("a", false, 0), ResendQueue::Bounce::Lost);
    EXPECT_EQ(queue.Bounced("a", true, 0), ResendQueue::Bounce::NotOurs);  // already given up
    EXPECT_EQ(Ids(queue.Due(0)), (Sent{"b=B"}));                           // the next goes at once

    // Neither echo nor bounce: the next goes after the wait, and the one
    // without an answer is still known if its bounce comes late.
    EXPECT_FALSE(queue.Said("c", "C", 0));
    EXPECT_TRUE(Ids(queue.Due(4999)).empty());
    EXPECT_EQ(Ids(queue.Due(5000)), (Sent{"c=C"}));
    EXPECT_EQ(queue.Bounced("b", true, 5001), ResendQueue::Bounce::Again);
    EXPECT_EQ(Ids(queue.Due(6001)), (Sent{}));  // c is out
    queue.Echoed("c");
    EXPECT_EQ(Ids(queue.Due(6001)), (Sent{"b=B"}));

    // A command given up before any later one went out leaves its number
    // to the next; after one later went out, the gap stays.
    queue.Clear();
    EXPECT_TRUE(queue.Said({"n1", "N1", "s", 1}, 7000));
    EXPECT_FALSE(queue.Said({"n2", "N2", "s", 2}, 7000));
    EXPECT_FALSE(queue.Said({"n3", "N3", "s", 3}, 7000));
    EXPECT_EQ(queue.Bounced("n1", false, 7000), ResendQueue::Bounce::LostNumberReused);
    std::vector<ResendQueue::Message> out = queue.Due(7000);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].number, 1u);
    queue.Echoed("n2");
    out = queue.Due(7000);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].number, 2u);
    EXPECT_TRUE(queue.Said({"n4", "N4", "s", 3}, 7000 + 5000));  // n3 unanswered
    EXPECT_EQ(queue.Bounced("n3", false, 12000), ResendQueue::Bounce::Lost);

    // A room that never answers: the oldest sent are forgotten, those still
    // to be sent never.
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0u);
    int64_t at = 10000;
    for (const char* id : {"d", "e", "f", "g"}) {
        queue.Said(id, id, at);
        queue.Due(at);
        at += 5000;
    }
    EXPECT_EQ(queue.Size(), 3u);
    EXPECT_EQ(queue.Bounced("d", true, at), ResendQueue::Bounce::NotOurs);
    for (const char* id : {"h", "i", "j"}) {
        EXPECT_FALSE(queue.Said(id, id, at - 5000));  // g is out
    }
    EXPECT_EQ(queue.Size(), 4u);  // the one out, and those to go
    queue.Clear();
    EXPECT_FALSE(queue.Holding());
    EXPECT_TRUE(Ids(queue.Due(at + 100000)).empty());
}

}  // namespace
}  // namespace ironwake::zorvex
