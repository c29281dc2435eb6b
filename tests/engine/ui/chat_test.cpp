// Chat goes out through the host and is shown only when it comes back.
#include <gtest/gtest.h>

#include <ostream>

#include "engine/game_dlg.h"
#include "protocol/host_text.h"
#include "tests/support/fake_platform.h"
#include "tests/support/host_separators.h"

namespace ironwake {

using ::ironwake::testing::FE;
using ::ironwake::testing::FF;
namespace {

using testing::FakePlatform;
using testing::LogInsertion;

// Alice's dialog, just initialised. The posts and the log are emptied after OnInitDialog, not
// before, so that a test sees only what its own steps caused.
class Chat : public ::testing::Test {
protected:
    void SetUp() override {
        // The third word, "t", returns as the second field of a posted chat; the fourth is the
        // name whose lines count as own.
        dlg.OnInitDialog("0 77 t alice");
        platform.posts.clear();
        platform.log.clear();
    }
    FakePlatform platform;
    CGameDlg dlg{platform};
};

struct ShownCase {
    const char* name;
    std::string sender;
    std::string payload;
    LogInsertion line;
};

// Google Test finds this by the argument's type, so it must stay in ShownCase's namespace. Without
// it a failure would show the parameter as raw bytes instead of its name.
void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class ChatShown : public Chat, public ::testing::WithParamInterface<ShownCase> {};

// One relayed message gives one line and one scroll, and posts nothing: an answer here would send
// chat round in circles.
TEST_P(ChatShown, InTheSendersColour) {
    dlg.DispatchHostMessage(GetParam().sender, GetParam().payload);
    EXPECT_EQ(platform.LogLines(), std::vector<LogInsertion>{GetParam().line});
    EXPECT_EQ(platform.logScrolls, 1);
    EXPECT_TRUE(platform.posts.empty());
}

// Names and the keyword match in either case, but the sender is shown as it came. Ordinary text
// follows the name after four spaces. A leading backslash overrides even the own colour, loses
// itself and leaves one space: "\waves" from alice reads "alice waves". Only the first separator
// splits the payload; later ones belong to the text.
INSTANTIATE_TEST_SUITE_P(
    Lines, ChatShown,
    ::testing::Values(
        ShownCase{"own", "alice", "chat" + FE + "hi", {LOG_CHAT_OWN, "alice    hi"}},
        ShownCase{
            "own_name_in_capitals", "ALICE", "chat" + FE + "hi", {LOG_CHAT_OWN, "ALICE    hi"}},
        ShownCase{"other", "bob", "chat" + FE + "hi", {LOG_CHAT_OTHER, "bob    hi"}},
        ShownCase{"keyword_in_capitals", "bob", "CHAT" + FE + "hi", {LOG_CHAT_OTHER, "bob    hi"}},
        ShownCase{"backslash_alone", "bob", "chat" + FE + "\\", {LOG_CHAT_BACKSLASH, "bob "}},
        ShownCase{"backslash_action",
                  "alice",
                  "chat" + FE + "\\waves",
                  {LOG_CHAT_BACKSLASH, "alice waves"}},
        ShownCase{"two_backslashes", "bob", "chat" + FE + "\\\\x", {LOG_CHAT_BACKSLASH, "bob \\x"}},
        ShownCase{"backslash_later_is_text",
                  "bob",
                  "chat" + FE + "a\\b",
                  {LOG_CHAT_OTHER, "bob    a\\b"}},
        ShownCase{"separator_inside_shown_whole",
                  "bob",
                  "chat" + FE + "a" + FE + "b",
                  {LOG_CHAT_OTHER, "bob    a" + FE + "b"}},
        ShownCase{"keyword_alone", "bob", "chat", {LOG_CHAT_OTHER, "bob    "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chat, SendsTheInputWholeAndClearsIt) {
    // 200 characters is the longest text that goes out; the next test has 201 refused.
    const std::string text(200, 'x');
    platform.chatInput = text;
    dlg.SendChat();
    ASSERT_EQ(platform.posts.size(), 1u);
    EXPECT_EQ(platform.posts[0].text, "G" + FF + "t" + FF + "C" + FF + "chat" + FE + text);
    EXPECT_EQ(platform.chatInput, "");
    EXPECT_EQ(dlg.ChatLine(), "");
    EXPECT_TRUE(platform.log.empty());  // shown only when the host relays it back

    dlg.SendChat();  // a held Enter finds the input empty
    EXPECT_EQ(platform.posts.size(), 1u);
}

// The first two inputs are stopped before the host is asked, the third is posted and turned down.
TEST_F(Chat, RefusesWhatCannotBeSent) {
    struct Case {
        const char* name;
        std::string input;
        bool hostTakesIt;
    };
    for (const Case& c : {Case{"empty", "", true}, Case{"too_long", std::string(201, 'x'), true},
                          Case{"host_refuses", "hello", false}}) {
        SCOPED_TRACE(c.name);
        platform.posts.clear();
        platform.postResult = c.hostTakesIt;
        platform.chatInput = c.input;
        dlg.SendChat();
        // One check serves both kinds of refusal: no post where the host would have agreed, and a
        // recorded attempt where it says no.
        EXPECT_EQ(platform.posts.empty(), c.hostTakesIt);
        EXPECT_EQ(platform.chatInput, c.input);  // nothing typed is lost
        EXPECT_TRUE(platform.log.empty());
    }
}

}  // namespace
}  // namespace ironwake
