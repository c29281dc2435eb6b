#pragma once
// How a computer player behaves: its level, its pace and its manners in the
// room. The program reads them from the environment, so the host's four
// launch tokens stay exactly those of the game.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bot/targeting_strategy.h"

namespace ironwake::bot {

struct BotSettings {
    BotLevel level = BotLevel::Hard;
    // The pause before each shot, so people can follow the game.
    int shotDelayMs = 800;
    // Seeds the shots' tie-breaks and the fleet's placement draws.
    uint64_t seed = 1;
    // On the owner's instance only: start the battle once this many members
    // are in the room, or once two or more are in and nobody has come in for
    // ten times `startQuietMs`; with 0, once two or more are in and nobody has
    // come in for `startQuietMs`.
    int roomSize = 0;
    int startQuietMs = 3000;
    // After the game, leave the room this long after the winner line; -1
    // stays until every other member has left.
    int leaveAfterGameMs = -1;
    // The pause of a shot judgement on the headless platform; -1 keeps the
    // game's own. Shorter only for rooms nobody watches, such as tests.
    int judgementPauseMs = -1;
};

// "easy", "normal" or "hard", letters in any case.
std::optional<BotLevel> ParseBotLevel(std::string_view text);
const char* BotLevelName(BotLevel level);

// Overrides `settings` with IRONWAKE_BOT_LEVEL, IRONWAKE_BOT_DELAY_MS,
// IRONWAKE_BOT_ROOM_SIZE, IRONWAKE_BOT_LEAVE_AFTER_MS, IRONWAKE_BOT_PAUSE_MS
// and IRONWAKE_BOT_SEED,
// read through `lookup` (null or empty: not set). A value that cannot be used
// leaves its setting alone and adds a line to `problems`.
void ReadBotEnvironment(const std::function<const char*(const char*)>& lookup,
                        BotSettings& settings, std::vector<std::string>& problems);

}  // namespace ironwake::bot
