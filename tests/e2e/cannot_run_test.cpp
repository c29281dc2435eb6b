// A test that cannot run here skips when run by hand and fails, with the
// same reason, where every test must run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/cannot_run.h"
#include "tests/support/temp_dir.h"

namespace ironwake {
namespace {

void LacksAnXServer() {
    IRONWAKE_CANNOT_RUN("no Xvfb: it cannot be started");
}

TEST(CannotRun, SkipsByHandAndFailsWhereEveryTestMustRun) {
    struct Case {
        const char* requireAll;  // nullptr: unset
        bool fails;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requireAll == nullptr ? "unset" : c.requireAll);
        testing::ScopedEnv env("IRONWAKE_REQUIRE_ALL", c.requireAll);
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
                &results);
            LacksAnXServer();
        }
        ASSERT_EQ(results.size(), 1);
        const ::testing::TestPartResult& result = results.GetTestPartResult(0);
        EXPECT_EQ(result.fatally_failed(), c.fails);
        EXPECT_EQ(result.skipped(), !c.fails);
        EXPECT_NE(std::string(result.message()).find("no Xvfb: it cannot be started"),
                  std::string::npos)
            << result.message();
    }
}

}  // namespace
}  // namespace ironwake
