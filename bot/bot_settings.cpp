/*
 * Takes each known variable's text from `lookup` and hands it to that row's reader in a table,
 * which checks it and writes one field of the settings. A reader changes its field only after the
 * whole text has passed, so a refusal leaves what the caller had there and just adds a problem
 * line. The variables are independent: one bad value does not stop the rest from being read.
 */
#include "bot/bot_settings.h"

#include <charconv>

#include "protocol/cp1252.h"

namespace ironwake::bot {
namespace {

// A whole decimal number in [low, high], nothing else around it.
std::optional<int64_t> ReadNumber(std::string_view text, int64_t low, int64_t high) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Trailing text leaves `ptr` short of `end`, so "800ms" is refused although 800 was read; an
    // empty text, a leading space or '+', and a number too big for int64_t set `ec`.
    if (ec != std::errc() || ptr != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// A minute is already far slower than any person would wait for a shot.
constexpr int64_t kMaxDelayMs = 60000;
// A day is 86,400,000 ms, which still fits the int that ReadInto casts to.
constexpr int64_t kMaxLeaveMs = 24 * 3600 * 1000;

// A number in [low, high] into one of the settings.
template <int BotSettings::*kMember, int64_t kLow, int64_t kHigh>
bool ReadInto(std::string_view text, BotSettings& settings) {
    auto number = ReadNumber(text, kLow, kHigh);
    if (number) {
        settings.*kMember = static_cast<int>(*number);
    }
    return number.has_value();
}

// One setting the environment may give; a value that `read` refuses leaves
// the default, and the player is told what was wanted.
struct Variable {
    const char* name;
    // Finishes the problem line, as in "IRONWAKE_BOT_LEVEL=max is not easy, normal or hard; using
    // the default".
    const char* wanted;
    bool (*read)(std::string_view text, BotSettings& settings);
};

constexpr Variable kVariables[] = {
    {"IRONWAKE_BOT_LEVEL", "easy, normal or hard",
     [](std::string_view text, BotSettings& settings) {
         auto level = ParseBotLevel(text);
         if (level) {
             settings.level = *level;
         }
         return level.has_value();
     }},
    {"IRONWAKE_BOT_DELAY_MS", "a number of milliseconds from 0 to 60000",
     ReadInto<&BotSettings::shotDelayMs, 0, kMaxDelayMs>},
    {"IRONWAKE_BOT_ROOM_SIZE", "a number of members from 0 to 50",
     ReadInto<&BotSettings::roomSize, 0, 50>},
    {"IRONWAKE_BOT_LEAVE_AFTER_MS", "-1 or a number of milliseconds",
     ReadInto<&BotSettings::leaveAfterGameMs, -1, kMaxLeaveMs>},
    {"IRONWAKE_BOT_PAUSE_MS", "a number of milliseconds from 0 to 60000",
     ReadInto<&BotSettings::judgementPauseMs, 0, kMaxDelayMs>},
    {"IRONWAKE_BOT_SEED", "a whole number",
     [](std::string_view text, BotSettings& settings) {
         uint64_t seed = 0;
         const char* end = text.data() + text.size();
         // ReadNumber would not do here, as its int64_t cannot hold the upper half of the seeds.
         // Parsed as unsigned, 18446744073709551615 is taken and "-1" is refused.
         auto [ptr, ec] = std::from_chars(text.data(), end, seed);
         if (ec != std::errc() || ptr != end) {
             return false;
         }
         settings.seed = seed;
         return true;
     }},
};

}  // namespace

std::optional<BotLevel> ParseBotLevel(std::string_view text) {
    for (BotLevel level : {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard}) {
        // The spellings come from BotLevelName, so a renamed level is parsed and printed alike.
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
    for (const Variable& variable : kVariables) {
        const char* text = lookup(variable.name);
        if (text == nullptr || *text == '\0') {
            continue;
        }
        if (!variable.read(text, settings)) {
            problems.push_back(std::string(variable.name) + "=" + text + " is not " +
                               variable.wanted + "; using the default");
        }
    }
}

}  // namespace ironwake::bot
