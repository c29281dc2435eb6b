#pragma once
// The text of a match record: what a room relayed during one match, written
// by the host and read back by the verifier and the viewer. Every field is
// written with its bytes outside printable ASCII (and the space and '%')
// as %XX, so any name or command fits on one line and nothing a peer chose
// reaches a terminal or an editor as a control character.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ironwake {

inline constexpr const char* kMatchRecordMagic = "ironwake-match-record 1";

struct RecordEvent {
    enum class Kind { Enter, Exit, Owner, Command, Announce };
    int64_t ms = 0;  // since the record began
    Kind kind = Kind::Command;
    std::string name;  // Windows-1252: the member, or the sender
    std::string text;  // the command or the announcement; empty otherwise
};

struct MatchRecord {
    std::string room;                  // "local", or the chat server's room
    std::vector<std::string> players;  // whose host wrote it
    std::string started;               // UTC, as 2027-01-03T02:30:00Z
    std::vector<RecordEvent> events;   // in room order
};

std::string EncodeRecordField(std::string_view bytes);
// Nothing for a field with a '%' that is not followed by two hex digits.
std::optional<std::string> DecodeRecordField(std::string_view field);

std::string RecordHeader(const MatchRecord& record);
// One line, with its line break.
std::string RecordEventLine(const RecordEvent& event);

// Reads a whole record; nothing, and the line and the reason in `error`,
// when it is not one.
std::optional<MatchRecord> ParseMatchRecord(std::string_view text, std::string& error);

}  // namespace ironwake
