#pragma once
// How game commands travel as room messages. The command's bytes are
// Windows-1252 with the separators 0xFE and 0xFF, which XML text cannot
// carry, so they go Base64-encoded in an element of our own namespace;
// every command also gets a readable body for people in the room who use
// an ordinary chat client, and their plain messages become chat lines.
#include <optional>
#include <string>
#include <string_view>

namespace ironwake::zorvex {

inline constexpr const char* kCommandNamespace = "urn:x-ironwake:command:1";
inline constexpr const char* kCommandElement = "command";
// No game command is longer: with its sender it must fit one host text.
inline constexpr size_t kMaxRoomCommandBytes = 250;

std::string Base64Encode(std::string_view bytes);
// Standard alphabet with padding; whitespace is skipped. Nothing for
// anything else.
std::optional<std::string> Base64Decode(std::string_view text);

// The body of every command that is not a chat line: servers keep a
// message in the room's history and archive only when it has a body.
inline constexpr const char* kMoveBody = "[Ironwake move]";

// The body (UTF-8) that goes with a command: the text of a chat command,
// kMoveBody for every other command.
std::string ReadableBody(std::string_view command);

// What a room message means to the game.
struct DecodedMessage {
    std::optional<std::string> command;  // the game command, Windows-1252
    std::string problem;                 // why it is dropped, when it is worth saying
};

// `payload`: the text of our element, when the message has one; `body`:
// its body (UTF-8). A message with neither is nothing to the game.
DecodedMessage DecodeRoomMessage(const std::optional<std::string>& payload, std::string_view body);

// A plain message's body as the text of a chat line the game can show:
// Windows-1252, one line, no separators, at most the game's longest line.
std::string ChatTextFromBody(std::string_view body);

}  // namespace ironwake::zorvex
