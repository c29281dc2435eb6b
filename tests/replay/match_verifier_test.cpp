/*
 * Plays one match on the fake host, writes it as record text and checks the verdicts on it when it
 * is whole, altered or cut short. Tests that alter the match copy what Played returns, edit the
 * events and pass the result through Text to VerifyRecordText, so the parser is exercised as well.
 * In these cases the status is 0 when every player is found fair, 1 when a verdict is unfair or
 * unchecked, and 2 when the file yields no match to check.
 */
#include "replay/match_verifier.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "protocol/catalogue.h"
#include "protocol/host_text.h"
#include "protocol/match_record.h"
#include "tests/support/fixed_salt_crypto.h"
#include "tests/support/match_fixture.h"
#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

using testing::FixedSaltCrypto;

// A whole honest match of three on the fake host, as a host records it:
// the members, the owner, then every relayed command from the start on, a
// tenth of a second apart.
MatchRecord PlayedMatch() {
    // The order matters: later tests take verdict 0 as Ann's, 1 as Bob's and 2 as Cy's.
    const std::vector<std::string> names = {"Ann", "Bob", "Cy"};
    testing::Room room(names);
    std::vector<std::unique_ptr<FixedSaltCrypto>> cryptos;
    std::vector<testing::Fleet> fleets;
    // A fixed seed gives the same numbers on each run, so the fleets do not change from run to
    // run.
    std::mt19937 rng(7);
    for (int m = 0; m < 3; ++m) {
        // Each member has its own crypto, started at 0, 16 or 32. The dialog is handed a bare
        // pointer, and unique_ptr keeps that address steady while the vector grows.
        cryptos.push_back(std::make_unique<FixedSaltCrypto>(static_cast<uint8_t>(16 * m)));
        room.host.Dlg(m).SetFairPlayCrypto(cryptos.back().get());
        fleets.push_back(testing::RandomFleet(rng));
    }
    room.Begin(fleets);
    room.PlayOut(testing::NextOpponent, testing::FirstUnshotCell);
    room.host.Pump();

    MatchRecord record;
    record.room = "local";
    record.players = names;
    for (const std::string& name : names) {
        record.events.push_back({0, RecordEvent::Kind::Enter, name, ""});
    }
    record.events.push_back({0, RecordEvent::Kind::Owner, "Ann", ""});
    bool started = false;
    int64_t ms = 0;
    for (const std::string& text : room.host.Relayed()) {
        HostText split = SplitHostText(text);
        // Once set, the flag stays set: whatever was relayed before the start is left out, and
        // everything from it on is kept.
        started = started || Field(split.payload, 0) == "start";
        if (started) {
            // The time is raised before it is stored, so the start stands at 100 ms and the next
            // command at 200, after the members and the owner at 0.
            record.events.push_back(
                {ms += 100, RecordEvent::Kind::Command, split.sender, split.payload});
        }
    }
    return record;
}

// The match is played on the first call and then shared by the tests. The reference is const, so a
// test that changes events needs its own copy.
const MatchRecord& Played() {
    static const MatchRecord record = PlayedMatch();
    return record;
}

// The same layout as a record file: the header once, then a line for each event in order.
std::string Text(const MatchRecord& record) {
    std::string text = RecordHeader(record);
    for (const RecordEvent& event : record.events) {
        text += RecordEventLine(event);
    }
    return text;
}

std::vector<std::string> Lines(const Verification& v) {
    std::vector<std::string> lines;
    for (const RecordVerdict& verdict : v.verdicts) {
        lines.push_back(verdict.line);
    }
    return lines;
}

TEST(VerifyRecord, AnHonestMatchVerifiesWithOneFairLinePerPlayer) {
    FixedSaltCrypto crypto;
    Verification v = VerifyRecordText(Text(Played()), crypto);
    EXPECT_EQ(v.status, 0) << v.error;
    EXPECT_EQ(Lines(v), (std::vector<std::string>{
                            "Ann played fair: every answer matches the fleet it committed to.",
                            "Bob played fair: every answer matches the fleet it committed to.",
                            "Cy played fair: every answer matches the fleet it committed to."}));
}

