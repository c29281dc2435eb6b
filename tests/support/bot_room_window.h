#pragma once
// One real window on a virtual screen and computer players, in a room of the
// real zorvex-host, each writing a trace of what it sent and received.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/cannot_run.h"
#include "tests/support/child_process.h"
#include "tests/support/game_traces.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "tests/support/window_match.h"

namespace ironwake::testing {

class WindowAgainstBots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!display.Ok()) {
            IRONWAKE_CANNOT_RUN(display.Error());
        }
        runtimeDir = tmp / "rt";
        ASSERT_EQ(mkdir(traces.Dir().c_str(), 0700), 0);
        ASSERT_EQ(mkdir(runtimeDir.c_str(), 0700), 0);
    }

    // The window "you", owner of the game, and one computer player per name.
    void Open(const std::vector<std::string>& bots) {
        std::vector<std::string> command = {ZORVEX_HOST_PATH, "--game",      ROOM_E2E_GAME, "--bot",
                                            TRACED_BOT,       "--bot-level", "hard",        "you"};
        for (const std::string& bot : bots) {
            command.push_back("bot:" + bot);
        }
        // The window's pause is the game's own two seconds; the bots', that
        // only they would wait for, is cut short.
        host = std::make_unique<ChildProcess>(
            command, std::map<std::string, std::string>{{"ZORVEX_RUNTIME_DIR", runtimeDir},
                                                        {"ROOM_E2E_TRACE_DIR", traces.Dir()},
                                                        {"IRONWAKE_TRACE", "1"},
                                                        {"IRONWAKE_BOT_DELAY_MS", "50"},
                                                        {"IRONWAKE_BOT_PAUSE_MS", "50"},
                                                        {"DISPLAY", display.Name()},
                                                        {"QT_QPA_PLATFORM", "xcb"},
                                                        {"SDL_AUDIODRIVER", "dummy"}});
    }

    void TearDown() override {
        if (host) {
            host->Signal(SIGTERM);
            EXPECT_NE(host->WaitFor(15000), -1) << "the host did not end on SIGTERM";
        }
    }

    bool WaitFor(const std::string& name, const std::string& line, int ms = 15000) const {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (traces.CountLine(name, line) == 0) {
            if (std::chrono::steady_clock::now() > deadline || !host->Running()) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
    // Waits until the window's trace grows past `lines` lines: a shot, a
    // result, a line of the log.
    void WaitForChange(size_t lines) const {
        WaitUntil([&] { return traces.Of("you").size() > lines || !host->Running(); }, 5000);
    }
    // The received commands of the window's trace, as "sender", fields.
    std::vector<std::pair<std::string, Fields>> Received() const {
        return ReceivedCommands(traces, "you");
    }

    VirtualDisplay display;
    TempDir tmp;
    Traces traces{tmp / "traces"};
    std::string runtimeDir;
    std::unique_ptr<ChildProcess> host;
};

}  // namespace ironwake::testing
