#include "bot/bot_settings.h"

#include <charconv>

#include "host/cp1252.h"

namespace ironwake::bot {
namespace {

// A whole decimal number in [low, high], nothing else around it.
std::optional<int64_t> ReadNumber(std::string_view text, int64_t low, int64_t high) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// A minute is already far slower than any person would wait for a shot.
constexpr int64_t kMaxDelayMs = 60000;
constexpr int64_t kMaxLeaveMs = 24 * 3600 * 1000;

}  // namespace

std::optional<BotLevel> ParseBotLevel(std::string_view text) {
    for (BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard}) {
        if (EqualsNoCase(text, BotLevelName(level))) {
            return level;
        }
    }
    return std::nullopt;
}

const char* BotLevelName(BotLevel level) {
    switch (level) {
        case BotLevel::Easy:
            return "easy";
        case BotLevel::Normal:
            return "normal";
        case BotLevel::Hard:
            return "hard";
    }
    return "hard";
}

void ReadBotEnvironment(const std::function<const char*(const char*)>& lookup,
                        BotSettings& settings, std::vector<std::string>& problems) {
    auto value = [&](const char* name) -> std::optional<std::string_view> {
        const char* text = lookup(name);
        if (text == nullptr || *text == '\0') {
            return std::nullopt;
        }
        return std::string_view(text);
    };
    auto refuse = [&](const char* name, std::string_view text, const char* wanted) {
        problems.push_back(std::string(name) + "=" + std::string(text) + " is not " + wanted +
                           "; using the default");
    };

    if (auto text = value("IRONWAKE_BOT_LEVEL")) {
        if (auto level = ParseBotLevel(*text)) {
            settings.level = *level;
        } else {
            refuse("IRONWAKE_BOT_LEVEL", *text, "easy, normal or hard");
        }
    }
    if (auto text = value("IRONWAKE_BOT_DELAY_MS")) {
        if (auto ms = ReadNumber(*text, 0, kMaxDelayMs)) {
            settings.shotDelayMs = static_cast<int>(*ms);
        } else {
            refuse("IRONWAKE_BOT_DELAY_MS", *text, "a number of milliseconds from 0 to 60000");
        }
    }
    if (auto text = value("IRONWAKE_BOT_ROOM_SIZE")) {
        if (auto size = ReadNumber(*text, 0, 50)) {
            settings.roomSize = static_cast<int>(*size);
        } else {
            refuse("IRONWAKE_BOT_ROOM_SIZE", *text, "a number of members from 0 to 50");
        }
    }
    if (auto text = value("IRONWAKE_BOT_LEAVE_AFTER_MS")) {
        if (auto ms = ReadNumber(*text, -1, kMaxLeaveMs)) {
            settings.leaveAfterGameMs = static_cast<int>(*ms);
        } else {
            refuse("IRONWAKE_BOT_LEAVE_AFTER_MS", *text, "-1 or a number of milliseconds");
        }
    }
    if (auto text = value("IRONWAKE_BOT_PAUSE_MS")) {
        if (auto ms = ReadNumber(*text, 0, kMaxDelayMs)) {
            settings.judgementPauseMs = static_cast<int>(*ms);
        } else {
            refuse("IRONWAKE_BOT_PAUSE_MS", *text, "a number of milliseconds from 0 to 60000");
        }
    }
    if (auto text = value("IRONWAKE_BOT_SEED")) {
        uint64_t seed = 0;
        const char* end = text->data() + text->size();
        auto [ptr, ec] = std::from_chars(text->data(), end, seed);
        if (ec == std::errc() && ptr == end) {
            settings.seed = seed;
        } else {
            refuse("IRONWAKE_BOT_SEED", *text, "a whole number");
        }
    }
}

}  // namespace ironwake::bot
