/*
 * Cuts a host text into sender and payload, reads pieces and numbers out of texts, frames outgoing
 * bodies, and turns received bytes into text fit for a log line. The functions share no state. The
 * splitting rests on ExtractSubString, which gives an empty string for a missing piece, so a
 * caller cannot tell a missing field from an empty one.
 */
#include "protocol/host_text.h"

#include <algorithm>
#include <limits>

#include "protocol/cp1252.h"

namespace ironwake {

std::string ExtractSubString(std::string_view text, int n, char sep) {
    if (n < 0) {
        return {};
    }
    size_t start = 0;
    for (int i = 0; i < n; ++i) {
        size_t next = text.find(sep, start);
        if (next == std::string_view::npos) {
            return {};
        }
        // Piece n starts right after the n-th separator: for "a,b,c" split at commas with n = 2,
        // start goes 0, 2, 4 and the result is "c".
        start = next + 1;
    }
    size_t end = text.find(sep, start);
    if (end == std::string_view::npos) {
        end = text.size();
    }
    return std::string(text.substr(start, end - start));
}

int32_t AtoI(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap is 2^31, one past the largest int32_t, so that -2147483648 survives the
        // negation; a positive value loses that one below. Capping at each digit also keeps a long
        // run of digits from overflowing the int64_t.
        if (value > kLimit) {
            value = kLimit;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int32_t>::max()) {
        value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

bool MatchesKeyword(std::string_view payload, std::string_view keyword) {
    if (payload.size() < keyword.size()) {
        return EqualsNoCase(payload, keyword);
    }
    return EqualsNoCase(payload.substr(0, keyword.size()), keyword);
}

std::string ComposeEnvelope(std::string_view hostTag, std::string_view body) {
    std::string envelope;
    envelope.reserve(3 + hostTag.size() + body.size());
    envelope += 'G';
    envelope += ENVELOPE_SEP;
    envelope += hostTag;
    envelope += ENVELOPE_SEP;
    envelope += body;
    return envelope;
}

HostText SplitHostText(std::string_view text) {
    // Cut at the zero first, so that a separator behind it does not count.
    size_t zero = text.find('\0');
    if (zero != std::string_view::npos) {
        text = text.substr(0, zero);
    }
    return {ExtractSubString(text, 0, ENVELOPE_SEP), ExtractSubString(text, 1, ENVELOPE_SEP)};
}

ChatLogLine FormatChatLine(std::string_view sender, std::string_view payload) {
    // "chat" and its separator come before the text.
    constexpr size_t kChatTextStart = 5;
    // A payload shorter than five bytes gives empty text; without the min, substr would throw.
    // From Ann, the text "\waves" becomes "Ann waves" and "hi" becomes "Ann    hi".
    const std::string text =
        WithoutControlBytes(payload.substr(std::min(kChatTextStart, payload.size())));
    const std::string from = WithoutControlBytes(sender);
    if (!text.empty() && text.front() == '\\') {
        return {from + " " + text.substr(1) + "\r\n", true};
    }
    return {from + "    " + text + "\r\n", false};
}

std::string WithoutControlBytes(std::string_view text) {
    std::string shown(text);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
        }
    }
    return shown;
}

std::string VisibleText(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::string run;
    // Ordinary bytes gather here and are converted together; flushing before each marker keeps the
    // output in input order.
    auto flush = [&] {
        out += Cp1252ToUtf8(run);
        run.clear();
    };
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || b == 0xFE || b == 0xFF) {
            flush();
            out += '<';
            out += kHex[b >> 4];
            out += kHex[b & 0xF];
            out += '>';
        } else {
            run += c;
        }
    }
    flush();
    return out;
}

}  // namespace ironwake
