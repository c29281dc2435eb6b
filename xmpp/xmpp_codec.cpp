/*
 * Turns game commands into the two forms a room message carries, and back. On the way out
 * Base64Encode makes the payload and ReadableBody the text for people. On the way in
 * DecodeRoomMessage trusts the payload alone when there is one, and otherwise makes a chat command
 * of the body through ChatTextFromBody. Nothing here keeps state between calls.
 */
#include "xmpp/xmpp_codec.h"

#include <array>

#include "protocol/catalogue.h"
#include "protocol/cp1252.h"
#include "protocol/host_text.h"
#include "room/member_name.h"

namespace ironwake::zorvex {
namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet. '=' gives -1 like any foreign character, which is how Base64Decode
// refuses padding in the wrong place.
int ValueOf(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast through unsigned char keeps bytes from 0x80 up from being sign-extended over
        // the rest of the group. The single byte 0xFE makes the group 0xFE0000, whose first two
        // sextets are 63 and 32: "/g==".
        uint32_t group = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) {
            group |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        if (i + 2 < bytes.size()) {
            group |= static_cast<unsigned char>(bytes[i + 2]);
        }
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[group & 63] : '=';
    }
    return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (!IsSpace(c)) {
            digits += c;
        }
    }
    // Counted after whitespace is gone, so wrapped lines do no harm. Empty text passes and decodes
    // to an empty string, not to nothing.
    if (digits.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string out;
    for (size_t i = 0; i < digits.size(); i += 4) {
        const bool last = i + 4 == digits.size();
        std::array<int, 4> v{};
        int padding = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = digits[i + k];
            // Padding counts only in the last two places of the last group. "QQ==" gives 16 and
            // 16, the group 0x410000 and, with two paddings, the one byte 0x41.
            if (c == '=' && last && k >= 2) {
                ++padding;
                v[k] = 0;
                continue;
            }
            if (padding > 0) {
                return std::nullopt;  // a digit after padding
            }
            v[k] = ValueOf(c);
            if (v[k] < 0) {
                return std::nullopt;
            }
        }
        uint32_t group = static_cast<uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out += static_cast<char>((group >> 16) & 0xFF);
        if (padding < 2) {
            out += static_cast<char>((group >> 8) & 0xFF);
        }
        if (padding < 1) {
            out += static_cast<char>(group & 0xFF);
        }
    }
    return out;
}

std::string ReadableBody(std::string_view command) {
    if (MatchesKeyword(command, "chat")) {
        std::string text = Cp1252ToUtf8(ExtractSubString(command, 1, COMMAND_SEP));
        // A blank chat line falls through to kMoveBody, so that the message still has a body worth
        // keeping.
        if (text.find_first_not_of(" \t\r\n") != std::string::npos) {
            return text;
        }
    }
    return kMoveBody;
}

std::string ChatTextFromBody(std::string_view body) {
    // Converted first, so that the length limit below counts the bytes of the game's own encoding
    // and cannot split a UTF-8 sequence.
    std::string text = Utf8ToCp1252(body);
    for (char& c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            c = ' ';
        } else if (c == COMMAND_SEP || c == ENVELOPE_SEP) {
            // The separators are also letters in Windows-1252; typed by a person, they would
            // otherwise split the command built from this text.
            c = '?';
        }
    }
    if (text.size() > kMaxChatText) {
        text.resize(kMaxChatText);
    }
    return text;
}

DecodedMessage DecodeRoomMessage(const std::optional<std::string>& payload, std::string_view body) {
    DecodedMessage decoded;
    if (!payload) {
        std::string text = ChatTextFromBody(body);
        // Testing for spaces is enough, as tabs and line breaks have become spaces by now. A blank
        // body leaves both command and problem empty: ignored without complaint.
        if (text.find_first_not_of(' ') != std::string::npos) {
            decoded.command = CommandChat(text);
        }
        return decoded;
    }
    // A cheap bound before decoding. 250 bytes take 336 Base64 characters, so the 500 allowed
    // leave room for whitespace; the exact limit is checked on the decoded bytes.
    if (payload->size() > kMaxRoomCommandBytes * 2) {
        decoded.problem = "its command is longer than a game command can be";
        return decoded;
    }
    std::optional<std::string> command = Base64Decode(*payload);
    if (!command) {
        decoded.problem = "its command is not Base64";
    } else if (command->empty()) {
        decoded.problem = "its command is empty";
    } else if (command->size() > kMaxRoomCommandBytes) {
        decoded.problem = "its command is longer than a game command can be";
    } else if (command->find(ENVELOPE_SEP) != std::string::npos ||
               command->find('\0') != std::string::npos) {
        // Either would cut the text the game receives short of what was said.
        decoded.problem = "its command holds the byte 0xFF or 0";
    } else {
        decoded.command = std::move(command);
    }
    return decoded;
}

}  // namespace ironwake::zorvex
