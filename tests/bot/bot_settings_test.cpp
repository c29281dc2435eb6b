/*
 * Feeds ReadBotEnvironment a made-up environment through a lookup callback, then checks the
 * resulting settings and the number of problems reported. One parameterized body runs each row of
 * the table against a fresh BotSettings. A value that cannot be used must leave its default in
 * place, so the rows with bad values expect an untouched Expected and a problem count above zero.
 */
#include "bot/bot_settings.h"

#include <gtest/gtest.h>

#include <map>

namespace ironwake::bot {
namespace {

// Mirrors the defaults of BotSettings, so a row lists just what its variables change and {} means
// "nothing changed". A new default there needs the same change here. AllSet fills the fields by
// position, so their order matters too.
struct Expected {
    BotLevel level = BotLevel::Hard;
    int delayMs = 800;
    int roomSize = 0;
    int leaveAfterMs = -1;
    int pauseMs = -1;
    uint64_t seed = 1;
};

struct EnvironmentCase {
    const char* name;
    std::map<std::string, std::string> environment;
    Expected expected;
    size_t problems;
};

class EnvironmentCases : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(EnvironmentCases, SetWhatIsUsableAndReportTheRest) {
    const EnvironmentCase& c = GetParam();
    BotSettings settings;
    std::vector<std::string> problems;
    ReadBotEnvironment(
        [&](const char* name) {
            auto it = c.environment.find(name);
            // Null stands for a variable that is not set. The returned pointer stays valid during
            // the call because the map belongs to the test parameter and is not modified.
            return it == c.environment.end() ? nullptr : it->second.c_str();
        },
        settings, problems);
    EXPECT_EQ(settings.level, c.expected.level);
    EXPECT_EQ(settings.shotDelayMs, c.expected.delayMs);
    EXPECT_EQ(settings.roomSize, c.expected.roomSize);
    EXPECT_EQ(settings.leaveAfterGameMs, c.expected.leaveAfterMs);
    EXPECT_EQ(settings.judgementPauseMs, c.expected.pauseMs);
    EXPECT_EQ(settings.seed, c.expected.seed);
    EXPECT_EQ(problems.size(), c.problems);
    for (const std::string& problem : problems) {
        EXPECT_NE(problem.find("IRONWAKE_BOT_"), std::string::npos) << problem;
    }
}

// The seed in AllSet is 2^64 - 1, which a parser going through a signed 64-bit type would lose. In
// DelayWithTrailingText the default is 800 as well, so only the problem count of 1 tells a
// rejected "800ms" from an accepted 800. 60001 is refused, not clamped: the delay stays at 800.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnvironmentCases,
    ::testing::Values(
        EnvironmentCase{"Defaults", {}, {}, 0},
        EnvironmentCase{
            "EmptyIsUnset", {{"IRONWAKE_BOT_LEVEL", ""}, {"IRONWAKE_BOT_DELAY_MS", ""}}, {}, 0},
        EnvironmentCase{"AllSet",
                        {{"IRONWAKE_BOT_LEVEL", "Easy"},
                         {"IRONWAKE_BOT_DELAY_MS", "0"},
                         {"IRONWAKE_BOT_ROOM_SIZE", "5"},
                         {"IRONWAKE_BOT_LEAVE_AFTER_MS", "2500"},
                         {"IRONWAKE_BOT_PAUSE_MS", "50"},
                         {"IRONWAKE_BOT_SEED", "18446744073709551615"}},
                        {BotLevel::Easy, 0, 5, 2500, 50, UINT64_MAX},
                        0},
        EnvironmentCase{
            "NormalInCapitals", {{"IRONWAKE_BOT_LEVEL", "NORMAL"}}, {.level = BotLevel::Normal}, 0},
        EnvironmentCase{"Unusable",
                        {{"IRONWAKE_BOT_LEVEL", "expert"},
                         {"IRONWAKE_BOT_DELAY_MS", "-5"},
                         {"IRONWAKE_BOT_ROOM_SIZE", "51"},
                         {"IRONWAKE_BOT_LEAVE_AFTER_MS", "soon"},
                         {"IRONWAKE_BOT_PAUSE_MS", "1e3"},
                         {"IRONWAKE_BOT_SEED", "12x"}},
                        {},
                        6},
        EnvironmentCase{"DelayWithTrailingText", {{"IRONWAKE_BOT_DELAY_MS", "800ms"}}, {}, 1},
        EnvironmentCase{"DelayBeyondAMinute", {{"IRONWAKE_BOT_DELAY_MS", "60001"}}, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ironwake::bot
