/*
 * Writes a match record as lines of space-separated words and reads it back. EncodeRecordField
 * keeps spaces and line breaks out of a field, which lets ParseMatchRecord cut at line breaks and
 * SplitSpaces at spaces before anything is decoded. The magic line comes first, then the header
 * lines, then events whose times never go back. Parsing stops at the first line that breaks these
 * rules, returning nothing but the reason in the error text.
 */
#include "protocol/match_record.h"

#include <array>
#include <charconv>

namespace ironwake {
namespace {

// Writer and parser share these words. A kind missing here would be written with an empty word,
// and the parser would refuse that line.
constexpr std::array<std::pair<RecordEvent::Kind, const char*>, 5> kKinds = {{
    {RecordEvent::Kind::Enter, "enter"},
    {RecordEvent::Kind::Exit, "exit"},
    {RecordEvent::Kind::Owner, "owner"},
    {RecordEvent::Kind::Command, "command"},
    {RecordEvent::Kind::Announce, "announce"},
}};

// Sets the length of an event line for writer and parser alike: four words with a text, three
// without.
bool HasText(RecordEvent::Kind kind) {
    return kind == RecordEvent::Kind::Command || kind == RecordEvent::Kind::Announce;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

std::vector<std::string_view> SplitSpaces(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    // The bound includes line.size(), so even an empty line gives one empty word and words[0]
    // exists for the caller. Two spaces in a row also give an empty word, which makes the parser's
    // word count fail.
    while (at <= line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

}  // namespace

std::string EncodeRecordField(std::string_view bytes) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // The percent sign is escaped too, so in a written field it either begins an escape or
        // stands alone for an empty field: "A b%" becomes "A%20b%25".
        if (byte > 0x20 && byte < 0x7F && byte != '%') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    // An empty field still takes its place on the line.
    return out.empty() ? "%" : out;
}

std::optional<std::string> DecodeRecordField(std::string_view field) {
    if (field == "%") {
        return std::string();
    }
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        // Raw bytes that the encoder would have escaped are refused, not passed through.
        if (byte <= 0x20 || byte >= 0x7F) {
            return std::nullopt;
        }
        if (field[i] != '%') {
            out += field[i];
            continue;
        }
        // A digit past the end counts as invalid, so a cut-off "%4" is refused. "%41" gives 4 * 16
        // + 1 = 65, the letter A, and the index then skips both digits.
        const int high = i + 1 < field.size() ? HexValue(field[i + 1]) : -1;
        const int low = i + 2 < field.size() ? HexValue(field[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string RecordHeader(const MatchRecord& record) {
    std::string text = std::string(kMatchRecordMagic) + "\n";
    text += "room " + EncodeRecordField(record.room) + "\n";
    for (const std::string& player : record.players) {
        text += "player " + EncodeRecordField(player) + "\n";
    }
    text += "started " + EncodeRecordField(record.started) + "\n";
    return text;
}

std::string RecordEventLine(const RecordEvent& event) {
    std::string kind;
    for (const auto& [k, word] : kKinds) {
        if (k == event.kind) {
            kind = word;
        }
    }
    std::string line = std::to_string(event.ms) + " " + kind + " " + EncodeRecordField(event.name);
    if (HasText(event.kind)) {
        line += " " + EncodeRecordField(event.text);
    }
    return line + "\n";
}

std::optional<MatchRecord> ParseMatchRecord(std::string_view text, std::string& error) {
    MatchRecord record;
    size_t lineNumber = 0;
    bool magic = false;
    int64_t lastMs = 0;
    // Captures lineNumber by reference, so the message names the line being read when it is
    // called, counted from 1 with blank and comment lines included.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    };
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!magic) {
            if (line != kMatchRecordMagic) {
                error = "not a match record (its first line is not \"" +
                        std::string(kMatchRecordMagic) + "\")";
                return std::nullopt;
            }
            magic = true;
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string_view> words = SplitSpaces(line);
        if (words[0] == "room" || words[0] == "player" || words[0] == "started") {
            std::optional<std::string> value;
            // The word count is tested first because words[1] may not exist; value is filled
            // inside the condition.
            if (words.size() != 2 || !(value = DecodeRecordField(words[1]))) {
                return fail("a " + std::string(words[0]) + " line needs one written field");
            }
            // The first stored event closes the header. Until then header lines may come in any
            // order: a second room or started line replaces the first, while player lines add up.
            if (!record.events.empty()) {
                return fail("a " + std::string(words[0]) + " line after the events");
            }
            if (words[0] == "room") {
                record.room = *value;
            } else if (words[0] == "player") {
                record.players.push_back(*value);
            } else {
                record.started = *value;
            }
            continue;
        }
        RecordEvent event;
        const char* first = words[0].data();
        const char* last = first + words[0].size();
        auto [ptr, ec] = std::from_chars(first, last, event.ms);
        // The whole word must be the number: "12x" leaves ptr short of last, and a value too big
        // for int64_t sets ec.
        if (ec != std::errc() || ptr != last || event.ms < 0) {
            return fail("neither a header line nor an event that begins with its time");
        }
        // Equal times pass, and such events keep the order of their lines.
        if (event.ms < lastMs) {
            return fail("an event earlier than the one before it");
        }
        lastMs = event.ms;
        bool known = false;
        for (const auto& [k, word] : kKinds) {
            if (words.size() > 1 && words[1] == word) {
                event.kind = k;
                known = true;
            }
        }
        if (!known) {
            return fail("an event of no known kind");
        }
        const size_t wanted = HasText(event.kind) ? 4 : 3;
        if (words.size() != wanted) {
            return fail("a \"" + std::string(words[1]) + "\" event needs " +
                        std::to_string(wanted - 2) + " field" + (wanted == 4 ? "s" : ""));
        }
        std::optional<std::string> name = DecodeRecordField(words[2]);
        // A three-word event gets an empty but present body, so the check below fails only for a
        // field that did not decode.
        std::optional<std::string> body =
            wanted == 4 ? DecodeRecordField(words[3]) : std::optional<std::string>("");
        if (!name || !body) {
            return fail("a field with a % that is not followed by two hexadecimal digits");
        }
        event.name = std::move(*name);
        event.text = std::move(*body);
        record.events.push_back(std::move(event));
    }
    // Only an empty text gets here without the magic line. A record of the magic line alone is
    // accepted and has no events.
    if (!magic) {
        error = "the file is empty";
        return std::nullopt;
    }
    return record;
}

}  // namespace ironwake
