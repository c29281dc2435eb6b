#pragma once
// The texts of the host channel: separators, the outgoing envelope, the split
// of incoming texts and the field reading every handler relies on.
#include <cstdint>
#include <string>
#include <string_view>

namespace ironwake {

constexpr char ENVELOPE_SEP = '\xFF';
constexpr char COMMAND_SEP = '\xFE';

// An atom holds at most this many bytes of text.
constexpr size_t kMaxHostTextBytes = 255;

// The n-th piece of `text` split at `sep`; empty when there is no such piece.
std::string ExtractSubString(std::string_view text, int n, char sep);

// atoi: optional leading blanks and sign, then digits up to the first
// non-digit; no digits give 0. Values beyond 32 bits saturate.
int32_t AtoI(std::string_view text);

// Whether `payload` begins with `keyword`, letters compared without case over
// the keyword's length (a shorter payload must equal it whole).
bool MatchesKeyword(std::string_view payload, std::string_view keyword);

// "G", ENVELOPE_SEP, tag, ENVELOPE_SEP, body.
std::string ComposeEnvelope(std::string_view hostTag, std::string_view body);

struct HostText {
    std::string sender;
    std::string payload;
};

// Incoming text: ends at its first zero byte; piece 0 is the sender, piece 1
// the payload, anything after a second separator is dropped.
HostText SplitHostText(std::string_view text);

// The host's report of who owns the battle: this in field 0, the owner's
// member name in field 1.
inline constexpr const char* kOwnerReport = "[OWNER]";

// The text with every byte below 0x20 (line breaks, tabs and the other
// control bytes) shown as a space, so that it stays on the line it is put in.
std::string WithoutControlBytes(std::string_view text);

// A relayed "chat" as its log line, without control bytes, which would start
// a line of their own without a sender (a fake verdict or winner line): the
// sender and the text, or for a text that begins with a backslash the sender
// and the rest, as an action (`action` set).
struct ChatLogLine {
    std::string line;  // ends in "\r\n"
    bool action = false;
};
ChatLogLine FormatChatLine(std::string_view sender, std::string_view payload);

// A readable form of channel bytes for logs and traces: the separators as
// <FF> and <FE>, other control bytes as <xx>, the rest as UTF-8.
std::string VisibleText(std::string_view bytes);

}  // namespace ironwake
