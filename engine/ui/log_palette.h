#pragma once
// Log and board colours as COLORREF values, 0x00BBGGRR.
#include <cstdint>

namespace ironwake {

using ColorRef = uint32_t;

constexpr ColorRef LOG_ROOM = 0x800080;
constexpr ColorRef LOG_CHAT_OWN = 0xFF0000;
constexpr ColorRef LOG_CHAT_OTHER = 0x000000;
constexpr ColorRef LOG_CHAT_BACKSLASH = 0xFF00C8;
constexpr ColorRef LOG_EVENT = 0x0000FF;
constexpr ColorRef LOG_OUT = 0x0000C8;
constexpr ColorRef LOG_WIN = 0x00C800;
// Grey: what the game tells the player about the room (refused commands,
// players not checked, an answer overdue).
constexpr ColorRef LOG_NOTICE = 0x606060;
// Teal: what is up to the own player next; written for it alone.
constexpr ColorRef LOG_HINT = 0x808000;

constexpr ColorRef CLR_SEA = 0xFF0000;
constexpr ColorRef CLR_SEA_DARK = 0x640000;
constexpr ColorRef CLR_OWN_BEVEL_LIGHT = 0xC8C8C8;
constexpr ColorRef CLR_BEVEL_DARK = 0x000000;
constexpr ColorRef CLR_TARGET_BEVEL_LIGHT = 0xB4B4B4;
constexpr ColorRef CLR_TARGET_BEVEL_DARK_BLOCKED = 0x969696;
constexpr ColorRef CLR_STATUS_TEXT = 0xFFFFFF;

constexpr uint8_t RedOf(ColorRef c) {
    return static_cast<uint8_t>(c & 0xFF);
}
constexpr uint8_t GreenOf(ColorRef c) {
    return static_cast<uint8_t>((c >> 8) & 0xFF);
}
constexpr uint8_t BlueOf(ColorRef c) {
    return static_cast<uint8_t>((c >> 16) & 0xFF);
}

}  // namespace ironwake