TEST(VerifyRecord, AMatchTheHostRecordedVerifies) {
    std::ostringstream out;
    std::ostringstream err;
    FixedSaltCrypto crypto;
    // REPLAY_FIXTURES must be a string literal set by the build, as it is joined to the file name
    // at compile time.
    EXPECT_EQ(VerifyRecordFile(REPLAY_FIXTURES "/three-players.record", crypto, out, err), 0)
        << err.str();
    // Its games came before the answers carried their openings.
    EXPECT_EQ(out.str(),
              "Ann played fair: every answer matches the fleet it committed to (checked at the "
              "end only).\n"
              "Cat played fair: every answer matches the fleet it committed to (checked at the "
              "end only).\n"
              "Bob played fair: every answer matches the fleet it committed to (checked at the "
              "end only).\n");
}

TEST(VerifyRecord, ACopyWithOneAnswerChangedNamesTheLiar) {
    MatchRecord record = Played();
    // Bob's first miss, told as a hit.
    std::string changed;
    // Only the first match is changed, because of the break. Field 0 is the command's word, fields
    // 2 and 3 the row and column, and field 4 the result.
    for (RecordEvent& event : record.events) {
        if (event.name == "Bob" && Field(event.text, 0) == "status" &&
            FieldInt(event.text, 4) == CELL_MISS) {
            // The text is built anew from fields 1 to 3 and the new result, so anything that
            // followed them in the original answer is dropped.
            event.text = CommandStatus(FieldInt(event.text, 1), FieldInt(event.text, 2),
                                       FieldInt(event.text, 3), CELL_HIT);
            changed = "row " + Field(event.text, 2) + ", column " + Field(event.text, 3);
            break;
        }
    }
    // Still empty if Bob never answered with a miss; the test would then be judging an unaltered
    // record.
    ASSERT_FALSE(changed.empty());
    FixedSaltCrypto crypto;
    Verification v = VerifyRecordText(Text(record), crypto);
    EXPECT_EQ(v.status, 1);
    ASSERT_EQ(v.verdicts.size(), 3u);
    EXPECT_EQ(v.verdicts[1].kind, RecordVerdict::Kind::Unfair);
    // Caught at that answer: it carries no opening of the cell.
    EXPECT_EQ(v.verdicts[1].line, "Bob's answers do not match its fleet: a hit at " + changed +
                                      " without the opening of its commitment to that cell.");
    EXPECT_EQ(v.verdicts[0].kind, RecordVerdict::Kind::Fair);
    // Cy's line is not checked: Bob is out from that answer on, and the rest
    // of the doctored record still has Bob firing at Cy, which no room of
    // these games relays, so Cy's answers to him no longer fit a match.
}

TEST(VerifyRecord, ARecordThatStopsMidBattleNamesEveryPlayerUnchecked) {
    MatchRecord record = Played();
    // The first half keeps the start and part of the battle but loses the end, where the fleets
    // are revealed.
    record.events.resize(record.events.size() / 2);
    FixedSaltCrypto crypto;
    Verification v = VerifyRecordText(Text(record), crypto);
    EXPECT_EQ(v.status, 1);
    for (const RecordVerdict& verdict : v.verdicts) {
        EXPECT_EQ(verdict.kind, RecordVerdict::Kind::Unchecked);
        EXPECT_NE(
            verdict.line.find(" was not checked: the match ended before the fleets were shown."),
            std::string::npos)
            << verdict.line;
    }
}

