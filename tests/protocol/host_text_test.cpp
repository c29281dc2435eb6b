/*
 * Covers the text layer below the commands: framing a message with its tag, splitting a received
 * text into sender and payload, and the tolerant readers for pieces, numbers and keywords.
 * Malformed input is expected to give empty strings, zero or false, not an error. VisibleText
 * turns the raw bytes into something printable.
 */
#include "protocol/host_text.h"
#include "tests/support/host_separators.h"

#include <gtest/gtest.h>

namespace ironwake {

using ::ironwake::testing::FE;
using ::ironwake::testing::FF;
namespace {

TEST(Envelope, FramesTagAndBody) {
    EXPECT_EQ(ComposeEnvelope("tag7", "C" + FF + "ready"),
              "G" + FF + "tag7" + FF + "C" + FF + "ready");
    // An empty tag keeps its place, which leaves two separators side by side.
    EXPECT_EQ(ComposeEnvelope("", "I" + FF + "12"), "G" + FF + FF + "I" + FF + "12");
}

struct SplitCase {
    std::string text;
    std::string sender;
    std::string payload;
};

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, GivesSenderAndPayload) {
    HostText split = SplitHostText(GetParam().text);
    EXPECT_EQ(split.sender, GetParam().sender);
    EXPECT_EQ(split.payload, GetParam().payload);
}

// Only the piece between the first and second FF is the payload, so "rest" is lost after a chat
// text holding FF, while FE passes through. A NUL ends the whole text: "al", NUL, "ice" gives
// sender "al" and no payload, although a separator follows later.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitTest,
    ::testing::Values(
        SplitCase{"alice" + FF + "ready", "alice", "ready"},
        SplitCase{"a" + FF + "b" + FF + "c", "a", "b"},
        SplitCase{"bob" + FF + "chat" + FE + "x" + FE + "y", "bob", "chat" + FE + "x" + FE + "y"},
        SplitCase{"bob" + FF + "chat" + FE + "half" + FF + "rest", "bob", "chat" + FE + "half"},
        SplitCase{"noseparator", "noseparator", ""}, SplitCase{FF + "ready", "", "ready"},
        SplitCase{std::string("al\0ice", 6) + FF + "ready", "al", ""}, SplitCase{"", "", ""}));

TEST(ExtractSubString, MissingPiecesAreEmpty) {
    EXPECT_EQ(ExtractSubString("a b", 0, ' '), "a");
    EXPECT_EQ(ExtractSubString("a b", 1, ' '), "b");
    EXPECT_EQ(ExtractSubString("a b", 2, ' '), "");
    // Two spaces in a row enclose an empty piece, so "b" moves to index 2.
    EXPECT_EQ(ExtractSubString("a  b", 1, ' '), "");
    EXPECT_EQ(ExtractSubString("a  b", 2, ' '), "b");
    EXPECT_EQ(ExtractSubString("", 0, ' '), "");
    EXPECT_EQ(ExtractSubString("x", -1, ' '), "");
}

struct AtoICase {
    const char* text;
    int32_t value;
};

class AtoITest : public ::testing::TestWithParam<AtoICase> {};

TEST_P(AtoITest, ReadsLeadingDigits) {
    EXPECT_EQ(AtoI(GetParam().text), GetParam().value);
}

// Leading white space and one sign are accepted, and reading stops at the first other character,
// so "1x" is 1 and "x1" is 0. Values beyond 32 bits stop at the nearest limit; the lowest is
// written as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(Numbers, AtoITest,
                         ::testing::Values(AtoICase{"12", 12}, AtoICase{"01", 1}, AtoICase{"1x", 1},
                                           AtoICase{"  -7", -7}, AtoICase{"+3", 3},
                                           AtoICase{"x1", 0}, AtoICase{"", 0}, AtoICase{"-", 0},
                                           AtoICase{"\t\n42", 42},
                                           AtoICase{"99999999999", 2147483647},
                                           AtoICase{"-99999999999", -2147483647 - 1}));

TEST(Keyword, ComparesOverKeywordLengthWithoutCase) {
    EXPECT_TRUE(MatchesKeyword("CHAT\xFEhi", "chat"));
    EXPECT_TRUE(MatchesKeyword("Ready", "ready"));
    EXPECT_TRUE(MatchesKeyword("out", "out"));
    // Only the first three bytes are compared, so a longer word matches too; a text shorter than
    // the keyword does not.
    EXPECT_TRUE(MatchesKeyword("outrageous", "out"));
    EXPECT_FALSE(MatchesKeyword("ou", "out"));
    EXPECT_FALSE(MatchesKeyword("", "out"));
    EXPECT_FALSE(MatchesKeyword("status", "start"));
}

TEST(VisibleText, ShowsSeparators) {
    EXPECT_EQ(VisibleText("bob" + FF + "fire" + FE + "al"), "bob<FF>fire<FE>al");
    EXPECT_EQ(VisibleText("a\r\n"), "a<0D><0A>");
    EXPECT_EQ(VisibleText("caf\xE9"), "caf\xC3\xA9");
}

}  // namespace
}  // namespace ironwake
