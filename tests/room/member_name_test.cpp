/*
 * Checks which player names a room accepts, first one by one and then as a list. ConvertName turns
 * UTF-8 into Windows-1252 bytes or explains the problem, and CheckRoomNames adds the rules that
 * need all names together: no two alike apart from case, a limited number, and a start command
 * that fits one message. Problems are returned as texts, and the converted names are filled in
 * only when there are none.
 */
#include "room/member_name.h"

#include <gtest/gtest.h>

namespace ironwake::zorvex {
namespace {

// A case with an empty problem must convert to bytes; otherwise bytes is not looked at, and only
// the problem text counts.
struct NameCase {
    const char* label;
    std::string utf8;
    std::string bytes;    // Windows-1252, when usable
    std::string problem;  // a part of the problem, or empty
};

// Test names carry the label; this keeps the bytes out of them.
void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.label;
}

class NameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameTest, IsConvertedAndChecked) {
    ConvertedName converted = ConvertName(GetParam().utf8);
    if (GetParam().problem.empty()) {
        EXPECT_EQ(converted.problem, "");
        EXPECT_EQ(converted.bytes, GetParam().bytes);
    } else {
        // The table holds just a fragment, so the full message is printed on failure.
        EXPECT_NE(converted.problem.find(GetParam().problem), std::string::npos)
            << converted.problem;
    }
}

// Length is counted after conversion: 24 + 13 letters and 13 accented ones are 63 bytes in UTF-8
// but 50 in Windows-1252, one over the limit. Thorn and y diaeresis are ordinary letters, yet
// their bytes are 0xFE and 0xFF, which the protocol uses as separators. The bracketed names are
// refused in any mix of case, since a member so named could not be told from an announcement of
// the host.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(
        NameCase{"Plain", "captain", "captain", ""},
        NameCase{"Latin1", "Jos\xC3\xA9", "Jos\xE9", ""},
        NameCase{"EuroSign",
                 "\xE2\x82\xAC"
                 "uro",
                 "\x80uro", ""},
        NameCase{"NoBreakSpace",
                 "a\xC2\xA0"
                 "b",
                 "a\xA0"
                 "b",
                 ""},
        NameCase{"Longest", std::string(49, 'x'), std::string(49, 'x'), ""},
        NameCase{"TooLong", std::string(50, 'x'), "", "at most 49 bytes"},
        NameCase{
            "TooLongInBytes",
            std::string(24, 'x') + std::string(13, 'x') +
                "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                "\xC3\xA9\xC3\xA9\xC3\xA9",
            "", "this one has 50"},
        NameCase{"Empty", "", "", "cannot be empty"},
        NameCase{"Space", "a b", "", "\"a b\": a name cannot hold a space"},
        NameCase{"Tab", "a\tb", "", "\"a<09>b\": a name cannot hold control characters"},
        NameCase{"Delete", "a\x7F", "", "control characters"},
        NameCase{"Thorn", "\xC3\xBE", "", "separators"},
        NameCase{"YDiaeresis", "b\xC3\xBF", "", "separators"},
        NameCase{"NotInCodePage", "\xE5\x90\x8D", "", "characters of Windows-1252"},
        NameCase{"C1Control", "\xC2\x81", "", "characters of Windows-1252"},
        NameCase{"BrokenUtf8", "ab\xFF", "", "characters of Windows-1252"},
        NameCase{"EnterReport", "[Enter]", "", "how the host announces members"},
        NameCase{"ExitReport", "[EXIT]", "", "how the host announces members"},
        NameCase{"OwnerReport", "[owner]", "", "how the host announces members"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return info.param.label; });

TEST(RoomNames, AreUniqueIgnoringCaseOfEveryLetter) {
    std::vector<std::string> names;
    EXPECT_TRUE(CheckRoomNames({"alice", "bob", "Jos\xC3\xA9"}, 2, names).empty());
    EXPECT_EQ(names, (std::vector<std::string>{"alice", "bob", "Jos\xE9"}));

    // One call reports each clash and the bad name together, and quotes the names in UTF-8 as they
    // were given. The accented pair shows that case folding goes beyond ASCII.
    std::vector<std::string> problems =
        CheckRoomNames({"alice", "ALICE", "JOS\xC3\x89", "jos\xC3\xA9", "a b"}, 2, names);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0],
              "\"alice\" and \"ALICE\": names must differ in more than the case of "
              "letters");
    EXPECT_EQ(problems[1],
              "\"JOS\xC3\x89\" and \"jos\xC3\xA9\": names must differ in more than "
              "the case of letters");
    EXPECT_NE(problems[2].find("space"), std::string::npos);
    // The earlier call had filled this list, so a failed check must empty it.
    EXPECT_TRUE(names.empty());
}

TEST(RoomNames, MustFitTheOwnersStartCommand) {
    // "start", separator, "6", then a separator and each name: 210 bytes and
    // the last name; in an envelope with a two-byte tag 7 more.
    std::vector<std::string> six = {"o"};
    for (char c = 'a'; c <= 'd'; ++c) {
        // Each of these has the full 49 bytes, and the changing last letter keeps them distinct.
        six.push_back(std::string(48, 'x') + c);
    }
    // This reaches the limit exactly: 210 + 38 + 7 = 255. One more letter below makes 256.
    six.push_back(std::string(38, 'y'));
    std::vector<std::string> names;
    EXPECT_TRUE(CheckRoomNames(six, 2, names).empty());
    EXPECT_EQ(names.size(), 6u);

    six.back() += 'y';
    std::vector<std::string> problems = CheckRoomNames(six, 2, names);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0],
              "the names together are too long for the game's \"start\" command: 256 bytes, at "
              "most 255 fit");
}

TEST(RoomNames, NeedOneToFifty) {
    std::vector<std::string> names;
    std::vector<std::string> problems = CheckRoomNames({}, 2, names);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "give at least one player name");

    std::vector<std::string> many;
    for (int i = 0; i < 51; ++i) {
        // Short names keep the start command well below its own limit, so the number of players is
        // the only thing that can fail.
        many.push_back("p" + std::to_string(i));
    }
    problems = CheckRoomNames(many, 3, names);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("at most 50 players"), std::string::npos) << problems[0];
    // Fifty is still allowed.
    many.pop_back();
    EXPECT_TRUE(CheckRoomNames(many, 3, names).empty());
}

}  // namespace
}  // namespace ironwake::zorvex