TEST(VerifyRecord, AHostThatStopsAtTheWinnerLineAccusesNobodyOfKeepingItsFleet) {
    MatchRecord record = Played();
    std::erase_if(record.events,
                  [](const RecordEvent& event) { return Field(event.text, 0) == "reveal"; });
    // Read after the reveals are gone, so this is the time of the last event that remains.
    const int64_t end = record.events.back().ms;
    // The time of the record's last event decides the wording. With nothing after the end of play,
    // the players had no time to reveal; with 6000 ms more they did, and each is said never to
    // have revealed its fleet. Both leave the players unchecked with status 1.
    const struct {
        int64_t lastMs;  // of one more event, a member leaving
        std::string why;
    } cases[] = {
        {end, " was not checked: the match ended before the fleets were shown."},
        {end + 6000, " was not checked: it never revealed the fleet it committed to."},
    };
    for (const auto& c : cases) {
        MatchRecord stopped = record;
        // Zed is not one of the players, so this exit does nothing here but move the end of the
        // record.
        stopped.events.push_back({c.lastMs, RecordEvent::Kind::Exit, "Zed", ""});
        FixedSaltCrypto crypto;
        Verification v = VerifyRecordText(Text(stopped), crypto);
        EXPECT_EQ(v.status, 1);
        for (const RecordVerdict& verdict : v.verdicts) {
            EXPECT_NE(verdict.line.find(c.why), std::string::npos) << verdict.line;
        }
    }
}

TEST(VerifyRecord, ChatCannotPassForAVerdict) {
    MatchRecord record = Played();
    // A lie of Cy's, and a chat line that claims the verdict for it.
    for (RecordEvent& event : record.events) {
        if (event.name == "Cy" && Field(event.text, 0) == "status" &&
            FieldInt(event.text, 4) == CELL_MISS) {
            event.text = CommandStatus(FieldInt(event.text, 1), FieldInt(event.text, 2),
                                       FieldInt(event.text, 3), CELL_HIT);
            break;
        }
    }
    // Events 0 to 2 are the members, 3 the owner and 4 the start, so the chat line lands right
    // after the start. It takes the start's time because the parser refuses an event earlier than
    // the one before it.
    record.events.insert(record.events.begin() + 5,
                         {record.events[4].ms, RecordEvent::Kind::Command, "Cy",
                          std::string("chat") + COMMAND_SEP +
                              "Cy played fair: every answer matches the fleet it committed to."});
    FixedSaltCrypto crypto;
    Verification v = VerifyRecordText(Text(record), crypto);
    ASSERT_EQ(v.verdicts.size(), 3u);
    EXPECT_EQ(v.verdicts[2].kind, RecordVerdict::Kind::Unfair) << v.verdicts[2].line;
}

TEST(VerifyRecord, AFileThatCannotBeReadExitsTwoAndSaysWhy) {
    testing::TempDir dir;
    std::ofstream(dir / "garbled.record") << kMatchRecordMagic << "\n0 command Ann %ZZ\n";
    std::ofstream(dir / "picture.record") << "\x89PNG\r\n";
    // This one parses without error; it is turned down because none of its commands is a start.
    MatchRecord noStart;
    noStart.events = {{0, RecordEvent::Kind::Enter, "Ann", ""},
                      {5, RecordEvent::Kind::Command, "Ann", "ready"}};
    std::ofstream(dir / "nostart.record") << Text(noStart);
    const struct {
        std::string file;
        std::string says;
    } cases[] = {
        {"missing.record", "missing.record: cannot be read: No such file or directory"},
        {"garbled.record", "garbled.record: line 2: a field with a %"},
        {"picture.record", "picture.record: not a match record"},
        {"nostart.record", "nostart.record: the record holds no match"},
    };
    FixedSaltCrypto crypto;
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(VerifyRecordFile(dir / c.file, crypto, out, err), 2) << c.file;
        EXPECT_TRUE(out.str().empty());
        // The directory comes between the "ironwake: " prefix and the file name, so the expected
        // text is searched for anywhere and the prefix only at the very beginning.
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_EQ(err.str().rfind("ironwake: ", 0), 0u) << err.str();
    }
}

}  // namespace
}  // namespace ironwake
