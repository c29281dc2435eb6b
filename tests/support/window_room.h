#pragma once
// Real game windows on a virtual screen in rooms of the real zorvex-host,
// each game writing the trace of what it sent and received to a file of its
// own: what the end-to-end rooms build on.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/game_screen.h"
#include "tests/support/game_traces.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace ironwake::testing {

class WindowRoom : public ::testing::Test {
protected:
    explicit WindowRoom(int width = 1280, int height = 800) : display(width, height) {}

    void SetUp() override {
        if (!display.Ok()) {
            IRONWAKE_CANNOT_RUN(display.Error());
        }
        runtimeDir = tmp / "rt";
        ASSERT_EQ(mkdir(traces.Dir().c_str(), 0700), 0);
        ASSERT_EQ(mkdir(runtimeDir.c_str(), 0700), 0);
    }

    // Every host still running is asked to end; a game a host left behind,
    // or that outlived a host killed outright, is killed.
    void TearDown() override {
        for (auto& host : hosts) {
            if (host->Running()) {
                host->Signal(SIGTERM);
            }
        }
        for (auto& host : hosts) {
            EXPECT_NE(host->WaitFor(15000), -1) << "a host did not end on SIGTERM";
        }
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(traces.Dir(), ec)) {
            const pid_t pid = traces.Pid(entry.path().stem().string());
            if (pid > 0 && !Ended(pid)) {
                kill(pid, SIGKILL);
            }
        }
    }

    // Starts a host with `argv` whose games show on the screen and write
    // their traces; `env` adds to what they all need.
    ChildProcess& StartHost(const std::vector<std::string>& argv,
                            const std::map<std::string, std::string>& env = {}) {
        std::map<std::string, std::string> all{{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                               {"ROOM_E2E_TRACE_DIR", traces.Dir()},
                                               {"IRONWAKE_TRACE", "1"},
                                               {"DISPLAY", display.Name()},
                                               {"QT_QPA_PLATFORM", "xcb"},
                                               {"SDL_AUDIODRIVER", "dummy"}};
        for (const auto& [key, value] : env) {
            all[key] = value;
        }
        hosts.push_back(std::make_unique<ChildProcess>(argv, all));
        return *hosts.back();
    }
    // Waits until `done` holds, `ms` have passed or a host has ended.
    bool WaitWhileRunning(const std::function<bool()>& done, int ms = 15000) const {
        WaitUntil([&] { return done() || !HostsRunning(); }, ms);
        return done();
    }
    bool HostsRunning() const {
        for (const auto& host : hosts) {
            if (!host->Running()) {
                return false;
            }
        }
        return true;
    }

    VirtualDisplay display;
    GameScreen screen{display.Name()};
    TempDir tmp;
    Traces traces{tmp / "traces"};
    std::string runtimeDir;
    std::vector<std::unique_ptr<ChildProcess>> hosts;
};

}  // namespace ironwake::testing
