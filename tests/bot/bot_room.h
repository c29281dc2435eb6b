#pragma once
// A room of the fake host where some members are computer players, all on
// one fake clock.
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_player.h"
#include "tests/bot/fake_clock.h"
#include "tests/support/fake_host.h"

namespace ironwake::bot::testing {

class BotRoom {
public:
    // A computer player joins; nothing is delivered yet.
    int JoinBot(const std::string& name, bool owner, BotSettings settings = {});
    // A member whose window nobody drives unless the test does.
    int JoinPerson(const std::string& name, bool owner);

    // Delivers and runs ticks, in turn, until the room is quiet and no tick
    // waits, or `maxTicks` ticks have run. Returns the ticks run.
    int Settle(int maxTicks = 20000);

    BotPlayer* Bot(int member) { return m_bots[static_cast<size_t>(member)].get(); }
    // How often `member` was told to leave.
    int Leaves(int member) const { return m_leaves[static_cast<size_t>(member)]; }

    // Relayed commands of one sender, in order (payloads only).
    std::vector<std::string> CommandsOf(const std::string& name) const {
        return host.CommandsOf(name);
    }
    // Chat texts of one sender.
    std::vector<std::string> ChatOf(const std::string& name) const;

    ::ironwake::testing::FakeHost host;
    FakeClock clock;

private:
    std::vector<std::unique_ptr<BotPlayer>> m_bots;
    std::vector<int> m_leaves;
};

}  // namespace ironwake::bot::testing
