#pragma once
// A test that plays the host for programs it starts: a private runtime folder
// and the host's endpoint in it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "platform/transport/datagram_endpoint.h"
#include "platform/transport/runtime_dir.h"
#include "tests/support/receive_within.h"
#include "tests/support/temp_dir.h"

namespace ironwake::testing {

class TestHost : public ::testing::Test {
protected:
    void SetUp() override {
        runtimeDir = tmp / "rt";
        mkdir(runtimeDir.c_str(), 0700);
        std::string error;
        ASSERT_TRUE(host.Bind(runtimeDir, kHostHandle, error)) << error;
    }

    std::optional<std::string> Receive(int ms) { return ReceiveWithin(host, ms); }
    std::string Endpoint(long long pid) const { return EndpointPath(runtimeDir, pid); }

    static constexpr int64_t kHostHandle = 777;
    TempDir tmp;
    std::string runtimeDir;
    DatagramEndpoint host;
};

}  // namespace ironwake::testing
