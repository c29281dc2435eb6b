/*
 * Joins bots and people to one fake host and alternates message delivery with clock ticks until
 * nothing is left to do. Both kinds of member add an entry to the bot and leave lists, which keeps
 * those lists indexed by member number.
 */
#include "tests/bot/bot_room.h"

#include <gtest/gtest.h>

#include "protocol/catalogue.h"
#include "protocol/dispatch_route.h"

namespace ironwake::bot::testing {

int BotRoom::JoinBot(const std::string& name, bool owner, BotSettings settings) {
    const int member = host.JoinSeat(name, owner);
    auto bot = std::make_unique<BotPlayer>(host.Seat(member), clock, settings);
    BotPlayer* player = bot.get();
    host.At(member).receive = [player](const std::string& text) { player->HandleHostText(text); };
    // The counter must exist before React runs, as onLeave indexes it.
    m_leaves.push_back(0);
    bot->onLeave = [this, member] { ++m_leaves[static_cast<size_t>(member)]; };
    m_bots.push_back(std::move(bot));
    player->React();
    return member;
}

int BotRoom::JoinPerson(const std::string& name, bool owner) {
    const int member = host.Join(name, owner);
    m_bots.push_back(nullptr);
    m_leaves.push_back(0);
    return member;
}

int BotRoom::Settle(int maxTicks) {
    int ticks = 0;
    host.Pump();
    while (ticks < maxTicks && clock.RunNext()) {
        ++ticks;
        host.Pump();
    }
    // Reaching exactly `maxTicks` counts as a failure, even if the last tick quieted the room.
    EXPECT_LT(ticks, maxTicks) << "the room never settled";
    return ticks;
}

std::vector<std::string> BotRoom::ChatOf(const std::string& name) const {
    std::vector<std::string> lines;
    for (const std::string& payload : CommandsOf(name)) {
        if (RouteHostMessage(name, payload) == HostRoute::Chat) {
            // Skips "chat" and its one-character separator.
            lines.push_back(payload.substr(5));
        }
    }
    return lines;
}

}  // namespace ironwake::bot::testing
