/*
 * Pins the exact bytes of the message bodies and commands, so a change of separator, field order
 * or number format fails here. FF follows the kind letter of a body and FE parts the fields of a
 * command. One table compares whole strings; the other tests read fields back by index and check
 * the ship sentences.
 */
#include "protocol/catalogue.h"

#include <gtest/gtest.h>

#include "protocol/host_text.h"
#include "tests/support/host_separators.h"

namespace ironwake {

using ::ironwake::testing::FE;
using ::ironwake::testing::FF;
namespace {

struct BodyCase {
    const char* name;
    std::string body;
    std::string expected;
};

class BodyTest : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyTest, IsExact) {
    EXPECT_EQ(GetParam().body, GetParam().expected);
}

// A list is preceded by its length, so an empty start still carries "0", and the two pairs of
// sunk2 are announced by "2" before their four numbers. The out command has no separator: 12 gives
// "out12".
INSTANTIATE_TEST_SUITE_P(
    Catalogue, BodyTest,
    ::testing::Values(
        BodyCase{"identification", BuildIdentification(31337), "I" + FF + "31337"},
        BodyCase{"announcement", BuildAnnouncement(" "), "A" + FF + "Ironwake" + FF + " "},
        BodyCase{"command", BuildCommand("ready"), "C" + FF + "ready"},
        BodyCase{"start", CommandStart({"A", "B", "C"}),
                 "start" + FE + "3" + FE + "A" + FE + "B" + FE + "C"},
        BodyCase{"start_empty", CommandStart({}), "start" + FE + "0"},
        BodyCase{"ready", CommandReady(), "ready"},
        BodyCase{"fire", CommandFire("bob", 3, 9), "fire" + FE + "bob" + FE + "3" + FE + "9"},
        BodyCase{"status", CommandStatus(1, 0, 7, 2),
                 "status" + FE + "1" + FE + "0" + FE + "7" + FE + "2"},
        BodyCase{"sunk2", CommandSunk(0, {{3, 4}, {3, 5}}),
                 "sunk" + FE + "0" + FE + "2" + FE + "3" + FE + "4" + FE + "3" + FE + "5"},
        BodyCase{"out", CommandOut(2), "out2"}, BodyCase{"out12", CommandOut(12), "out12"},
        BodyCase{"error", CommandErrorInCheckStatus(), "Error in CheckStatus"},
        BodyCase{"reset", CommandReset(), "reset"},
        BodyCase{"chat", CommandChat("hi \xFE there"), "chat" + FE + "hi \xFE there"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Catalogue, SunkOfLengthSixHasFifteenFields) {
    std::string sunk = CommandSunk(4, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});
    // Fields are one more than separators: the word, 4, the length 6 and six pairs make 3 + 2 * 6
    // = 15.
    int fields = 1;
    for (char c : sunk) {
        fields += c == COMMAND_SEP ? 1 : 0;
    }
    EXPECT_EQ(fields, 15);
    EXPECT_EQ(FieldInt(sunk, 2), 6);
    EXPECT_EQ(FieldInt(sunk, 14), 5);
}

TEST(Fields, ReadLikeAtoiAndBytesWrap) {
    std::string status = "status" + FE + "-1" + FE + "x" + FE + "300";
    EXPECT_EQ(Field(status, 0), "status");
    EXPECT_EQ(FieldInt(status, 1), -1);
    // A byte keeps the number modulo 256: -1 becomes 255, and 300 becomes 300 - 256 = 44.
    EXPECT_EQ(FieldByte(status, 1), 255);
    EXPECT_EQ(FieldByte(status, 2), 0);
    EXPECT_EQ(FieldByte(status, 3), 44);
    // The last field has index 3; beyond it a read gives empty text or zero.
    EXPECT_EQ(Field(status, 4), "");
    EXPECT_EQ(FieldInt(status, 9), 0);
}

TEST(Catalogue, ShipDestroyedSentences) {
    EXPECT_EQ(ShipDestroyedSentence("bob", 2), "bob's Destroyer was destroyed.");
    EXPECT_EQ(ShipDestroyedSentence("bob", 3), "bob's Submarine was destroyed.");
    EXPECT_EQ(ShipDestroyedSentence("bob", 4), "bob's Ironwake was destroyed.");
    EXPECT_EQ(ShipDestroyedSentence("bob", 5), "bob's Carrier was destroyed.");
    EXPECT_EQ(ShipDestroyedSentence("bob", 6), "bob's Command Ship was destroyed.");
    // Numbers just outside 2 to 6 have no sentence, so callers must test the optional.
    EXPECT_EQ(ShipDestroyedSentence("bob", 7), std::nullopt);
    EXPECT_EQ(ShipDestroyedSentence("bob", 1), std::nullopt);
}

}  // namespace
}  // namespace ironwake
