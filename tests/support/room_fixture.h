#pragma once
// Runs the real zorvex-host over fake games in a private folder, watches
// their reports, and ends every process it started.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/transport/datagram_endpoint.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace ironwake::zorvex::testing {

using Lines = std::vector<std::string>;
using ::ironwake::testing::WaitUntil;

class RoomFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    struct Launch {
        std::vector<std::string> args;  // after the program's name; %GAME% is the fake game
        std::vector<std::pair<std::string, std::string>> env;
        bool pipeStdin = false;
        bool closeStdin = false;  // started with no descriptor 0 at all
        std::string program;      // the host's program, when not the built one
    };
    void StartHost(const Launch& launch);
    // Further hosts, each known by a label; its output goes to <label>.out
    // and <label>.err in the test's folder.
    void StartNamedHost(const std::string& label, const Launch& launch);
    int WaitNamedHostExit(const std::string& label, int ms);
    std::string Output(const std::string& file) const;
    // The host's exit status, or -1 if it is still running after `ms`.
    int WaitHostExit(int ms);
    bool HostRunning();

    std::string Stdout() const;
    std::string Stderr() const;
    // The lines a fake game reported, by the name it was started with.
    Lines Report(const std::string& name) const;
    Lines Received(const std::string& name) const;  // its "recv" lines, without "recv "
    pid_t FakePid(const std::string& name) const;
    bool AnyReport() const;

    bool WaitReceived(const std::string& name, const std::string& text, int ms = 5000);

    // Steers a fake game (see fake_game.cpp).
    void Control(const std::string& name, const std::string& order);
    // Posts raw bytes to the host's endpoint, as any process of this user could.
    void PostToHost(const std::string& text);
    void WriteStdin(const std::string& text);
    void CloseStdin();

    std::string HostEndpoint() const;

    // The members' commands every fake game received (neither the host's
    // own lines nor entries and exits) are runs of one sequence: a late
    // comer misses its start, a game that ended its rest.
    void ExpectOneCommandSequence() const;
    Lines Commands(const Lines& received) const;
    // Senders left out of that check: a member cut off at each host's own
    // moment, say.
    std::vector<std::string> unsequenced;

    ::ironwake::testing::TempDir tmp;
    std::string runtimeDir;
    std::string reportDir;
    std::string controlDir;
    std::string registry;
    pid_t host = -1;
    std::map<std::string, pid_t> hosts;

private:
    using ChildProcess = ::ironwake::testing::ChildProcess;
    std::unique_ptr<ChildProcess> Spawn(const Launch& launch, const std::string& out,
                                        const std::string& err);
    void Flush(DatagramEndpoint& endpoint);

    std::unique_ptr<ChildProcess> m_host;
    std::map<std::string, std::unique_ptr<ChildProcess>> m_namedHosts;
    int m_status = -1;
    DatagramEndpoint m_control;
    DatagramEndpoint m_raw;
};

}  // namespace ironwake::zorvex::testing
