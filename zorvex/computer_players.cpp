/*
 * Takes the computer players' mark off the typed names, keeping one flag per name in the same
 * order, and builds the extra environment variables their program is given.
 */
#include "zorvex/computer_players.h"

#include "protocol/cp1252.h"

namespace ironwake::zorvex {

std::vector<bool> TakeBotPrefixes(std::vector<std::string>& names) {
    std::vector<bool> bots;
    for (std::string& name : names) {
        const bool bot =
            name.size() >= kBotPrefix.size() &&
            EqualsNoCase(std::string_view(name).substr(0, kBotPrefix.size()), kBotPrefix);
        if (bot) {
            // One prefix goes per name: "BOT:Ann" becomes "Ann", "bot:bot:Ann" becomes "bot:Ann",
            // and a lone "bot:" leaves an empty name that still counts as a bot.
            name.erase(0, kBotPrefix.size());
        }
        bots.push_back(bot);
    }
    return bots;
}

std::vector<std::pair<std::string, std::string>> ComputerPlayerEnvironment(
    const ComputerPlayers& players, bool owner, size_t roomSize) {
    std::vector<std::pair<std::string, std::string>> env;
    if (!players.level.empty()) {
        env.emplace_back("IRONWAKE_BOT_LEVEL", players.level);
    }
    if (owner) {
        env.emplace_back("IRONWAKE_BOT_ROOM_SIZE", std::to_string(roomSize));
    }
    return env;
}

}  // namespace ironwake::zorvex
