// Computer players bind themselves to their fleets and reveal them like
// everyone else, and learn from the fleets the others reveal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/bot/bot_room.h"
#include "tests/support/fixed_salt_crypto.h"

namespace ironwake::bot {
namespace {

using ::ironwake::testing::FixedSaltCrypto;
using ::ironwake::testing::LogInsertion;

TEST(BotFairPlay, ThreeBotsCommitRevealAndAreFoundFairByEveryone) {
    testing::BotRoom room;
    std::vector<std::unique_ptr<FixedSaltCrypto>> cryptos;
    const std::vector<std::string> names = {"Ada", "Hal", "Kit"};
    for (size_t i = 0; i < names.size(); ++i) {
        BotSettings settings;
        // Seeds 300, 301 and 302 keep the three bots from sharing one.
        settings.seed = 300 + i;
        settings.roomSize = 3;
        const int member = room.JoinBot(names[i], i == 0, settings);
        // Salts start from 0, 40 and 80, one per member. Each seat gets a raw pointer, so the
        // object sits behind a unique_ptr and its address holds while the vector grows.
        cryptos.push_back(std::make_unique<FixedSaltCrypto>(static_cast<uint8_t>(40 * i)));
        room.host.Seat(member).Table().SetFairPlayCrypto(cryptos.back().get());
    }
    room.Settle();
    ASSERT_TRUE(room.host.MatchOf(0).GameOver());

    for (int m = 0; m < 3; ++m) {
        std::vector<std::string> fair;
        for (const LogInsertion& line : room.host.Platform(m).LogLines()) {
            // All three verdict wordings are gathered, not just the good one, so a mismatch or an
            // unchecked fleet also lands in the list and breaks the comparison below.
            if (line.text.find("played fair") != std::string::npos ||
                line.text.find("do not match") != std::string::npos ||
                line.text.find("not checked") != std::string::npos) {
                fair.push_back(line.text);
            }
        }
        // Sorting leaves the order of the verdicts in each log out of the comparison. The count
        // still matters: a verdict logged twice would fail.
        std::sort(fair.begin(), fair.end());
        EXPECT_EQ(fair, (std::vector<std::string>{
                            "Ada played fair: every answer matches the fleet it committed to.",
                            "Hal played fair: every answer matches the fleet it committed to.",
                            "Kit played fair: every answer matches the fleet it committed to."}))
            << "member " << m;
    }
    // Each learns every other fleet once, and never its own.
    for (int m = 0; m < 3; ++m) {
        for (size_t n = 0; n < names.size(); ++n) {
            EXPECT_EQ(room.Bot(m)->Memory().Of(names[n]).FleetsSeen(),
                      m == static_cast<int>(n) ? 0 : 1)
                << names[static_cast<size_t>(m)] << " of " << names[n];
        }
    }
    for (const std::string& name : names) {
        const std::vector<std::string> commands = room.CommandsOf(name);
        const auto ready = std::find(commands.begin(), commands.end(), "ready");
        // Both iterators are checked before use, since a bot that sent nothing after "ready" would
        // leave `ready + 1` at the end.
        ASSERT_NE(ready, commands.end());
        ASSERT_NE(ready + 1, commands.end());
        // rfind with position 0 is a prefix test: only a match at the very start returns 0.
        EXPECT_EQ((ready + 1)->rfind("commit", 0), 0u) << name << ": the commitment follows ready";
    }
}

}  // namespace
}  // namespace ironwake::bot
