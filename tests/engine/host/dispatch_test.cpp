/*
 * Checks, one table row at a time, which route a host message takes from its sender and payload.
 * The bracketed senders are looked at before the payload's keyword, so the order of the branches
 * matters as much as the words they match.
 */
#include "protocol/dispatch_route.h"

#include <gtest/gtest.h>

#include "protocol/host_text.h"
#include "tests/support/host_separators.h"

namespace ironwake {

using ::ironwake::testing::FE;
namespace {

// One message and the route expected for it; name only labels the test.
struct RouteCase {
    const char* name;
    std::string sender;
    std::string payload;
    HostRoute route;
};

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

// Each row runs as its own test, so one wrong route does not hide the others.
TEST_P(RouteTest, TakesTheFirstMatchingBranch) {
    EXPECT_EQ(RouteHostMessage(GetParam().sender, GetParam().payload), GetParam().route);
}

// Senders must match whole and payload keywords only as a prefix, both without regard to case.
// "[ENTER]" with "ready" is an entry, while "[ENTER]x" is an ordinary sender and its "ready"
// counts as the keyword; "readyish" still routes to Ready. "start" and "status" share their first
// three letters, so "sta" matches neither and gives None, as does an empty payload from an
// ordinary sender. A new keyword that begins like an existing one needs a row here.
INSTANTIATE_TEST_SUITE_P(
    Order, RouteTest,
    ::testing::Values(RouteCase{"enter", "[ENTER]", "alice", HostRoute::RoomEnter},
                      RouteCase{"enter_small", "[enter]", "alice", HostRoute::RoomEnter},
                      RouteCase{"enter_beats_keyword", "[ENTER]", "ready", HostRoute::RoomEnter},
                      RouteCase{"exit", "[Exit]", "bob", HostRoute::RoomExit},
                      RouteCase{"enter_prefix_only", "[ENTER]x", "ready", HostRoute::Ready},
                      RouteCase{"chat_capitals", "bob", "CHAT" + FE + "hi", HostRoute::Chat},
                      RouteCase{"ready_capital", "bob", "Ready", HostRoute::Ready},
                      RouteCase{"start", "bob", "start" + FE + "1" + FE + "bob", HostRoute::Start},
                      RouteCase{"status_not_start", "bob", "status" + FE + "0", HostRoute::Status},
                      RouteCase{"sunk", "bob", "sunk" + FE + "0", HostRoute::Sunk},
                      RouteCase{"fire", "bob", "fire" + FE + "al", HostRoute::Fire},
                      RouteCase{"reset", "bob", "reset", HostRoute::Reset},
                      RouteCase{"out_alone", "bob", "out", HostRoute::Out},
                      RouteCase{"out_index", "bob", "out3", HostRoute::Out},
                      RouteCase{"prefix_only", "bob", "readyish", HostRoute::Ready},
                      RouteCase{"commit", "bob", "commit" + FE + "ab", HostRoute::Commit},
                      RouteCase{"reveal_not_reset", "bob", "reveal" + FE + "0", HostRoute::Reveal},
                      RouteCase{"owner", "[owner]", "alice", HostRoute::Owner},
                      RouteCase{"error", "bob", "Error in CheckStatus",
                                HostRoute::CheckStatusError},
                      RouteCase{"empty_ignored", "bob", "", HostRoute::None},
                      RouteCase{"short_ignored", "bob", "sta", HostRoute::None},
                      RouteCase{"no_payload", "noseparator", "", HostRoute::None}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironwake
