/*
 * Checks the text form of a match record in both directions. EncodeRecordField and
 * DecodeRecordField handle single fields; RecordHeader and RecordEventLine write the lines that
 * ParseMatchRecord reads back. On bad text the parser returns no record and puts the reason,
 * mostly with its line number, into the error string.
 */
#include "protocol/match_record.h"

#include <gtest/gtest.h>

namespace ironwake {
namespace {

TEST(MatchRecordFormat, FieldsKeepEveryByteOnOneLineOfPrintableText) {
    // The 13 counts the bytes of the literal by hand; change both together, or the string is cut
    // short or read past its end.
    const std::string bytes = std::string("a b%\xFE\xFF\n\r\x01\x7F/..", 13);
    const std::string field = EncodeRecordField(bytes);
    EXPECT_EQ(field, "a%20b%25%FE%FF%0A%0D%01%7F/..");
    EXPECT_EQ(DecodeRecordField(field), bytes);
    // A lone % marks an empty field, which would otherwise vanish between the spaces of a line. A
    // real percent sign is written %25, so the two cannot be confused.
    EXPECT_EQ(EncodeRecordField(""), "%");
    EXPECT_EQ(DecodeRecordField("%"), "");
    // Two break off before their second hex digit, one has a G for a digit, and the last holds a
    // raw tab, which is not printable text.
    for (const char* bad : {"%4", "%G0", "ab%", "a\tb"}) {
        EXPECT_FALSE(DecodeRecordField(bad)) << bad;
    }
}

TEST(MatchRecordFormat, AWrittenRecordReadsBackAsWritten) {
    MatchRecord record;
    record.room = "game@conference.example.org";
    record.players = {"Ann", "B\xE9la"};
    record.started = "2027-01-03T02:30:00Z";
    // The command's literal is split because a hex escape takes in every hex digit after it: \xFE
    // followed directly by 1 or A would be read as one longer escape.
    record.events = {{0, RecordEvent::Kind::Enter, "Ann", ""},
                     {0, RecordEvent::Kind::Owner, "Ann", ""},
                     {5, RecordEvent::Kind::Command, "Ann",
                      "start\xFE"
                      "1\xFE"
                      "Ann"},
                     {9, RecordEvent::Kind::Announce, "Ann", "Ann's Carrier was destroyed."},
                     {12, RecordEvent::Kind::Exit, "B\xE9la", ""}};
    std::string text = RecordHeader(record);
    for (const RecordEvent& event : record.events) {
        text += RecordEventLine(event);
    }
    std::string error;
    std::optional<MatchRecord> read = ParseMatchRecord(text, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->room, record.room);
    EXPECT_EQ(read->players, record.players);
    EXPECT_EQ(read->started, record.started);
    ASSERT_EQ(read->events.size(), record.events.size());
    for (size_t i = 0; i < record.events.size(); ++i) {
        EXPECT_EQ(read->events[i].ms, record.events[i].ms);
        EXPECT_EQ(read->events[i].kind, record.events[i].kind);
        EXPECT_EQ(read->events[i].name, record.events[i].name);
        EXPECT_EQ(read->events[i].text, record.events[i].text);
    }
}

TEST(MatchRecordFormat, ATextThatIsNotARecordSaysWhereAndWhy) {
    const std::string head = std::string(kMatchRecordMagic) + "\nroom local\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the file is empty"},
        {"hello\n", "not a match record"},
        {head + "12 fire Ann x\n", "line 3: an event of no known kind"},
        {head + "x command Ann ready\n", "line 3: neither a header line"},
        {head + "5 command Ann\n", "line 3: a \"command\" event needs 2 fields"},
        {head + "5 enter Ann\n4 enter Bob\n", "line 4: an event earlier"},
        {head + "5 command Ann %ZZ\n", "line 3: a field with a %"},
        {head + "5 enter Ann\nroom other\n", "line 4: a room line after the events"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseMatchRecord(c.text, error)) << c.text;
        // rfind from position 0 gives 0 only when the error starts with the expected text, so a
        // row may stop before the end of the message.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
}

}  // namespace
}  // namespace ironwake
