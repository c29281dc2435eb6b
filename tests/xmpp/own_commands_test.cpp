// This host's own commands: numbered, kept, echoed, refused and sent again.
#include "xmpp/own_commands.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ironwake::zorvex {
namespace {

using SentCommands = std::vector<std::pair<std::string, uint64_t>>;

// Every kept command, as it goes out now.
SentCommands SendAllKept(OwnCommands& own, std::vector<std::string>* origins = nullptr) {
    SentCommands sent;
    while (own.Kept() > 0) {
        const OwnCommands::Outgoing out = own.SendKept();
        sent.emplace_back(out.command, out.number);
        if (origins != nullptr) {
            origins->push_back(out.originId);
        }
    }
    return sent;
}

TEST(OwnCommands, NumberedInOrderAndWhatNeverCameBackGoesAgainFirst) {
    OwnCommands own("run");
    const OwnCommands::Outgoing a = own.Send("a");
    const OwnCommands::Outgoing b = own.Send("b");
    const OwnCommands::Outgoing c = own.Send("c");
    EXPECT_EQ(std::vector<uint64_t>({a.number, b.number, c.number}),
              (std::vector<uint64_t>{1, 2, 3}));
    EXPECT_EQ(a.originId.rfind("run-", 0), 0u);
    EXPECT_NE(a.originId, b.originId);
    // The echo of b answers for a too; c is lost with the link.
    own.Echoed(b.originId);
    own.Echoed("someone else's");
    EXPECT_TRUE(own.Keep("d"));
    own.KeepUnechoed();
    std::vector<std::string> origins;
    EXPECT_EQ(SendAllKept(own, &origins), (SentCommands{{"c", 3}, {"d", 4}}));
    EXPECT_NE(origins.front(), c.originId);  // a new stanza, the same number
    // Both are out and unechoed again; nothing kept is numbered twice.
    own.KeepUnechoed();
    EXPECT_EQ(SendAllKept(own), (SentCommands{{"c", 3}, {"d", 4}}));
    EXPECT_EQ(own.Send("e").number, 5u);
}

TEST(OwnCommands, ARefusedNumberGoesToTheNextWhenTheWireMovedThemDown) {
    OwnCommands own("run");
    own.Send("a");
    const OwnCommands::Outgoing b = own.Send("b");
    own.Send("c");
    own.Refused(b.originId, true);
    own.Refused(b.originId, true);  // once only
    own.KeepUnechoed();
    EXPECT_EQ(SendAllKept(own), (SentCommands{{"a", 1}, {"c", 2}}));
    EXPECT_EQ(own.Send("d").number, 3u);
    // Refused without its number reused: the gap stays, the others keep theirs.
    const OwnCommands::Outgoing e = own.Send("e");
    own.Send("f");
    own.Refused(e.originId, false);
    EXPECT_EQ(own.Send("g").number, 6u);  // after e (4) and f (5)
}

TEST(OwnCommands, TooMuchKeptIsDropped) {
    OwnCommands own("run", 2);
    EXPECT_TRUE(own.Keep("a"));
    EXPECT_TRUE(own.Keep("b"));
    EXPECT_FALSE(own.Keep("c"));
    EXPECT_EQ(SendAllKept(own), (SentCommands{{"a", 1}, {"b", 2}}));
}

}  // namespace
}  // namespace ironwake::zorvex
