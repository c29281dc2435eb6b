#pragma once
// A test that needs something this machine lacks (an X server, an XMPP
// server) skips with the reason when a developer runs it by hand. Where
// IRONWAKE_REQUIRE_ALL is set, as scripts/test sets it, the same reason fails
// the test instead: a run of the whole suite cannot pass by leaving parts out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ironwake::testing {

inline bool EveryTestMustRun() {
    const char* value = std::getenv("IRONWAKE_REQUIRE_ALL");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

}  // namespace ironwake::testing

// Ends the current test (or its SetUp) as skipped or, where every test must
// run, as failed; `reason` says what is missing.
#define IRONWAKE_CANNOT_RUN(reason)                                                   \
    do {                                                                              \
        const std::string ironwake_reason_ = (reason);                                \
        if (::ironwake::testing::EveryTestMustRun()) {                                \
            GTEST_FAIL() << ironwake_reason_                                          \
                         << " (IRONWAKE_REQUIRE_ALL is set: this test may not skip)"; \
        }                                                                             \
        GTEST_SKIP() << ironwake_reason_;                                             \
    } while (false)
